// gleaner-cli when things go wrong for real: a full disk, a read-only
// folder, error pages where pictures should be. The counts it prints and
// its exit status must match what is on disk.
#include "CliRunner.h"
#include "SmallDisk.h"

using fixture::CliRun;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

// Runs gleaner-cli against real file-system faults and bad server replies, and checks that its
// summary line, its error text and its exit status agree with the files left on disk. ServedList
// routes each picture on the fixture server and writes the list file. GetList runs get-list with
// the test's app folder, and Summary takes the last non-empty line of standard output. The
// small-disk cases depend on a SmallDisk that REQUIRE_SMALL_DISK accepts. In the error-page case,
// a route set after ServedList replaces the picture it served, as the expected 404 shows.
std::string Jpeg(size_t size)
{
    std::string body = "\xFF\xD8\xFF\xE0";
    // resize pads with 'j' so the body is exactly size bytes, the length the full-disk test
    // compares each saved file against.
    body.resize(size, 'j');
    return body;
}

class CliFaultsTest : public ::testing::Test {
protected:
    // Each run gets this test's data folder and fixture server, so every command in one test
    // shares them.
    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    // A list of count pictures of the given size, all served.
    QString ServedList(int count, size_t size)
    {
        QByteArray lines;
        // Pictures are numbered from 1, so a count of 10 lists /1.jpg to /10.jpg, one address per
        // line, each with a body of size bytes.
        for (int i = 1; i <= count; ++i) {
            const std::string path = "/" + std::to_string(i) + ".jpg";
            server.Route("pics.example.com", path, Reply::Text(Jpeg(size), "image/jpeg"));
            lines += "http://pics.example.com" + QByteArray::fromStdString(path) + "\n";
        }
        // The list is always album.txt, and its base name becomes the album folder, as the album/
        // paths in the error-page test show.
        WriteFileBytes(work.File("album.txt"), lines);
        return work.File("album.txt");
    }

    CliRun GetList(const QString &saveDir, const QString &list)
    {
        return Run({"get-list", "--app-dir", appDir.Path(), "--save", saveDir, list});
    }

    // The summary is the last line of standard output.
    static QString Summary(const CliRun &run)
    {
        // SkipEmptyParts drops the empty piece after the final newline, so the last element is the
        // summary; with no output at all the result is an empty string.
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, appDir, save, work;
};

TEST_F(CliFaultsTest, FullDiskCountsWhatIsOnDiskAndStopsOnce)
{
    fixture::SmallDisk disk(2048);
    REQUIRE_SMALL_DISK(disk);
    // Ten pictures of 400 KiB make 4,000 KiB in all, and the test expects fewer than ten of them
    // to fit on this disk.
    const CliRun run = GetList(disk.Path(), ServedList(10, 400 * 1024));

    const QStringList saved = fixture::SavedFiles(disk.Path()).filter(".jpg");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_LT(saved.size(), 10);
    // Every picture that did arrive must be whole: a partly written file of under 400 × 1024 =
    // 409,600 bytes fails here.
    for (const QString &name : saved)
        EXPECT_EQ(fixture::ReadFileBytes(disk.Path() + "/" + name).size(), 400 * 1024) << name.toStdString();
    // The counts must come from the disk: with 4 files saved, the line must read "4 pictures
    // arrived, 6 failed".
    EXPECT_EQ(Summary(run),
              QStringLiteral("%1 pictures arrived, %2 failed").arg(saved.size()).arg(10 - saved.size()));
    // The stop is reported exactly once, not once for each picture that could not be written.
    EXPECT_EQ(run.err.count(QStringLiteral("Saving a picture failed, the download stopped")), 1)
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("No space left on device")) << run.err.toStdString();
    // No file with .part in its name may remain after the stop.
    EXPECT_TRUE(fixture::SavedFiles(disk.Path()).filter(".part").isEmpty());
}

TEST_F(CliFaultsTest, ReadOnlyFolderArrivesNothing)
{
    // With true as the second argument the folder cannot be written, as the expected "Read-only
    // file system" text shows.
    fixture::SmallDisk readOnly(1024, true);
    REQUIRE_SMALL_DISK(readOnly);
    const CliRun run = GetList(readOnly.Path(), ServedList(10, 1000));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Summary(run), "0 pictures arrived, 10 failed");
    // Nothing may be written at all, not even the pic.kro marker that other runs leave.
    EXPECT_TRUE(fixture::SavedFiles(readOnly.Path()).isEmpty());
    EXPECT_TRUE(run.err.contains("Read-only file system")) << run.err.toStdString();
}

TEST_F(CliFaultsTest, ErrorPagesAndWebPagesAreNotPictures)
{
    const QString list = ServedList(2, 3000);
    Reply missing = Reply::Text("<html>404</html>");
    missing.status = 404;
    server.Route("pics.example.com", "/2.jpg", missing);
    // This body is HTML even though it is declared as image/jpeg, so the failure must come from
    // the body, not the declared type.
    server.Route("pics.example.com", "/3.jpg",
                 Reply::Text("<!DOCTYPE html><title>login</title>", "image/jpeg"));
    WriteFileBytes(list, fixture::ReadFileBytes(list) + "http://pics.example.com/3.jpg\n");

    const CliRun run = GetList(save.Path(), list);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Summary(run), "1 picture arrived, 2 failed");
    // Only the good picture and the album marker are saved; neither failed body reaches the disk.
    EXPECT_EQ(fixture::SavedFiles(save.Path()), (QStringList{"album/1.jpg", "album/pic.kro"}));
    EXPECT_TRUE(run.err.contains("line 2: http://pics.example.com/2.jpg did not arrive (HTTP 404)"))
        << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains("line 3: http://pics.example.com/3.jpg did not arrive (not a picture (HTML))"))
        << run.err.toStdString();
}

TEST_F(CliFaultsTest, FetchFailsOnAnErrorStatus)
{
    // A client error and a server error must both fail the fetch, with and without --save.
    for (int status : {404, 500}) {
        Reply reply = Reply::Text("<html>error</html>");
        reply.status = status;
        server.Route("www.example.com", "/page", reply);
        const CliRun run = Run({"fetch", "http://www.example.com/page"});
        EXPECT_EQ(run.exitCode, 1) << status;
        EXPECT_TRUE(run.err.contains(QStringLiteral("answered HTTP %1").arg(status)))
            << run.err.toStdString();
        const CliRun saved = Run({"fetch", "--save", work.File("page"), "http://www.example.com/page"});
        EXPECT_EQ(saved.exitCode, 1) << status;
        // The pattern page* also matches any extension the CLI would add, so no body may be
        // written under any name.
        EXPECT_TRUE(QDir(work.Path()).entryList({"page*"}, QDir::Files).isEmpty());
    }
}

} // namespace
