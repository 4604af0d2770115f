// gleaner-cli get-list: a list file downloaded as one album, as a user runs it.
#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>

#include <csignal>
#include <thread>

using fixture::CliRun;
using fixture::ReadFileBytes;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

// Runs the get-list command, which downloads the addresses in a text file as one album named after
// that file, and the settings command, which stores download parameters for each site in the app
// folder. Each test routes pictures on the fixture server, writes a list into the work folder and
// runs the CLI with its own data and app folders. It then checks the saved files, the album and
// summary lines on standard output, the messages on standard error and the exit status. Saved
// gives paths relative to the save folder, so each one starts with the album folder.
class CliGetListTest : public ::testing::Test {
protected:
    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    // Every file under the save folder, relative to it.
    QStringList Saved() const { return fixture::SavedFiles(save.Path()); }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, appDir, save, work;
};

TEST_F(CliGetListTest, GoodPicturesArriveAndBadLinesAreReportedByNumber)
{
    for (const char *name : {"/1.jpg", "/2.jpg", "/3.jpg"})
        server.Route("pics.example.com", name, Reply::Text(std::string("\xFF\xD8") + name, "image/jpeg"));
    WriteFileBytes(work.File("holiday.txt"),
                   "https://pics.example.com/1.jpg\n"
                   "\n"
                   "   http://pics.example.com/2.jpg   \r\n"
                   "this is not an address\n"
                   "http://127.0.0.1:1/refused.jpg\n"
                   "https://pics.example.com/3.jpg");

    const CliRun run =
        Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), work.File("holiday.txt")});

    // The bad line and the refused picture make the run incomplete, so the exit status is 1 even
    // though three pictures arrived.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // Each picture is named after the last segment of its address and saved in a folder named
    // after the list file without its extension, next to a pic.kro marker.
    EXPECT_EQ(Saved(), (QStringList{"holiday/1.jpg", "holiday/2.jpg", "holiday/3.jpg", "holiday/pic.kro"}));
    EXPECT_EQ(ReadFileBytes(save.File("holiday/2.jpg")), QByteArray("\xFF\xD8/2.jpg"));
    EXPECT_TRUE(run.err.contains("Line(s) 4 of the download file are not addresses"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("line 5: http://127.0.0.1:1/refused.jpg did not arrive"))
        << run.err.toStdString();
    // The refused connection's reason is curl's own text.
    EXPECT_TRUE(
        run.out.startsWith("album \"holiday\": declared 4, listed 4, arrived 3, skipped 0, failed 1 ("))
        << run.out.toStdString();
    // The list of reasons ends with a count (×1 for the single refused picture) before the summary
    // line.
    EXPECT_TRUE(run.out.endsWith(" ×1)\n3 pictures arrived, 1 failed\n")) << run.out.toStdString();
}

TEST_F(CliGetListTest, CompleteListExitsZeroWithTheSitesSettings)
{
    // Stores 2 workers for site 4 in the app folder; the get-list run below selects the same site
    // with --site 4.
    ASSERT_EQ(Run({"settings", "--app-dir", appDir.Path(), "--site", "4", "--workers", "2"}).exitCode, 0);
    server.Route("pics.example.com", "/a.gif", Reply::Text("GIF89a", "image/gif"));
    // A single line ending in CR LF, in a .lst file, makes the album "one".
    WriteFileBytes(work.File("one.lst"), "http://pics.example.com/a.gif\r\n");

    const CliRun run = Run(
        {"get-list", "--app-dir", appDir.Path(), "--site", "4", "--save", save.Path(), work.File("one.lst")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Saved(), (QStringList{"one/a.gif", "one/pic.kro"}));
    EXPECT_EQ(run.out.toStdString(),
              "album \"one\": declared 1, listed 1, arrived 1, skipped 0, failed 0\n"
              "1 picture arrived, 0 failed\n");
    // When standard error is not a terminal, progress appears there as plain "downloaded n/total"
    // lines, as CliHostTest also shows.
    EXPECT_TRUE(run.err.contains("downloaded 1/1")) << run.err.toStdString();
}

TEST_F(CliGetListTest, InterruptStopsCleanlyAndLeavesNoPartFile)
{
    server.Route("pics.example.com", "/fast.jpg", Reply::Text("\xFF\xD8 fast", "image/jpeg"));
    // This reply is set to stall for 30,000 ms after 100,000 of its 300,000 bytes, so the
    // interrupt lands partway through the body.
    Reply stalled = Reply::Text(std::string(300000, 'x'), "image/jpeg");
    stalled.stallAfterBytes = 100000;
    stalled.stallMs = 30000;
    server.Route("pics.example.com", "/slow.jpg", stalled);
    WriteFileBytes(work.File("list.txt"),
                   "http://pics.example.com/fast.jpg\nhttp://pics.example.com/slow.jpg\n");

    // QProcess is used here instead of RunCli so that a signal can be sent while the download is
    // still running.
    QProcess process;
    process.setProcessEnvironment(fixture::CliEnvironment(dataHome.Path(), &server));
    process.start(GLEANER_CLI_PATH,
                  {"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), work.File("list.txt")});
    QElapsedTimer waited;
    waited.start();
    // Waits up to 20 s, checking every 10 ms, for the slow request to reach the server.
    while (server.RequestsTo("/slow.jpg").empty() && waited.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the body is flowing
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));

    EXPECT_LT(stopping.elapsed(), 3000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("album \"list\": declared 2, listed 2, arrived 1, skipped 0, failed 1 ("))
        << out.toStdString();
    // The stop is reported as an early end of the run, and the slow picture counts as failed.
    EXPECT_TRUE(out.endsWith("\nthe run ended early: stopped\n1 picture arrived, 1 failed\n"))
        << out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("stopped"));
    // No part file; the marker names only what arrived.
    EXPECT_EQ(Saved(), (QStringList{"list/fast.jpg", "list/pic.kro"}));
}

TEST_F(CliGetListTest, BadUsage)
{
    WriteFileBytes(work.File("l.txt"), "http://pics.example.com/a.gif\n");
    // The cases are: no --save, no list file, site 21 (beyond 0–20), an unknown option, 16
    // workers, and a timeout of 9.
    const QStringList bad[] = {
        {"get-list", work.File("l.txt")},
        {"get-list", "--save", save.Path()},
        {"get-list", "--save", save.Path(), "--site", "21", work.File("l.txt")},
        {"get-list", "--save", save.Path(), "--bogus", "1", work.File("l.txt")},
        {"settings", "--app-dir", appDir.Path(), "--workers", "16"},
        {"settings", "--app-dir", appDir.Path(), "--timeout", "9"},
    };
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.err.isEmpty());
    }
    // None of the refused runs may create anything in the save folder.
    EXPECT_TRUE(Saved().isEmpty());
}

TEST_F(CliGetListTest, SettingsChangeOneSitesDownloadParameters)
{
    const CliRun run = Run({"settings", "--app-dir", appDir.Path(), "--site", "2", "--workers", "15",
                            "--timeout", "30", "--min-kb", "4", "--max-kb", "900"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // lines[3] is site 2, so the line before site 0 is not a site; lines[1] is another site, and
    // its workers and timeout must stay unchanged.
    const QStringList lines = Run({"settings", "--app-dir", appDir.Path()}).out.split('\n');
    EXPECT_TRUE(lines[3].startsWith("2\t")) << lines[3].toStdString();
    // Tab fields 2 to 5 hold workers, timeout, min-kb and max-kb, in that order.
    EXPECT_EQ(lines[3].section('\t', 2, 5), "15\t30\t4\t900");
    EXPECT_NE(lines[1].section('\t', 2, 3), "15\t30");
}

} // namespace

namespace {

TEST_F(CliGetListTest, JsonProgressTellsEveryEventOnALineOfItsOwn)
{
    server.Route("pics.example.com", "/a.jpg", Reply::Text("\xFF\xD8 first", "image/jpeg"));
    server.Route("pics.example.com", "/b.jpg", Reply::Text("\xFF\xD8 second!", "image/jpeg"));
    WriteFileBytes(work.File("set.txt"),
                   "https://pics.example.com/a.jpg\n"
                   "not an address\n"
                   "https://pics.example.com/b.jpg\n"
                   "https://pics.example.com/gone.jpg\n");

    const CliRun run = Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), "--progress",
                            "json", work.File("set.txt")});

    EXPECT_EQ(run.exitCode, 1);
    // The events are JSON objects on standard error, one per line.
    const QList<QJsonObject> events = fixture::JsonEvents(run.err);
    const QStringList names = fixture::EventNames(events);
    // Eight events in all: the message, job-started, album-started, three picture results,
    // album-done and job-done.
    ASSERT_EQ(names.size(), 8) << run.err.toStdString();
    EXPECT_EQ(names.first(), "message"); // the line that is not an address
    // The message about the bad line names its number, 2.
    EXPECT_TRUE(events[0]["text"].toString().contains("2")) << run.err.toStdString();
    EXPECT_EQ(names.mid(1, 2), (QStringList{"job-started", "album-started"}));
    EXPECT_EQ(events[1]["albums"].toInt(), 1);
    EXPECT_EQ(events[2]["name"].toString(), "set");
    // declared is 3, which counts the addresses only.
    EXPECT_EQ(events[2]["declared"].toInt(), 3);
    // The pictures in the order they finished.
    QHash<QString, QJsonObject> pictures;
    // The pictures may finish in any order, so they are looked up by url.
    for (const QJsonObject &event : events.mid(3, 3))
        pictures.insert(event["url"].toString(), event);
    const QJsonObject a = pictures.value("https://pics.example.com/a.jpg");
    EXPECT_EQ(a["event"].toString(), "picture-arrived");
    // bytes counts the whole body: two prefix bytes plus " first" make 8, and two plus " second!"
    // make 10.
    EXPECT_EQ(a["bytes"].toInt(), 8);
    EXPECT_EQ(a["path"].toString(), save.File("set/a.jpg"));
    EXPECT_EQ(pictures.value("https://pics.example.com/b.jpg")["bytes"].toInt(), 10);
    const QJsonObject gone = pictures.value("https://pics.example.com/gone.jpg");
    EXPECT_EQ(gone["event"].toString(), "picture-failed");
    EXPECT_TRUE(gone["reason"].toString().startsWith("HTTP 404")) << gone["reason"].toString().toStdString();
    EXPECT_EQ(names.mid(6), (QStringList{"album-done", "job-done"}));
    EXPECT_EQ(events[6]["listed"].toInt(), 3);
    EXPECT_EQ(events[6]["arrived"].toInt(), 2);
    EXPECT_EQ(events[6]["failed"].toInt(), 1);
    EXPECT_EQ(events[7]["arrived"].toInt(), 2);
    // The default of true means that a missing complete field also fails this check.
    EXPECT_FALSE(events[7]["complete"].toBool(true));
    // The summary stays on standard output.
    EXPECT_TRUE(run.out.endsWith("2 pictures arrived, 1 failed\n")) << run.out.toStdString();

    // An unknown progress format is a usage error.
    EXPECT_EQ(Run({"get-list", "--save", save.Path(), "--progress", "xml", work.File("set.txt")}).exitCode,
              2);
}

} // namespace
