// gleaner-cli retry: the report of a run, written by --report, read back and
// its failed pictures fetched again, as a user runs it.
#include "CliRunner.h"
#include "JobReport.h"

#include <QJsonDocument>
#include <QJsonObject>

using fixture::CliRun;
using fixture::ReadFileBytes;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

// The picture body is two fixed bytes followed by the name, so each saved file's bytes can be told
// apart. It is served as image/jpeg.
Reply Picture(const std::string &name)
{
    return Reply::Text("\xFF\xD8" + name, "image/jpeg");
}

// A 404 with reason "Not Found" and a short text body. The CLI summaries then show it as "HTTP
// 404".
Reply NotFound()
{
    Reply reply = Reply::Text("gone");
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
}

// Each test has a fixture server and four temporary folders: the user data home, the --app-dir
// folder, the save root, and a work folder for lists and reports.
class CliRetryTest : public ::testing::Test {
protected:
    // Runs the CLI with the server's connection override and test CA, so requests to
    // pics.example.com land on the fixture server.
    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    // The report at path, or a failed test.
    JobReport ReadReport(const QString &path)
    {
        // If parsing fails, the expectation fails with the path, but a default report is still
        // returned so the caller keeps running.
        JobReport report;
        EXPECT_TRUE(JobReport::FromJson(ReadFileBytes(path), report)) << path.toStdString();
        return report;
    }

    // A report of albums whose one picture each failed: album name, the
    // picture's file name (also its path on the site), its header lines.
    void WriteFailedReport(const QString &path, const QList<QStringList> &albums)
    {
        JobReport report;
        for (const QStringList &entry : albums) {
            AlbumReport album;
            album.m_strName = entry[0];
            // The folder keeps its trailing slash, so the failure's path is the folder plus the
            // file name with no extra separator.
            album.m_strFolder = save.Path() + QLatin1Char('/') + entry[0] + QLatin1Char('/');
            QDir().mkpath(album.m_strFolder); // the failed run made it
            album.m_nListed = 1;
            album.m_failures.append({QStringLiteral("https://pics.example.com/") + entry[1],
                                     album.m_strFolder + entry[1], entry[2], QStringLiteral("HTTP 404")});
            report.m_albums.append(album);
        }
        WriteFileBytes(path, report.ToJson());
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, appDir, save, work;
};

TEST_F(CliRetryTest, AReportOfAFailedGetListBringsTheMissingPicturesOnRetry)
{
    server.Route("pics.example.com", "/1.jpg", Picture("1"));
    server.Route("pics.example.com", "/2.jpg", NotFound());
    server.Route("pics.example.com", "/3.jpg", NotFound());
    WriteFileBytes(work.File("trip.txt"),
                   "https://pics.example.com/1.jpg\n"
                   "https://pics.example.com/2.jpg\n"
                   "https://pics.example.com/3.jpg\n");
    const QString reportFile = work.File("run.json");

    // get-list reads the URLs in trip.txt, saves them into an album named after the list file
    // ("trip"), and writes the run's JSON report through --report.
    const CliRun first = Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), "--report",
                              reportFile, work.File("trip.txt")});

    // Two failures give exit code 1. Stdout has the per-album and total summaries, and stderr has
    // a line per failure naming its list line.
    EXPECT_EQ(first.exitCode, 1) << first.err.toStdString();
    EXPECT_EQ(first.out.toStdString(),
              "album \"trip\": declared 3, listed 3, arrived 1, skipped 0, failed 2 (HTTP 404 ×2)\n"
              "1 picture arrived, 2 failed\n");
    EXPECT_TRUE(first.err.contains("line 2: https://pics.example.com/2.jpg did not arrive (HTTP 404"))
        << first.err.toStdString();
    const JobReport failed = ReadReport(reportFile);
    ASSERT_EQ(failed.m_albums.size(), 1);
    ASSERT_EQ(failed.m_albums[0].m_failures.size(), 2);
    // Failures keep list order, and each records the path the picture would have been saved to.
    EXPECT_EQ(failed.m_albums[0].m_failures[0].m_strPath, save.File("trip/2.jpg"));

    // The site answers now; the retry writes its own report over the first.
    server.Route("pics.example.com", "/2.jpg", Picture("2"));
    server.Route("pics.example.com", "/3.jpg", Picture("3"));
    // The same file is both the input and the --report output, so the retry's report replaces the
    // one it read.
    const CliRun retry = Run({"retry", "--app-dir", appDir.Path(), "--report", reportFile, reportFile});

    EXPECT_EQ(retry.exitCode, 0) << retry.err.toStdString();
    // Only the two failed pictures count in the retry's total.
    EXPECT_TRUE(retry.out.endsWith("\n2 pictures arrived, 0 failed\n")) << retry.out.toStdString();
    EXPECT_EQ(ReadFileBytes(save.File("trip/2.jpg")), QByteArray("\xFF\xD8"
                                                                 "2"));
    EXPECT_EQ(ReadFileBytes(save.File("trip/3.jpg")), QByteArray("\xFF\xD8"
                                                                 "3"));
    // The retry fetches only the report's failures, not the whole list.
    EXPECT_EQ(server.RequestsTo("/1.jpg").size(), 1u); // what arrived is not fetched again
    // After a full retry, the rewritten report counts as complete.
    EXPECT_TRUE(ReadReport(reportFile).Complete());
}

TEST_F(CliRetryTest, RetrySendsTheRecordedHeaderLinesWithTheStoresCookiesOnly)
{
    // Fetching /login first puts sid=FROM-STORE into the CLI's cookie store through Set-Cookie.
    Reply login = Reply::Text("ok");
    login.headers = {{"Set-Cookie", "sid=FROM-STORE; Path=/"}};
    server.Route("pics.example.com", "/login", login);
    server.Route("pics.example.com", "/pic.jpg", Picture("pic"));
    ASSERT_EQ(Run({"fetch", "https://pics.example.com/login"}).exitCode, 0);
    const QString reportFile = work.File("run.json");
    WriteFailedReport(reportFile,
                      {{"Trip", "pic.jpg", "Referer: https://pics.example.com/trip\r\nUser-Agent: Test"}});
    // A hand-edited Cookie line is not sent.
    QByteArray edited = ReadFileBytes(reportFile);
    // The report's JSON holds the header lines as one string with escaped CR and LF. The Cookie
    // line is therefore added in the same escaped form after User-Agent.
    edited.replace("User-Agent: Test", "User-Agent: Test\\r\\nCookie: sid=FROM-FILE");
    WriteFileBytes(reportFile, edited);

    // --json prints the run's summary as one JSON object on stdout, which is parsed below.
    const CliRun run = Run({"retry", "--app-dir", appDir.Path(), "--json", reportFile});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_TRUE(printed["complete"].toBool()) << run.out.toStdString();
    EXPECT_EQ(printed["arrived"].toInt(), 1);
    EXPECT_EQ(ReadFileBytes(save.File("Trip/pic.jpg")), QByteArray("\xFF\xD8pic"));
    const auto seen = server.RequestsTo("/pic.jpg");
    ASSERT_EQ(seen.size(), 1u);
    // The recorded Referer and User-Agent are sent again, while Cookie carries the store's value
    // rather than the one edited into the file.
    EXPECT_EQ(seen[0].Header("Referer"), "https://pics.example.com/trip");
    EXPECT_EQ(seen[0].Header("User-Agent"), "Test");
    EXPECT_EQ(seen[0].Header("Cookie"), "sid=FROM-STORE");
}

TEST_F(CliRetryTest, EachPictureGoesBackToItsAlbumsFolderAndWhatStillFailsIsReportedAgain)
{
    server.Route("pics.example.com", "/a.jpg", Picture("a"));
    server.Route("pics.example.com", "/b.jpg", Picture("b"));
    server.Route("pics.example.com", "/c.jpg", NotFound());
    const QString reportFile = work.File("run.json");
    // Three albums with one failure each and no header lines. Trip and Home now answer, while
    // Zoo's picture still gives 404.
    WriteFailedReport(reportFile, {{"Trip", "a.jpg", ""}, {"Home", "b.jpg", ""}, {"Zoo", "c.jpg", ""}});

    const CliRun run =
        Run({"retry", "--app-dir", appDir.Path(), "--report", work.File("again.json"), reportFile});

    // c.jpg still fails, so the run exits 1.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // Albums are reported in the report's order, each on its own line, and the last one (Zoo)
    // carries the 404.
    EXPECT_TRUE(run.out.startsWith("album \"Trip\": ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\nalbum \"Home\": ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("failed 1 (HTTP 404 ×1)\n2 pictures arrived, 1 failed\n"))
        << run.out.toStdString();
    EXPECT_EQ(ReadFileBytes(save.File("Trip/a.jpg")), QByteArray("\xFF\xD8"
                                                                 "a"));
    EXPECT_EQ(ReadFileBytes(save.File("Home/b.jpg")), QByteArray("\xFF\xD8"
                                                                 "b"));
    // The new report holds only what is still missing, ready for the next retry.
    const JobReport again = ReadReport(work.File("again.json"));
    // QList::value(0) returns a default failure rather than reading past the end if the list were
    // empty.
    ASSERT_EQ(again.Failed(), 1);
    EXPECT_EQ(again.m_albums.last().m_failures.value(0).m_strPath, save.File("Zoo/c.jpg"));
}

TEST_F(CliRetryTest, WhatIsNotARetryableReportIsRefused)
{
    // Valid JSON whose albums field is a number instead of a list.
    WriteFileBytes(work.File("garbage.json"), "{\"albums\": 3}");
    AlbumReport album;
    album.m_strName = QStringLiteral("A");
    // Listed equals arrived and there are no failures, so the complete report has nothing to
    // retry.
    album.m_nListed = album.m_nArrived = 2;
    JobReport complete;
    complete.m_albums.append(album);
    WriteFileBytes(work.File("complete.json"), complete.ToJson());
    // The same album is reused with zeroed counts and a list error, so it names no picture either.
    // Below, this one exits 1 while the complete report exits 0.
    album.m_nListed = album.m_nArrived = 0;
    album.m_strListError = QStringLiteral("HTTP 403");
    JobReport unlisted;
    unlisted.m_albums.append(album);
    WriteFileBytes(work.File("unlisted.json"), unlisted.ToJson());

    // Argument errors exit 2. An unreadable or foreign report exits 1. The two reports without
    // pictures exit 0 (complete) and 1 (unlisted). Every case writes only to stderr.
    struct Case {
        QStringList args;
        int exitCode;
        const char *says;
    } cases[] = {
        {{"retry"}, 2, "retry needs exactly one report file"},
        {{"retry", work.File("a.json"), work.File("b.json")}, 2, "retry needs exactly one report file"},
        {{"retry", "--bogus", work.File("complete.json")}, 2, "unknown option '--bogus'"},
        {{"retry", "--site", "99", work.File("complete.json")}, 2, "--site takes"},
        {{"retry", work.File("missing.json")}, 1, "could not read"},
        {{"retry", work.File("garbage.json")}, 1, "is not a report of gleaner-cli"},
        {{"retry", work.File("complete.json")}, 0, "names no picture to fetch again"},
        {{"retry", work.File("unlisted.json")}, 1, "names no picture to fetch again"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // --app-dir is inserted right after the subcommand. For example, {"retry", "--bogus", X}
        // runs as retry --app-dir <dir> --bogus X.
        const CliRun run = Run(QStringList{c.args.first(), "--app-dir", appDir.Path()} + c.args.mid(1));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // None of the refused runs sent any request.
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
