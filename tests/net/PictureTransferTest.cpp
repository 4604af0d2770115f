// A body saved as a picture counts only when it is one, whole, on disk:
// error statuses, pages, encodings, endless and trickling bodies, busy
// servers and disks that take no more, each made for real.
#include "HttpClient.h"
#include "SaveReply.h"
#include "ServerTest.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using fixture::Reply;

namespace {

// Builds a body of the given size: a fixed four-byte start padded with fill bytes, which the tests
// rely on being taken as picture content. A size below 4 would cut that start short.
std::string Jpeg(size_t size, char fill = 'j')
{
    std::string body = "\xFF\xD8\xFF\xE0";
    body.resize(size, fill);
    return body;
}

class PictureTransferTest : public fixture::ServerTest {
protected:
    // Appends the path to the img.example.com host, and uses pic.jpg in the test's own folder when
    // no save path is set. The request is taken by value, so the caller's copy is left untouched.
    bool Save(const std::string &path, HttpRequest request = HttpRequest())
    {
        request.m_strUrl = QStringLiteral("http://img.example.com") + QString::fromStdString(path);
        if (request.m_strSavePath.isEmpty())
            request.m_strSavePath = dir.File("pic.jpg");
        return HttpFetch(response, request);
    }

    // Names come back sorted, so the lists compare in a fixed order.
    QStringList Files() const { return QDir(dir.Path()).entryList(QDir::Files, QDir::Name); }

    fixture::TempDir dir;
    HttpResponse response;
};

TEST_F(PictureTransferTest, OnlyATwoHundredReplyWithAPictureArrives)
{
    struct Case {
        int status;
        std::string body;
        const char *reason;
    } cases[] = {
        {403, Jpeg(500), "HTTP 403"},
        {404, "<html>gone</html>", "HTTP 404"},
        {500, Jpeg(500), "HTTP 500"},
        {200, "  <!DOCTYPE html><html><body>login</body></html>", "not a picture (HTML)"},
        {200, "\xEF\xBB\xBF<html><head>", "not a picture (HTML)"},
        {200, "{\"code\":-3000,\"message\":\"login\"}", "not a picture (JSON)"},
    };
    // Each case replaces the route. A status other than 200 fails as "HTTP <code>". A 200 body
    // that begins as HTML, even after blanks or a byte-order mark, or as JSON fails as not a
    // picture despite its image/jpeg type. No file may stay behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        Reply reply = Reply::Text(c.body, "image/jpeg");
        reply.status = c.status;
        server->Route("*", "/p.jpg", reply);
        EXPECT_FALSE(Save("/p.jpg"));
        EXPECT_EQ(response.m_strError, c.reason);
        EXPECT_TRUE(Files().isEmpty());
    }
    // A picture that merely starts with "<" is still a picture.
    server->Route("*", "/svg", Reply::Text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"));
    EXPECT_TRUE(Save("/svg"));
}

TEST_F(PictureTransferTest, MissingPicturesAreNotAskedForTwice)
{
    // No route serves this path, so the server answers with an error. With this attempt word set,
    // the picture is still asked for only once.
    HttpRequest request;
    request.SetAttemptWord(0x0102);
    EXPECT_FALSE(Save("/nowhere.jpg", request));
    EXPECT_EQ(server->RequestsTo("/nowhere.jpg").size(), 1u);
}

TEST_F(PictureTransferTest, BusyServerIsWaitedForAsItAsksUpToTheCap)
{
    int calls = 0;
    // The 429 asks for 7 s and that wait is kept as asked. The 503 asks for a full day, which is
    // cut to the 30 s cap. The third call returns the 300-byte picture that gets saved.
    server->Route("*", "/busy.jpg", [&](const fixture::RecordedRequest &) {
        Reply reply = Reply::Text(Jpeg(300), "image/jpeg");
        if (++calls == 1) {
            reply.status = 429;
            reply.headers = {{"Retry-After", "7"}};
        } else if (calls == 2) {
            reply.status = 503;
            reply.headers = {{"Retry-After", "86400"}};
        }
        return reply;
    });
    HttpRequest request;
    request.SetAttemptWord(0x0103);
    request.m_nRetryAfterCapSeconds = 30;
    ASSERT_TRUE(Save("/busy.jpg", request));
    EXPECT_EQ(Pauses(), (std::vector<int>{7000, 30000}));
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("pic.jpg")).size(), 300);
}

TEST_F(PictureTransferTest, CompressedPictureIsSavedDecoded)
{
    // The gzip picture is saved inflated, and m_nBodyLength counts the 100000 inflated bytes.
    Reply reply = Reply::Text(Jpeg(100000, 'z'), "image/jpeg");
    reply.gzip = true;
    server->Route("*", "/z.jpg", reply);
    ASSERT_TRUE(Save("/z.jpg")) << response.m_strError.toStdString();
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("pic.jpg")).toStdString(), Jpeg(100000, 'z'));
    EXPECT_EQ(response.m_nBodyLength, 100000);

    // Undecodable bytes are no picture either.
    Reply broken = Reply::Text("not gzip at all", "image/jpeg");
    broken.headers = {{"Content-Encoding", "gzip"}};
    server->Route("*", "/broken.jpg", broken);
    // The body that fails to inflate is refused, and the pic.jpg saved earlier remains the only
    // file.
    EXPECT_FALSE(Save("/broken.jpg"));
    EXPECT_EQ(Files(), QStringList{"pic.jpg"});
}

TEST_F(PictureTransferTest, EndlessAndTricklingBodiesEnd)
{
    // The endless body is stopped at the 2048 KB cap, and that size appears in the error.
    Reply endless = Reply::Text(Jpeg(64 * 1024), "image/jpeg");
    endless.endless = true;
    server->Route("*", "/endless.jpg", endless);
    HttpRequest capped;
    capped.m_nMaxSizeK = 2048;
    EXPECT_FALSE(Save("/endless.jpg", capped));
    EXPECT_EQ(response.m_strError, "body is larger than 2048 KB");

    // One byte every 300 ms is about 3 bytes a second, under the 100-byte floor held for 1 s, so
    // the transfer times out.
    Reply trickle = Reply::Text(Jpeg(5000), "image/jpeg");
    trickle.chunkSize = 1;
    trickle.chunkDelayMs = 300;
    server->Route("*", "/trickle.jpg", trickle);
    HttpRequest slow;
    slow.m_nLowSpeedBytes = 100;
    slow.m_nLowSpeedSeconds = 1;
    EXPECT_FALSE(Save("/trickle.jpg", slow));
    EXPECT_TRUE(response.m_strError.startsWith("time-out (")) << response.m_strError.toStdString();

    // 200 chunks 10 ms apart need at least 2 s, beyond the 1 s deadline. None of the three
    // failures leaves a file or part behind.
    Reply steady = Reply::Text(Jpeg(200000), "image/jpeg");
    steady.chunkSize = 1000;
    steady.chunkDelayMs = 10;
    server->Route("*", "/long.jpg", steady);
    HttpRequest deadline;
    deadline.m_nDeadlineSeconds = 1;
    EXPECT_FALSE(Save("/long.jpg", deadline));
    EXPECT_TRUE(response.m_strError.startsWith("time-out (")) << response.m_strError.toStdString();
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PictureTransferTest, PagesHaveASizeCapBeforeAndAfterInflating)
{
    // Without a save path the reply is a page, and it is held to 64 MB as it arrives.
    Reply endless = Reply::Text(std::string(1 << 20, 'p'));
    endless.endless = true;
    server->Route("*", "/endless", endless);
    HttpRequest request;
    request.m_strUrl = QStringLiteral("http://www.example.com/endless");
    EXPECT_FALSE(HttpFetch(response, request));
    EXPECT_EQ(response.m_strError, "reply is larger than 64 MB");

    // 100 MB of zero bytes compresses to under 1 MB, so the fetch succeeds. Inflating is then
    // refused past 64 MB, which leaves no bytes and sets that error text.
    Reply bomb = Reply::Text(std::string(100 << 20, '\0'));
    bomb.gzip = true;
    server->Route("*", "/bomb", bomb);
    request.m_strUrl = QStringLiteral("http://www.example.com/bomb");
    ASSERT_TRUE(HttpFetch(response, request));
    EXPECT_LT(response.m_body.size(), 1 << 20);
    EXPECT_TRUE(GetReplyBytes(response, RF_GUNZIP).isEmpty());
    EXPECT_EQ(response.m_strError, "reply inflates to more than 64 MB");
}

TEST_F(PictureTransferTest, KeepingExistingFilesTellsTheSamePictureFromAnother)
{
    // With m_bKeepExisting, an identical body under the same name adds no copy and reports the
    // existing path. A different body gets the next free name, "pic(2).jpg". Saving that body
    // again matches pic(2).jpg, so no third copy appears.
    server->Route("*", "/a.jpg", Reply::Text(Jpeg(3000, 'a'), "image/jpeg"));
    server->Route("*", "/b.jpg", Reply::Text(Jpeg(2000, 'b'), "image/jpeg"));
    HttpRequest keep;
    keep.m_bKeepExisting = true;
    ASSERT_TRUE(Save("/a.jpg", keep));
    ASSERT_TRUE(Save("/a.jpg", keep)); // the same picture again: no copy
    EXPECT_EQ(response.m_strSavedPath, dir.File("pic.jpg"));
    ASSERT_TRUE(Save("/b.jpg", keep)); // another picture of that name
    EXPECT_EQ(response.m_strSavedPath, dir.File("pic(2).jpg"));
    ASSERT_TRUE(Save("/b.jpg", keep));
    EXPECT_EQ(Files(), (QStringList{"pic(2).jpg", "pic.jpg"}));
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("pic.jpg")).toStdString(), Jpeg(3000, 'a'));
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("pic(2).jpg")).toStdString(), Jpeg(2000, 'b'));
}

TEST_F(PictureTransferTest, AFolderThatTakesNoFileFailsWithTheSystemReasonBeforeAnyRequest)
{
    // The missing subfolder fails with ENOENT before any request is sent. A read-only small disk
    // fails with EROFS, which IsFolderWriteError counts as a folder error.
    HttpRequest request;
    request.m_strSavePath = dir.File("missing/pic.jpg");
    EXPECT_FALSE(Save("/a.jpg", request));
    EXPECT_EQ(response.m_nSaveErrno, ENOENT);
    EXPECT_TRUE(response.m_strError.startsWith("cannot write the file: "))
        << response.m_strError.toStdString();
    EXPECT_TRUE(server->Requests().empty());

    fixture::SmallDisk readOnly(1024, true);
    REQUIRE_SMALL_DISK(readOnly);
    request.m_strSavePath = readOnly.Path() + "/pic.jpg";
    EXPECT_FALSE(Save("/a.jpg", request));
    EXPECT_EQ(response.m_nSaveErrno, EROFS);
    EXPECT_TRUE(IsFolderWriteError(response.m_nSaveErrno));
}

TEST_F(PictureTransferTest, AFullDiskFailsThePictureAndLeavesNoPart)
{
    // The 600 KB picture does not fit the small disk. The failure carries ENOSPC and the system's
    // text, and neither the picture nor its part file remains.
    fixture::SmallDisk disk(256);
    REQUIRE_SMALL_DISK(disk);
    server->Route("*", "/big.jpg", Reply::Text(Jpeg(600 * 1024), "image/jpeg"));
    HttpRequest request;
    request.m_strSavePath = disk.Path() + "/big.jpg";
    EXPECT_FALSE(Save("/big.jpg", request));
    EXPECT_EQ(response.m_nSaveErrno, ENOSPC);
    EXPECT_TRUE(response.m_strError.contains("No space left on device")) << response.m_strError.toStdString();
    EXPECT_TRUE(QDir(disk.Path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PictureTransferTest, StalePartFilesGoUnlessATransferHoldsThem)
{
    // Part files are named after the target, then a dot, eight characters and ".part". Only parts
    // of the listed names are candidates. The unlocked part of a.jpg goes, the part of the other
    // name stays, and the part held under an exclusive flock stays as a live transfer.
    const QString target = dir.File("a.jpg");
    fixture::WriteFileBytes(target + ".0badf00d.part", "left by a killed run");
    fixture::WriteFileBytes(dir.File("other.jpg.0badf00d.part"), "not ours");
    fixture::WriteFileBytes(target + ".12345678.part", "still being written");
    const int held = ::open(QFile::encodeName(target + ".12345678.part").constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    RemoveStalePartFiles(dir.Path() + "/", {"a.jpg"});

    EXPECT_EQ(Files(), (QStringList{"a.jpg.12345678.part", "other.jpg.0badf00d.part"}));
    ::close(held);
}

TEST_F(PictureTransferTest, StalePartFilesAreFoundInTheFolderOfEachName)
{
    // The prefix and each name are joined as plain text, so "album/s" plus "ub/b.jpg" names
    // album/sub/b.jpg. Only the parts of album/a.jpg and album/sub/b.jpg are removed.
    ASSERT_TRUE(QDir(dir.Path()).mkpath("album/sub"));
    for (const char *part : {"album/a.jpg.0badf00d.part", "album/sub/b.jpg.0badf00d.part",
                             "album/b.jpg.0badf00d.part", "album/sub/a.jpg.0badf00d.part"})
        fixture::WriteFileBytes(dir.File(part), "left by a killed run");

    // The folder may also end in the start of a name.
    RemoveStalePartFiles(dir.File("album/"), {"a.jpg"});
    RemoveStalePartFiles(dir.File("album/s"), {"ub/b.jpg"});

    EXPECT_EQ(QDir(dir.File("album")).entryList(QDir::Files), QStringList{"b.jpg.0badf00d.part"});
    EXPECT_EQ(QDir(dir.File("album/sub")).entryList(QDir::Files), QStringList{"a.jpg.0badf00d.part"});
}

} // namespace
