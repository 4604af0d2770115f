#include "BrowserCookies.h"

#include "ChromiumCrypt.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

// Seconds between 1601-01-01 (Chromium's epoch) and 1970-01-01.
constexpr qint64 kChromiumEpochOffset = 11644473600LL;

struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

QString Text(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

QByteArray Blob(sqlite3_stmt *statement, int column)
{
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

// The database copied beside its journal into dir, opened read-only.
DbPtr OpenCopy(const QString &path, const QTemporaryDir &dir, QString &problem)
{
    const QString copy = dir.filePath(QStringLiteral("cookies.sqlite"));
    if (!QFile::copy(path, copy)) {
        problem = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    // A running browser keeps recent changes in the write-ahead log.
    QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        problem = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    return DbPtr(db);
}

StatementPtr Prepare(sqlite3 *db, const char *sql, QString &problem)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        problem = QStringLiteral("not a cookie database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return nullptr;
    }
    return StatementPtr(statement);
}

NetscapeCookie Cookie(QString host, const QString &path, bool secure, bool httpOnly, qint64 expires,
                      const QString &name, const QString &value)
{
    NetscapeCookie cookie;
    cookie.m_bSubdomains = host.startsWith(QLatin1Char('.'));
    if (cookie.m_bSubdomains)
        host.remove(0, 1);
    cookie.m_strDomain = host.toLower();
    cookie.m_strPath = path.isEmpty() ? QStringLiteral("/") : path;
    cookie.m_bSecure = secure;
    cookie.m_bHttpOnly = httpOnly;
    cookie.m_nExpires = expires;
    cookie.m_strName = name;
    cookie.m_strValue = value;
    return cookie;
}

void KeepIfWanted(BrowserCookieRead &read, const NetscapeCookie &cookie, const QString &domain)
{
    if (domain.isEmpty() || CookieInDomain(cookie, domain))
        read.m_cookies.append(cookie);
}

void ReadFirefox(const QString &folder, const QString &domain, BrowserCookieRead &read)
{
    QTemporaryDir dir;
    QString problem;
    DbPtr db = OpenCopy(folder + QStringLiteral("/cookies.sqlite"), dir, problem);
    StatementPtr rows;
    if (db)
        rows = Prepare(db.get(),
                       "SELECT host, path, isSecure, isHttpOnly, expiry, name, value FROM moz_cookies",
                       problem);
    if (!rows) {
        read.m_problems.append(problem);
        return;
    }
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        qint64 expiry = sqlite3_column_int64(rows.get(), 4);
        // Newer versions count milliseconds.
        if (expiry > 100000000000LL)
            expiry /= 1000;
        KeepIfWanted(read,
                     Cookie(Text(rows.get(), 0), Text(rows.get(), 1), sqlite3_column_int(rows.get(), 2) != 0,
                            sqlite3_column_int(rows.get(), 3) != 0, expiry, Text(rows.get(), 5),
                            Text(rows.get(), 6)),
                     domain);
    }
}

// Since database version 24 a decrypted value starts with the SHA-256 of
// its host, which binds it to its row.
bool HostHashed(sqlite3 *db)
{
    QString problem;
    StatementPtr version = Prepare(db, "SELECT value FROM meta WHERE key = 'version'", problem);
    return version && sqlite3_step(version.get()) == SQLITE_ROW && Text(version.get(), 0).toInt() >= 24;
}

QString ChromiumCookiesPath(const QString &folder)
{
    const QString network = folder + QStringLiteral("/Network/Cookies");
    return QFile::exists(network) ? network : folder + QStringLiteral("/Cookies");
}

void ReadChromium(const BrowserProfile &profile, const QString &domain, BrowserCookieRead &read)
{
    QTemporaryDir dir;
    QString problem;
    DbPtr db = OpenCopy(ChromiumCookiesPath(profile.m_strFolder), dir, problem);
    StatementPtr rows;
    if (db)
        rows = Prepare(
            db.get(),
            "SELECT host_key, path, is_secure, is_httponly, expires_utc, name, value, encrypted_value "
            "FROM cookies",
            problem);
    if (!rows) {
        read.m_problems.append(problem);
        return;
    }
    ChromiumDecrypter decrypter(profile.m_strBrowser, HostHashed(db.get()));
    int unreadable = 0;
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        const QString host = Text(rows.get(), 0);
        const qint64 expiresUtc = sqlite3_column_int64(rows.get(), 4);
        NetscapeCookie cookie = Cookie(host, Text(rows.get(), 1), sqlite3_column_int(rows.get(), 2) != 0,
                                       sqlite3_column_int(rows.get(), 3) != 0,
                                       expiresUtc == 0 ? 0 : expiresUtc / 1000000 - kChromiumEpochOffset,
                                       Text(rows.get(), 5), Text(rows.get(), 6));
        if (!domain.isEmpty() && !CookieInDomain(cookie, domain))
            continue;
        const QByteArray encrypted = Blob(rows.get(), 7);
        if (!encrypted.isEmpty()) {
            std::optional<QByteArray> value = decrypter.Decrypt(encrypted, host);
            if (!value) {
                ++unreadable;
                continue;
            }
            cookie.m_strValue = QString::fromUtf8(*value);
        }
        read.m_cookies.append(cookie);
    }
    if (unreadable > 0)
        read.m_problems.append(
            QStringLiteral("%1 cookies could not be decrypted: %2").arg(unreadable).arg(decrypter.Problem()));
}

void FindFirefoxProfiles(const QString &home, QList<BrowserProfile> &profiles)
{
    const QString root = home + QStringLiteral("/.mozilla/firefox");
    QSettings ini(root + QStringLiteral("/profiles.ini"), QSettings::IniFormat);
    for (const QString &group : ini.childGroups()) {
        if (!group.startsWith(QLatin1String("Profile")))
            continue;
        ini.beginGroup(group);
        const QString path = ini.value(QStringLiteral("Path")).toString();
        const bool relative = ini.value(QStringLiteral("IsRelative"), 1).toInt() == 1;
        const QString folder = relative ? root + QLatin1Char('/') + path : path;
        if (!path.isEmpty() && QFile::exists(folder + QStringLiteral("/cookies.sqlite")))
            profiles.append({BrowserKind::Firefox, ini.value(QStringLiteral("Name"), path).toString(), folder,
                             QStringLiteral("firefox")});
        ini.endGroup();
    }
}

void FindChromiumProfiles(const QString &home, const QString &folderName, const QString &browser,
                          QList<BrowserProfile> &profiles)
{
    const QString root = home + QStringLiteral("/.config/") + folderName;
    QFile state(root + QStringLiteral("/Local State"));
    QJsonObject cache;
    if (state.open(QIODevice::ReadOnly))
        cache = QJsonDocument::fromJson(state.readAll())
                    .object()
                    .value(QStringLiteral("profile"))
                    .toObject()
                    .value(QStringLiteral("info_cache"))
                    .toObject();
    for (const QString &entry : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root + QLatin1Char('/') + entry;
        if (!QFile::exists(ChromiumCookiesPath(folder)))
            continue;
        const QString name = cache.value(entry).toObject().value(QStringLiteral("name")).toString();
        profiles.append({BrowserKind::Chromium,
                         name.isEmpty() ? entry : QStringLiteral("%1 (%2)").arg(name, entry), folder,
                         browser});
    }
}

} // namespace

QList<BrowserProfile> FindBrowserProfiles(const QString &home)
{
    QList<BrowserProfile> profiles;
    FindFirefoxProfiles(home, profiles);
    FindChromiumProfiles(home, QStringLiteral("chromium"), QStringLiteral("chromium"), profiles);
    FindChromiumProfiles(home, QStringLiteral("google-chrome"), QStringLiteral("chrome"), profiles);
    return profiles;
}

BrowserCookieRead ReadBrowserCookies(const BrowserProfile &profile, const QString &domain)
{
    BrowserCookieRead read;
    if (profile.m_kind == BrowserKind::Firefox)
        ReadFirefox(profile.m_strFolder, domain, read);
    else
        ReadChromium(profile, domain, read);
    return read;
}
