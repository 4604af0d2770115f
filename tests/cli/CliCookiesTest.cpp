// gleaner-cli cookies: the store to and from cookies.txt files, as a user
// moves logins between downloaders.
#include "CliRunner.h"

#include <QFile>

using fixture::CliRun;
using fixture::ReadFileBytes;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

// Readable and writable by its owner, by no one else.
bool OwnerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    return permissions.testFlag(QFileDevice::ReadOwner) && !(permissions & others);
}

class CliCookiesTest : public ::testing::Test {
protected:
    CliRun Run(const QStringList &args, const fixture::TempDir &home)
    {
        return fixture::RunCli(args, home.Path(), &server);
    }
    CliRun Run(const QStringList &args) { return Run(args, dataHome); }

    // The cookie lines of a cookies.txt file, sorted (the store keeps no order).
    static QList<QByteArray> CookieLines(const QString &path)
    {
        QList<QByteArray> lines;
        for (const QByteArray &line : ReadFileBytes(path).split('\n'))
            if (!line.isEmpty() && (!line.startsWith('#') || line.startsWith("#HttpOnly_")))
                lines.append(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, otherHome, work;
};

TEST_F(CliCookiesTest, ImportMergesTheGoodLinesAndRequestsCarryThem)
{
    WriteFileBytes(work.File("first.txt"),
                   "pics.example.com\tFALSE\t/\tFALSE\t0\tkeep\told\n"
                   ".example.com\tTRUE\t/\tFALSE\t0\tsid\tOLDSECRET\n");
    ASSERT_EQ(Run({"cookies", "import", work.File("first.txt")}).exitCode, 0);
    WriteFileBytes(work.File("second.txt"),
                   "# Netscape HTTP Cookie File\r\n"
                   ".example.com\tTRUE\t/\tFALSE\t4102444800\tsid\tNEWSECRET\r\n"
                   "#HttpOnly_pics.example.com\tFALSE\t/\tTRUE\t0\tsession\tHTTPONLYSECRET\r\n"
                   "pics.example.com\tFALSE\t/\tFALSE\tsoon\tx\tBADSECRET\r\n"
                   "pics.example.com FALSE / FALSE 0 y SPACESECRET\r\n"
                   "\r\n"
                   "pics.example.com\tFALSE\t/\tFALSE\t1000\told\tEXPIREDSECRET\r\n"
                   "other.org\tFALSE\t/\tFALSE\t0\tp\tOTHERSECRET\r\n");

    const CliRun run = Run({"cookies", "import", work.File("second.txt")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.toStdString(), "3 cookies imported, 1 already expired, 2 bad\n");
    EXPECT_TRUE(run.err.contains("second.txt line 4: an expiry that is not a number of seconds"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("second.txt line 5: not seven fields")) << run.err.toStdString();
    EXPECT_FALSE((run.out + run.err).contains("SECRET")) << "a cookie value was shown";
    EXPECT_TRUE(OwnerOnly(dataHome.File("gleaner/cookies.txt")));

    server.Route("pics.example.com", "/page", Reply::Text("ok"));
    ASSERT_EQ(Run({"fetch", "https://pics.example.com/page"}).exitCode, 0);
    const std::string sent = server.RequestsTo("/page").at(0).Header("Cookie");
    for (const char *pair : {"keep=old", "sid=NEWSECRET", "session=HTTPONLYSECRET"})
        EXPECT_NE(sent.find(pair), std::string::npos) << pair << " missing from " << sent;
    for (const char *value : {"OLDSECRET", "OTHERSECRET", "EXPIREDSECRET"})
        EXPECT_EQ(sent.find(value), std::string::npos) << value << " sent in " << sent;
}

TEST_F(CliCookiesTest, ExportRoundTripsHttpOnlyAndSessionCookiesOfADomain)
{
    const QList<QByteArray> ofExample = {
        "#HttpOnly_.example.com\tTRUE\t/\tTRUE\t0\thttponly\th1",
        ".example.com\tTRUE\t/\tFALSE\t4102444800\tlasting\tl1",
        "pics.example.com\tFALSE\t/album\tFALSE\t0\tsession\ts1",
    };
    WriteFileBytes(work.File("in.txt"),
                   ofExample.join('\n') + "\nnotexample.com\tFALSE\t/\tFALSE\t0\tother\to\n");
    ASSERT_EQ(Run({"cookies", "import", work.File("in.txt")}).exitCode, 0);

    const CliRun run = Run({"cookies", "export", "--domain", "example.com", work.File("out.txt")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("3 cookies written to ")) << run.out.toStdString();
    EXPECT_TRUE(ReadFileBytes(work.File("out.txt")).startsWith("# Netscape HTTP Cookie File\n"));
    EXPECT_EQ(CookieLines(work.File("out.txt")), ofExample);
    EXPECT_TRUE(OwnerOnly(work.File("out.txt")));

    // Through a fresh store and out again, nothing changes.
    ASSERT_EQ(Run({"cookies", "import", work.File("out.txt")}, otherHome).exitCode, 0);
    ASSERT_EQ(Run({"cookies", "export", work.File("again.txt")}, otherHome).exitCode, 0);
    EXPECT_EQ(CookieLines(work.File("again.txt")), ofExample);
}

TEST_F(CliCookiesTest, NothingToExportOrImportIsAFailureAndBadUsageIsTwo)
{
    const CliRun none = Run({"cookies", "export", "--domain", "example.com", work.File("none.txt")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("no cookies of example.com")) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(work.File("none.txt")));

    const CliRun missing = Run({"cookies", "import", work.File("missing.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cannot read")) << missing.err.toStdString();

    EXPECT_EQ(Run({"cookies", "eat", "x"}).exitCode, 2);
    EXPECT_EQ(Run({"cookies", "export"}).exitCode, 2);
    EXPECT_EQ(Run({"cookies", "import", "--domain", "x", "f"}).exitCode, 2);
}

} // namespace
