// gleaner-cli as a user runs it: a separate process, against the fixture
// server, with its own user data folder.
#include "CliRunner.h"
#include "CookieStore.h"

#include <QStringEncoder>

#include <sys/stat.h>

using fixture::CliRun;
using fixture::Reply;

namespace {

// Runs the sites and fetch commands of gleaner-cli as separate processes against the fixture
// server, and checks their output, their exit status and the requests the server recorded. Run
// gives RunCli this test's data folder and, by default, trusts the test certificate authority;
// passing false leaves it untrusted. Exit status 0 means success, 1 a failed request and 2 bad
// usage. The cookie tests either fill the cookie file in the data folder or let one run fill it,
// then read the Cookie header that the server recorded on a later run.
class CliFetchTest : public ::testing::Test {
protected:
    fixture::CliRun Run(const QStringList &args, bool trustTestCa = true)
    {
        return fixture::RunCli(args, dataHome.Path(), &server, trustTestCa);
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome;
};

TEST_F(CliFetchTest, ListsTheSitesInIndexOrder)
{
    const CliRun run = Run({"sites"});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // There are 21 sites, numbered 0 to 20, each on a line that begins with its index and a tab.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_TRUE(lines[0].startsWith("0\t"));
    EXPECT_TRUE(lines[20].startsWith("20\t"));
}

TEST_F(CliFetchTest, DecodesAGzipGbkPage)
{
    Reply reply;
    // The title is turned into GBK bytes, so the output matches the Unicode text only if the CLI
    // first undoes the gzip and then decodes with --decode gbk.
    reply.body =
        QByteArray(QStringEncoder("GBK").encode(QStringLiteral("<title>我的相册</title>"))).toStdString();
    reply.gzip = true;
    reply.headers = {{"Content-Type", "text/html"}};
    server.Route("photo.example.com", "/index.html", reply);
    const CliRun run = Run({"fetch", "--header", "Accept-Encoding: gzip, deflate", "--decode", "gbk",
                            "https://photo.example.com/index.html"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("<title>我的相册</title>"));
    // The header given with --header must reach the server unchanged.
    EXPECT_EQ(server.RequestsTo("/index.html").at(0).Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(CliFetchTest, ReportsRefusedConnectionAndUntrustedCertificate)
{
    server.Route("*", "/", Reply::Text("hello"));
    // Port 1 on the loopback address is expected to refuse the connection, and the error text must
    // say so.
    CliRun refused = Run({"fetch", "http://127.0.0.1:1/"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("connect", Qt::CaseInsensitive)) << refused.err.toStdString();
    // With the test authority untrusted, the fixture's HTTPS certificate must be rejected and
    // nothing may be printed to standard output.
    CliRun untrusted = Run({"fetch", "https://www.example.com/"}, false);
    EXPECT_EQ(untrusted.exitCode, 1);
    EXPECT_TRUE(untrusted.err.contains("certificate", Qt::CaseInsensitive)) << untrusted.err.toStdString();
    EXPECT_TRUE(untrusted.out.isEmpty());
}

TEST_F(CliFetchTest, BadUsageExitsWithTwo)
{
    // The cases are: no command, an unknown command, fetch without an address, an unknown --decode
    // name, --header without a value, a file: address, and two addresses.
    const QList<QStringList> cases = {
        {},
        {"frobnicate"},
        {"fetch"},
        {"fetch", "--decode", "latin9", "http://www.example.com/"},
        {"fetch", "--header"},
        {"fetch", "file:///etc/passwd"},
        {"fetch", "http://a.example.com/", "http://b.example.com/"},
    };
    for (const QStringList &args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // Every usage error must end before any request reaches the server.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

TEST_F(CliFetchTest, CookiesSurviveARestart)
{
    Reply login = Reply::Text("welcome");
    // Three cookies with different attributes (one with a Domain, one host-only, one Secure and
    // HttpOnly) must all be sent back to the same host.
    login.headers = {{"Set-Cookie", "uin=o123; Path=/; Domain=qq.example.com"},
                     {"Set-Cookie", "skey=@abc; Path=/"},
                     {"Set-Cookie", "p_skey=secret; Path=/; Secure; HttpOnly"}};
    server.Route("*", "/login", login);
    server.Route("*", "/albums", Reply::Text("albums"));
    // The two fetches are separate processes, so the cookies can reach the second one only through
    // the cookie file in the data folder.
    ASSERT_EQ(Run({"fetch", "https://user.qq.example.com/login"}).exitCode, 0);
    ASSERT_EQ(Run({"fetch", "https://user.qq.example.com/albums"}).exitCode, 0);
    const auto seen = server.RequestsTo("/albums");
    ASSERT_EQ(seen.size(), 1u);
    QStringList cookies = QString::fromStdString(seen[0].Header("Cookie")).split("; ");
    // Sorting makes the check independent of the order in which the CLI sends its cookies.
    cookies.sort();
    EXPECT_EQ(cookies, QStringList({"p_skey=secret", "skey=@abc", "uin=o123"}));
}

TEST_F(CliFetchTest, ALargeCookieFileLoadsTheNewestCookiesAndBecomesPrivate)
{
    // Oldest first, as the store writes them: 50,000 cookies of as many
    // hosts, 50,000 of one host, then one name twice and an expired one.
    QByteArray file = "# Netscape HTTP Cookie File\n";
    // Each of these hosts has one cookie; h0 is the oldest and h49999 the newest.
    for (int i = 0; i < 50000; ++i)
        file += QStringLiteral("h%1.example.com\tFALSE\t/\tFALSE\t0\thost\t%1\n").arg(i).toUtf8();
    for (int i = 0; i < 50000; ++i)
        file += QStringLiteral("busy.example.com\tFALSE\t/\tFALSE\t0\tc%1\tv\n").arg(i).toUtf8();
    // dup appears twice and its later value is new; gone expires at 1000 seconds after the epoch,
    // so it is long expired when the file loads.
    file +=
        "#HttpOnly_busy.example.com\tFALSE\t/\tFALSE\t0\tdup\told\n"
        "busy.example.com\tFALSE\t/\tFALSE\t0\tdup\tnew\n"
        "busy.example.com\tFALSE\t/\tFALSE\t1000\tgone\t1\n";
    const QString path = dataHome.File("gleaner/cookies.txt");
    QDir().mkpath(dataHome.File("gleaner"));
    fixture::WriteFileBytes(path, file);
    // The file starts as mode 0644, so the final check shows that the CLI narrows it to 0600.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    server.Route("*", "/", Reply::Text("ok"));

    const auto cookiesSentTo = [this](const QString &host) {
        // Clearing the recorded requests first makes seen[0] this run's request.
        server.ClearRequests();
        EXPECT_EQ(Run({"fetch", "https://" + host + "/"}).exitCode, 0);
        const auto seen = server.RequestsTo("/");
        return seen.empty()
                   ? QStringList()
                   : QString::fromStdString(seen[0].Header("Cookie")).split("; ", Qt::SkipEmptyParts);
    };
    const QStringList busy = cookiesSentTo("busy.example.com");
    // busy has 50,001 live cookies (dup counted once, gone expired), but only the newest
    // kMaxCookiesPerDomain are sent; with a cap of 50, those are dup and c49951 to c49999.
    EXPECT_EQ(busy.size(), kMaxCookiesPerDomain);
    EXPECT_TRUE(busy.contains("dup=new"));
    EXPECT_FALSE(busy.contains("dup=old"));
    EXPECT_FALSE(busy.contains("gone=1"));
    EXPECT_TRUE(busy.contains("c49999=v"));
    // That makes c(50000 − cap) the newest cookie dropped: c49950 when the cap is 50.
    EXPECT_FALSE(busy.contains(QStringLiteral("c%1=v").arg(50000 - kMaxCookiesPerDomain)));
    // In all, the newest kMaxCookies: the oldest hosts lose theirs.
    EXPECT_EQ(cookiesSentTo("h49999.example.com"), QStringList{"host=49999"});
    // busy's capped cookies count toward the total, and the remaining kMaxCookies −
    // kMaxCookiesPerDomain slots go to the newest hosts; with 3000 and 50, hosts h47050 to h49999
    // keep their cookie and h47049 loses it.
    const int oldestKept = 50000 - (kMaxCookies - kMaxCookiesPerDomain);
    EXPECT_EQ(cookiesSentTo(QStringLiteral("h%1.example.com").arg(oldestKept)),
              QStringList{QStringLiteral("host=%1").arg(oldestKept)});
    EXPECT_EQ(cookiesSentTo(QStringLiteral("h%1.example.com").arg(oldestKept - 1)), QStringList());
    // No reply set a cookie, yet the file is now for its owner only.
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CliFetchTest, SavesTheBodyToAFile)
{
    server.Route("*", "/p", Reply::Text("GIF89a....", "image/gif"));
    fixture::TempDir out;
    // --save is given a name without an extension; the CLI appends .gif here and prints the full
    // path it wrote.
    const CliRun run = Run({"fetch", "--save", out.File("cover"), "http://img.example.com/p"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), out.File("cover.gif"));
    EXPECT_EQ(fixture::ReadFileBytes(out.File("cover.gif")), "GIF89a....");
}

} // namespace
