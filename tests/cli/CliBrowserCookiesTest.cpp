// gleaner-cli cookies import --from-browser: logins taken from Firefox and
// Chromium profiles that the test builds in the browsers' own schemas under
// a temporary home folder (no real profile is read).
#include "ChromiumCrypt.h"
#include "CliRunner.h"

#include <QCryptographicHash>
#include <QFile>
#include <QVariant>

#include <sqlite3.h>

using fixture::CliRun;
using fixture::ReadFileBytes;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

constexpr qint64 kYear2100 = 4102444800LL;
constexpr qint64 kChromiumEpochOffset = 11644473600LL;

// A database built with SQL; the statements' values are bound, as blobs
// may hold any byte.
class Database {
public:
    explicit Database(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &m_db); }
    ~Database() { sqlite3_close(m_db); }
    void Exec(const char *sql)
    {
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    void Insert(const char *sql, const QList<QVariant> &values)
    {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::QString) {
                sqlite3_bind_text(statement, i + 1, value.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            }
        }
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

class CliBrowserCookiesTest : public ::testing::Test {
protected:
    CliRun Run(const QStringList &args)
    {
        // No desktop session: the keyring cannot be reached, as on a server.
        return fixture::RunCli(
            args, dataHome.Path(), &server, true,
            {"HOME=" + home.Path(), "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.File("no-bus"), "DISPLAY="});
    }

    QString FirefoxProfile()
    {
        const QString root = home.File(".mozilla/firefox");
        QDir().mkpath(root + "/k3y.default-release");
        WriteFileBytes(root + "/profiles.ini",
                       "[General]\nStartWithLastProfile=1\n\n"
                       "[Profile0]\nName=default-release\nIsRelative=1\n"
                       "Path=k3y.default-release\nDefault=1\n");
        const QString folder = root + "/k3y.default-release";
        Database db(folder + "/cookies.sqlite");
        db.Exec(
            "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', "
            "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, "
            "creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, "
            "sameSite INTEGER DEFAULT 0, rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0, "
            "CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes))");
        const char *insert =
            "INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, creationTime, "
            "isSecure, isHttpOnly) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)";
        db.Insert(insert, {"ff_sid", "FIREFOXSECRET", ".example.com", "/", kYear2100, 0, 1});
        db.Insert(insert, {"ff_ms", "MSSECRET", "pics.example.com", "/", kYear2100 * 1000, 1, 0});
        db.Insert(insert, {"other", "OTHERSECRET", "other.org", "/", kYear2100, 0, 0});
        return folder;
    }

    void ChromiumProfile()
    {
        const QString root = home.File(".config/chromium");
        QDir().mkpath(root + "/Default/Network");
        WriteFileBytes(root + "/Local State",
                       R"({"profile":{"info_cache":{"Default":{"name":"Person 1"}}}})");
        Database db(root + "/Default/Network/Cookies");
        db.Exec("CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)");
        db.Exec("INSERT INTO meta VALUES ('version', '24')");
        db.Exec(
            "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, "
            "top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, "
            "encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL, "
            "is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL, last_access_utc INTEGER NOT NULL, "
            "has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL, priority INTEGER NOT NULL, "
            "samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL, source_port INTEGER NOT NULL, "
            "last_update_utc INTEGER NOT NULL, source_type INTEGER NOT NULL, "
            "has_cross_site_ancestor INTEGER NOT NULL)");
        const qint64 expires = (kYear2100 + kChromiumEpochOffset) * 1000000;
        auto encrypt = [](const char *prefix, const QByteArray &password, const QString &host,
                          const QByteArray &v) {
            const QByteArray hash = QCryptographicHash::hash(host.toUtf8(), QCryptographicHash::Sha256);
            return ChromiumEncrypt(prefix, ChromiumKey(password), hash + v);
        };
        const char *insert =
            "INSERT INTO cookies VALUES (0, ?, '', ?, '', ?, ?, ?, ?, ?, 0, ?, ?, 1, 0, 2, 443, 0, "
            "0, 0)";
        db.Insert(insert,
                  {".example.com", "cr_sid", encrypt("v10", "peanuts", ".example.com", "CHROMIUMSECRET"), "/",
                   expires, 1, 1, 1, 1});
        db.Insert(insert, {"pics.example.com", "cr_session",
                           encrypt("v10", "peanuts", "pics.example.com", "S1"), "/", 0, 0, 0, 0, 0});
        db.Insert(insert,
                  {".example.com", "cr_locked", encrypt("v11", "keyring-pw", ".example.com", "LOCKEDSECRET"),
                   "/", expires, 0, 0, 1, 1});
        db.Insert(insert, {"other.org", "cr_other", encrypt("v10", "peanuts", "other.org", "OTHERSECRET"),
                           "/", expires, 0, 0, 1, 1});
    }

    std::string SentCookies()
    {
        server.ClearRequests();
        server.Route("pics.example.com", "/page", Reply::Text("ok"));
        EXPECT_EQ(Run({"fetch", "https://pics.example.com/page"}).exitCode, 0);
        return server.RequestsTo("/page").at(0).Header("Cookie");
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, home, work;
};

TEST_F(CliBrowserCookiesTest, FirefoxCookiesOfADomainArriveEvenWhileTheBrowserHoldsTheDatabase)
{
    const QString folder = FirefoxProfile();
    // A running browser keeps its database locked.
    Database running(folder + "/cookies.sqlite");
    running.Exec("BEGIN EXCLUSIVE");

    const CliRun run = Run({"cookies", "import", "--from-browser", "firefox", "--domain", "example.com"});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "2 cookies imported\n");
    EXPECT_TRUE(run.err.contains("reading firefox profile \"default-release\"")) << run.err.toStdString();
    running.Exec("ROLLBACK");
    const std::string sent = SentCookies();
    EXPECT_NE(sent.find("ff_sid=FIREFOXSECRET"), std::string::npos) << sent;
    EXPECT_NE(sent.find("ff_ms=MSSECRET"), std::string::npos) << sent;
    ASSERT_EQ(Run({"cookies", "export", work.File("out.txt")}).exitCode, 0);
    const QByteArray exported = ReadFileBytes(work.File("out.txt"));
    EXPECT_TRUE(
        exported.contains("#HttpOnly_.example.com\tTRUE\t/\tFALSE\t4102444800\tff_sid\tFIREFOXSECRET\n"));
    EXPECT_TRUE(exported.contains("pics.example.com\tFALSE\t/\tTRUE\t4102444800\tff_ms\tMSSECRET\n"));
    EXPECT_FALSE(exported.contains("OTHERSECRET"));
}

TEST_F(CliBrowserCookiesTest, ChromiumV10IsDecryptedAndAnUnreachableKeyringIsSaid)
{
    ChromiumProfile();

    const CliRun run = Run({"cookies", "import", "--from-browser", "chromium", "--profile", "Default",
                            "--domain", "example.com"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.toStdString(), "2 cookies imported\n");
    EXPECT_TRUE(run.err.contains("reading chromium profile \"Person 1 (Default)\"")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("1 cookies could not be decrypted: the desktop keyring cannot be reached"))
        << run.err.toStdString();
    EXPECT_FALSE((run.out + run.err).contains("SECRET"));
    const std::string sent = SentCookies();
    EXPECT_NE(sent.find("cr_sid=CHROMIUMSECRET"), std::string::npos) << sent;
    EXPECT_NE(sent.find("cr_session=S1"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("LOCKED"), std::string::npos) << sent;
}

TEST_F(CliBrowserCookiesTest, AMissingProfileListsTheFoundOnes)
{
    FirefoxProfile();
    const CliRun run = Run({"cookies", "import", "--from-browser", "firefox", "--profile", "work"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no such firefox profile; found: \"default-release\""))
        << run.err.toStdString();
    const CliRun none = Run({"cookies", "import", "--from-browser", "chromium"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("found: none")) << none.err.toStdString();
    EXPECT_EQ(Run({"cookies", "import", "--from-browser", "opera"}).exitCode, 2);
}

} // namespace
