/*
 * Checks how HTTP replies are saved to disk against the fixture server. It covers the extension
 * chosen from the header text, when an extension is added to the requested name, replacing an
 * existing file while the body is streamed and the request's extra headers are sent, and that
 * refused or stalled bodies leave no file behind.
 */
#include "HttpClient.h"
#include "ServerTest.h"

#include <QDir>
#include <QFileInfo>

using fixture::Reply;

namespace {

TEST(ExtensionFromHeadersTest, PicksTheExtensionFromTypeOrFileName)
{
    // A filename in Content-Disposition wins even over an image type and is lowered, so PIC.GIF
    // gives .gif. svg, x-icon and a missing type all fall back to .jpg, and video/quicktime is
    // saved as .mp4.
    struct Case {
        const char *headers;
        const char *extension;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n", ".png"},
        {"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
         "Content-Disposition: attachment; filename=\"PIC.GIF\"\r\n",
         ".gif"},
        {"HTTP/1.1 200 OK\r\nContent-Type: video/quicktime\r\n", ".mp4"},
        {"HTTP/1.1 200 OK\r\n", ".jpg"},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/svg+xml\r\n", ".jpg"},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n"
         "Content-Disposition: inline; filename=\"a.png\"\r\n",
         ".png"},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/webp\r\n", ".webp"},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/bmp\r\n", ".bmp"},
        {"HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n", ".mp4"},
        {"HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\n", ".jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtensionFromHeaders(c.headers), c.extension) << c.headers;
}

class SaveReplyTest : public fixture::ServerTest {
protected:
    fixture::TempDir dir;
};

TEST_F(SaveReplyTest, AppendsAnExtensionOnlyWhenTheLastFourCharactersHaveNoDot)
{
    server->Route("*", "/p.png", Reply::Text("PNGDATA", "image/png"));
    struct Case {
        const char *name;
        const char *savedAs;
    } cases[] = {
        {"pic12", "pic12.png"},
        {"a.jpeg", "a.jpeg"},
        {"name.jpeg2", "name.jpeg2.png"},
        {"x.jp", "x.jp"},
    };
    // The same PNG reply is saved under each requested name, and the check reads the file under
    // the name it should end up with.
    for (const Case &c : cases) {
        ASSERT_TRUE(DownloadUrlToFile("https://img.example.com/p.png", "", dir.File(c.name)));
        EXPECT_EQ(fixture::ReadFileBytes(dir.File(c.savedAs)), "PNGDATA") << c.name;
    }
}

TEST_F(SaveReplyTest, ReplacesAnExistingFileAndLeavesNoPartFile)
{
    server->Route("*", "/a.jpg", Reply::Text(std::string(300000, 'n'), "image/jpeg"));
    // The file written beforehand must be replaced, not kept or appended to; the single entry
    // checked at the end shows no temporary file survives.
    fixture::WriteFileBytes(dir.File("a.jpg"), "old contents");
    HttpRequest request("http://img.example.com/a.jpg", dir.File("a.jpg"));
    // m_strHeaders is sent as the request's own header lines, as the Referer check at the end
    // confirms.
    request.m_strHeaders = "Referer: http://img.example.com/a.jpg";
    HttpResponse response;
    ASSERT_TRUE(HttpFetch(response, request));
    EXPECT_EQ(fixture::ReadFileBytes(dir.File("a.jpg")).size(), 300000);
    EXPECT_EQ(response.m_nBodyLength, 300000);
    EXPECT_TRUE(response.m_body.isEmpty()); // streamed to disk, not kept in memory
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"a.jpg"});
    EXPECT_EQ(server->RequestsTo("/a.jpg")[0].Header("Referer"), "http://img.example.com/a.jpg");
}

TEST_F(SaveReplyTest, RejectedOrBrokenBodiesNeverReachTheFinalName)
{
    Reply tooSmall = Reply::Text("tiny", "image/jpeg");
    server->Route("*", "/tiny.jpg", tooSmall);
    Reply broken = Reply::Text(std::string(50000, 'b'), "image/jpeg");
    // The stall holds the body back after 20000 of its 50000 bytes.
    broken.stallAfterBytes = 20000;
    broken.stallMs = 20000;
    server->Route("*", "/broken.jpg", broken);

    HttpRequest request("http://img.example.com/tiny.jpg", dir.File("tiny.jpg"));
    // A 1 KB minimum against a four-byte body: the reply is refused.
    request.m_nMinSizeK = 1;
    HttpResponse response;
    EXPECT_FALSE(HttpFetch(response, request));
    // Assigning a fresh request drops m_nMinSizeK, so here only the read timeout, set far below
    // the stall length, makes the fetch fail.
    request = HttpRequest("http://img.example.com/broken.jpg", dir.File("broken.jpg"));
    request.m_nReadTimeout = 1000;
    EXPECT_FALSE(HttpFetch(response, request));
    // Neither the refused nor the broken body leaves any file, final or partial.
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files).isEmpty());
}

} // namespace
