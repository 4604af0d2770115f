// The pictures of a job as another downloader gets them: an aria2 input
// file, run by a real aria2c through the loopback proxy against the
// fixture server.
#include "HandOff.h"
#include "CookieStore.h"
#include "CookiesTxt.h"
#include "LoopbackProxy.h"
#include "ServerTest.h"

#include <QProcess>

using namespace fixture;

namespace {

class HandOffTest : public ServerTest {};

TEST_F(HandOffTest, Aria2InputFileCarriesNamesAndHeadersButNoCookies)
{
    // The second URL of the first route is the fallback one and is never routed, so asking for it
    // would fail the run. Each body is the JPEG start bytes FF D8 followed by the route's own
    // path, so a saved file shows which URL filled it; beach.jpg must hold FF D8 "/1.jpg".
    for (const char *path : {"/1.jpg", "/2.jpg"})
        server->Route("pics.example.com", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
    // A logged-in cookie for the picture host, which must stay out of the input file yet still
    // reach the server.
    ASSERT_TRUE(SetUrlCookie(QStringLiteral("https://pics.example.com/"), QStringLiteral("sid=logged-in")));
    TempDir save, work;
    DownloadJob job;
    job.m_strFolder = save.File(QStringLiteral("Trip/"));
    job.Append({QStringLiteral("https://pics.example.com/1.jpg"), QStringLiteral("beach.jpg"),
                QStringLiteral("Referer: https://album.example.com/trip")});
    // Two URLs joined by CR LF; the check below for "fallback" requires that only the first one is
    // handed off.
    job.Append({QStringLiteral("https://pics.example.com/2.jpg\r\nhttps://pics.example.com/fallback.jpg"),
                QStringLiteral("hill.jpg"), QString()});

    const QByteArray input = Aria2InputFile(HandedPictures(job));

    // The input file is plain bytes, so a substring search is enough to show no cookie value
    // leaked into it.
    EXPECT_FALSE(input.contains("logged-in")) << input.toStdString();
    EXPECT_FALSE(input.contains("fallback")) << input.toStdString();
    WriteFileBytes(work.File(QStringLiteral("input.txt")), input);
    // The cookies go to aria2c on their own, written in cookies.txt form from the store filled
    // above.
    WriteFileBytes(work.File(QStringLiteral("cookies.txt")), FormatCookiesTxt(StoredCookies()));
    // The proxy forwards to the fixture server's ports, so aria2c's requests for pics.example.com
    // land there and its certificate is checked against the fixture CA.
    LoopbackProxy proxy(server->HttpPort(), server->HttpsPort());
    QProcess aria2;
    aria2.start(QStringLiteral("aria2c"),
                {QStringLiteral("--no-conf"),
                 QStringLiteral("--input-file=") + work.File(QStringLiteral("input.txt")),
                 QStringLiteral("--load-cookies=") + work.File(QStringLiteral("cookies.txt")),
                 QStringLiteral("--all-proxy=http://127.0.0.1:%1").arg(proxy.Port()),
                 QStringLiteral("--ca-certificate=") + QString::fromStdString(server->CaFile()),
                 QStringLiteral("--console-log-level=warn")});
    // A 30 second cap, so the test fails instead of hanging if aria2c stalls.
    ASSERT_TRUE(aria2.waitForFinished(30000));
    EXPECT_EQ(aria2.exitCode(), 0) << aria2.readAll().toStdString();

    EXPECT_EQ(ReadFileBytes(save.File(QStringLiteral("Trip/beach.jpg"))), QByteArray("\xFF\xD8/1.jpg"));
    EXPECT_EQ(ReadFileBytes(save.File(QStringLiteral("Trip/hill.jpg"))), QByteArray("\xFF\xD8/2.jpg"));
    const std::vector<RecordedRequest> first = server->RequestsTo("/1.jpg");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Header("Referer"), "https://album.example.com/trip");
    // From the cookies file given to aria2, not from the input file.
    EXPECT_NE(first[0].Header("Cookie").find("sid=logged-in"), std::string::npos);
    // The job entry set only a Referer, yet the request must carry a User-Agent containing
    // Chrome/63.
    EXPECT_NE(first[0].Header("User-Agent").find("Chrome/63"), std::string::npos);
}

} // namespace
