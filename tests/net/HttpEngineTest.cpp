/*
 * Drives HttpFetch against the fixture server from ServerTest and checks each request setting
 * against what the server records and what the response holds. The fixture's Fetch helper fills in
 * only the URL. Each test therefore sets the other HttpRequest fields first and reads the shared
 * response member after the call. The tests cover retries, length and size limits, trimming with
 * skip and stop markers, decoding through DecodeReply, headers and address encoding, redirects,
 * timeouts, connection reuse across calls and threads, and trust of the certificates named by the
 * GLEANER_CA_FILE variable.
 */
#include "HttpClient.h"
#include "ServerTest.h"
#include "TestDirs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringDecoder>

#include <thread>
#include <vector>

using fixture::RecordedRequest;
using fixture::Reply;

namespace {

class HttpEngineTest : public fixture::ServerTest {
protected:
    // Sets only the URL, so any field a test set earlier on the same request carries over into
    // later calls. Every call writes its reply into the one response member, replacing the last
    // one.
    bool Fetch(const QString &url, HttpRequest &request, unsigned flags = 0)
    {
        request.m_strUrl = url;
        return HttpFetch(response, request, flags);
    }

    HttpResponse response;
};

// With zero attempts the fetch returns false without even opening a connection, so the request log
// and the connection count both stay empty.
TEST_F(HttpEngineTest, ZeroAttemptsSendNothing)
{
    server->Route("*", "/page", Reply::Text("hello"));
    HttpRequest request;
    request.m_nAttempts = 0;
    EXPECT_FALSE(Fetch("http://www.example.com/page", request));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(server->ConnectionCount(), 0);
}

// The retry text is in the body on every try, so the fetch fails once the attempts run out. The
// server sees three requests, and the fixture records three pauses summing to 30000 ms, which is
// 10 s each.
TEST_F(HttpEngineTest, RetriesWhileReplyAsksToTryAgain)
{
    server->Route("*", "/busy", Reply::Text("<p>server busy, try later</p>"));
    HttpRequest request;
    request.SetAttemptWord(2563);
    request.m_retryIfContains = "server busy";
    EXPECT_FALSE(Fetch("http://www.example.com/busy", request));
    EXPECT_EQ(server->RequestsTo("/busy").size(), 3u);
    EXPECT_EQ(SleepCount(), 3);
    EXPECT_EQ(SleptMs(), 30000);
}

// The handler answers "busy" on the first call and "content" on the second. So only one pause is
// taken, and the second reply is the one kept.
TEST_F(HttpEngineTest, RetryStopsAtFirstGoodReply)
{
    int calls = 0;
    server->Route("*", "/flaky",
                  [&](const RecordedRequest &) { return Reply::Text(++calls < 2 ? "busy" : "content"); });
    HttpRequest request;
    request.SetAttemptWord(2563);
    request.m_retryIfContains = "busy";
    ASSERT_TRUE(Fetch("http://www.example.com/flaky", request));
    EXPECT_EQ(response.m_body, "content");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(SleepCount(), 1);
}

// A 10-byte body fails a minimum of 10 and passes a minimum of 9, so the body must be strictly
// longer than m_nMinReplyLength.
TEST_F(HttpEngineTest, ReplyMustBeLongerThanMinimum)
{
    server->Route("*", "/ten", Reply::Text("0123456789"));
    HttpRequest request;
    request.m_nMinReplyLength = 10;
    EXPECT_FALSE(Fetch("http://www.example.com/ten", request));
    request.m_nMinReplyLength = 9;
    EXPECT_TRUE(Fetch("http://www.example.com/ten", request));
}

// No minimum is set here, yet a zero-length body still counts as a failure.
TEST_F(HttpEngineTest, EmptyBodyNeverSucceeds)
{
    server->Route("*", "/empty", Reply::Text(""));
    HttpRequest request;
    EXPECT_FALSE(Fetch("http://www.example.com/empty", request));
}

// A 404 page still comes back as success with its body, and its status line opens m_strHeaders;
// judging the status is left to the caller.
TEST_F(HttpEngineTest, ErrorStatusPageIsReadLikeAnyReply)
{
    Reply notFound = Reply::Text("<h1>gone</h1>");
    notFound.status = 404;
    notFound.reason = "Not Found";
    server->Route("*", "/gone", notFound);
    HttpRequest request;
    ASSERT_TRUE(Fetch("http://www.example.com/gone", request));
    EXPECT_EQ(response.m_body, "<h1>gone</h1>");
    EXPECT_TRUE(response.m_strHeaders.startsWith("HTTP/1.1 404"));
}

// The 5000-byte body is below the 10 KB minimum. The fetch fails in under 5 s despite the 30 s
// stall, which shows the check uses the announced length before any body byte arrives.
TEST_F(HttpEngineTest, AnnouncedLengthBelowMinimumFailsBeforeTheBody)
{
    Reply reply;
    reply.body = std::string(5000, 'x');
    reply.stallAfterBytes = 0; // the body would take 30 s to start
    reply.stallMs = 30000;
    server->Route("*", "/small.jpg", reply);
    HttpRequest request;
    request.m_nMinSizeK = 10;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Fetch("http://img.example.com/small.jpg", request));
    EXPECT_LT(timer.elapsed(), 5000);
}

// The body is 3 KB, which is 3072 bytes. A 2 KB cap fails and a 3 KB cap passes, so a length equal
// to the cap is allowed.
TEST_F(HttpEngineTest, AnnouncedLengthAboveMaximumFails)
{
    Reply reply;
    reply.body = std::string(3 * 1024, 'x');
    server->Route("*", "/big.jpg", reply);
    HttpRequest request;
    request.m_nMaxSizeK = 2;
    EXPECT_FALSE(Fetch("http://img.example.com/big.jpg", request));
    request.m_nMaxSizeK = 3;
    EXPECT_TRUE(Fetch("http://img.example.com/big.jpg", request));
}

// A chunked reply announces no length, so the 16 KB cap has to be enforced on the bytes as they
// arrive; the 40 KB body goes past it.
TEST_F(HttpEngineTest, BodyGrowingPastMaximumWithoutLengthFails)
{
    Reply reply;
    reply.body = std::string(40 * 1024, 'x');
    reply.chunked = true;
    server->Route("*", "/stream.jpg", reply);
    HttpRequest request;
    request.m_nMaxSizeK = 16;
    EXPECT_FALSE(Fetch("http://img.example.com/stream.jpg", request));
}

// 64 KB sent in 4096-byte chunks 200 ms apart takes over 3 s. Finishing in under 1.5 s shows the
// transfer stops once the marker is seen, and the kept body ends just before the marker.
TEST_F(HttpEngineTest, StopAtEndsTheTransferEarly)
{
    Reply reply;
    reply.body = "<head>wanted</head><!--END-->" + std::string(64 * 1024, 'z');
    reply.chunkSize = 4096;
    reply.chunkDelayMs = 200; // the whole body would take over 3 s
    server->Route("*", "/long.html", reply);
    HttpRequest request;
    request.m_stopAt = "<!--END-->";
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Fetch("http://www.example.com/long.html", request));
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(response.m_body, "<head>wanted</head>");
}

// Only the text after the last "<li>" survives. The first two markers arrive in the first 700-byte
// chunk and the last one, at offset 3017, in the fifth, so the search has to carry on across chunk
// boundaries.
TEST_F(HttpEngineTest, SkipThroughKeepsWhatFollowsTheLastMarker)
{
    Reply reply;
    reply.body = "aaa<li>one<li>two" + std::string(3000, '-') + "<li>three";
    reply.chunkSize = 700; // markers arrive in different chunks
    server->Route("*", "/list", reply);
    HttpRequest request;
    request.m_skipThrough = "<li>";
    ASSERT_TRUE(Fetch("http://www.example.com/list", request));
    EXPECT_EQ(response.m_body, "three");
}

// The compressed body is kept whole and equals the gzip of the full text, with no trimming by the
// markers. The cut down to the text between "<body>" and "</body>" only appears in what
// DecodeReply returns after inflating.
TEST_F(HttpEngineTest, GzipReplyIsTrimmedOnlyWhenDecoded)
{
    Reply reply;
    reply.body = "skip<body>中文内容</body>rest";
    reply.gzip = true;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server->Route("*", "/zipped", reply);
    HttpRequest request;
    request.m_strHeaders = "Accept-Encoding: gzip, deflate";
    request.m_skipThrough = "<body>";
    request.m_stopAt = "</body>";
    ASSERT_TRUE(Fetch("http://www.example.com/zipped", request));
    EXPECT_TRUE(response.m_bGzip);
    EXPECT_EQ(response.m_body, QByteArray::fromStdString(fixture::Gzip(reply.body)));
    QString text;
    DecodeReply(response, text, RF_GUNZIP | RF_UTF8);
    EXPECT_EQ(text, QStringLiteral("中文内容"));
}

// The header names GBK, so the bytes are decoded as GBK even though RF_UTF8 is passed, and "&amp;"
// comes back as "&".
TEST_F(HttpEngineTest, CharsetGbkHeaderBeatsUtf8Flag)
{
    const QByteArray gbk = QStringEncoder("GBK").encode(QStringLiteral("相册&amp;列表"));
    Reply reply;
    reply.body = gbk.toStdString();
    reply.headers = {{"Content-Type", "text/html; charset=GBK"}};
    server->Route("*", "/gbk", reply);
    HttpRequest request;
    ASSERT_TRUE(Fetch("http://www.example.com/gbk", request));
    QString text;
    DecodeReply(response, text, RF_GUNZIP | RF_UTF8);
    EXPECT_EQ(text, QStringLiteral("相册&列表"));
}

// The post data ends in a NUL followed by more bytes. The server receives only the 2500 bytes
// before the NUL, along with both given header lines and no Expect header.
TEST_F(HttpEngineTest, PostBodyArrivesWhole)
{
    server->Route("*", "/post", Reply::Text("ok"));
    QByteArray body;
    for (int i = 0; i < 2500; ++i)
        body += char('a' + i % 26);
    HttpRequest request;
    request.m_strMethod = "POST";
    request.m_strHeaders = "Content-Type: text/plain\r\nReferer: http://www.example.com/";
    request.m_postData = body + QByteArray("\0ignored", 8);
    ASSERT_TRUE(Fetch("http://www.example.com/post", request));
    const auto seen = server->RequestsTo("/post");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body.toStdString());
    EXPECT_EQ(seen[0].Header("Content-Type"), "text/plain");
    EXPECT_EQ(seen[0].Header("Referer"), "http://www.example.com/");
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

// A POST whose m_strHeaders has no Content-Type line goes out with no Content-Type header at all.
TEST_F(HttpEngineTest, PostWithoutTypeSendsNoGuessedType)
{
    server->Route("*", "/post", Reply::Text("ok"));
    HttpRequest request;
    request.m_strMethod = "POST";
    request.m_postData = QByteArray("a=1&b=2");
    ASSERT_TRUE(Fetch("http://www.example.com/post", request));
    const auto seen = server->RequestsTo("/post");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "a=1&b=2");
    EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
}

// The first fetch sends the default agent text and the second, with HF_IE_AGENT, sends the other
// one. Header lines are split at CRLF, and "Referer:" with no blank after the colon still yields
// the plain value. The already-encoded query reaches the server unchanged, over TLS.
TEST_F(HttpEngineTest, SendsAgentTextsAndHeaderLines)
{
    server->Route("*", "/agent", Reply::Text("ok"));
    HttpRequest request;
    request.m_strHeaders = "Accept-Encoding: gzip, deflate\r\nReferer:http://user.example.com/1";
    ASSERT_TRUE(Fetch("https://www.example.com/agent?a=1&b=%E4%B8%AD", request));
    ASSERT_TRUE(Fetch("https://www.example.com/agent", request, HF_IE_AGENT));
    const auto seen = server->RequestsTo("/agent");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Header("User-Agent"),
              "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/63.0.3239.132 Safari/537.36");
    EXPECT_EQ(seen[1].Header("User-Agent"),
              "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; LCTE; rv:11.0) like Gecko");
    EXPECT_EQ(seen[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(seen[0].Header("Referer"), "http://user.example.com/1");
    EXPECT_EQ(seen[0].query, "a=1&b=%E4%B8%AD");
    EXPECT_TRUE(seen[0].tls);
    EXPECT_EQ(seen[0].host, "www.example.com");
}

// Chinese characters become percent-encoded UTF-8 and the blank becomes %20. The %E4%B8%AD already
// in the address is left as it is, not encoded a second time.
TEST_F(HttpEngineTest, EncodesBlanksAndChineseInTheAddress)
{
    server->Route("*", "/f", Reply::Text("ok"));
    HttpRequest request;
    ASSERT_TRUE(Fetch(QStringLiteral("http://tieba.example.com/f?kw=中文 吧&ie=%E4%B8%AD"), request));
    const auto seen = server->RequestsTo("/f");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, "kw=%E4%B8%AD%E6%96%87%20%E5%90%A7&ie=%E4%B8%AD");
}

// The 302 leads to another host. The response then holds only the headers of the final 200 reply,
// with nothing from the redirect.
TEST_F(HttpEngineTest, FollowsRedirectsAndKeepsTheFinalHeaders)
{
    Reply moved;
    moved.status = 302;
    moved.reason = "Found";
    moved.headers = {{"Location", "https://cdn.example.com/final"}};
    server->Route("www.example.com", "/old", moved);
    Reply final = Reply::Text("arrived", "image/png");
    server->Route("cdn.example.com", "/final", final);
    HttpRequest request;
    ASSERT_TRUE(Fetch("http://www.example.com/old", request));
    EXPECT_EQ(response.m_body, "arrived");
    EXPECT_TRUE(response.m_strHeaders.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(response.m_strHeaders.contains("image/png"));
    EXPECT_FALSE(response.m_strHeaders.contains("302"));
}

// 100 bytes arrive, then 20 s of silence. With a 1000 ms read timeout the fetch fails well within
// 5 s and leaves an error text.
TEST_F(HttpEngineTest, StalledReplyFailsAfterReadTimeout)
{
    Reply reply;
    reply.body = std::string(2000, 'x');
    reply.stallAfterBytes = 100;
    reply.stallMs = 20000;
    server->Route("*", "/stall", reply);
    HttpRequest request;
    request.m_nReadTimeout = 1000;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Fetch("http://www.example.com/stall", request));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(response.m_strError.isEmpty());
}

// Eight 500-byte chunks 400 ms apart take about 3 s, but no gap reaches the 1000 ms read timeout,
// so all 4000 bytes arrive. The timeout measures silence, not total time.
TEST_F(HttpEngineTest, SlowButSteadyReplyIsNotCutOff)
{
    Reply reply;
    reply.body = std::string(4000, 'x');
    reply.chunkSize = 500;
    reply.chunkDelayMs = 400; // 3 s in all, never 1 s without data
    server->Route("*", "/slow", reply);
    HttpRequest request;
    request.m_nReadTimeout = 1000;
    ASSERT_TRUE(Fetch("http://www.example.com/slow", request));
    EXPECT_EQ(response.m_body.size(), 4000);
}

// One hundred HTTPS fetches from one thread to one host must all travel over a single connection.
TEST_F(HttpEngineTest, SequentialHttpsFetchesShareOneConnection)
{
    server->Route("*", "/pic", Reply::Text("picture", "image/jpeg"));
    HttpRequest request;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Fetch(QStringLiteral("https://img.example.com/pic?n=%1").arg(i), request));
    EXPECT_EQ(server->RequestsTo("/pic").size(), 100u);
    EXPECT_EQ(server->ConnectionCount(), 1);
}

// 15 threads times 20 fetches gives 300. Each body echoes its own query, so a reply handed to the
// wrong request counts as bad. The hosts img0 to img2 are each shared by five threads, and at most
// 30 connections may serve all 300 requests.
TEST_F(HttpEngineTest, FifteenThreadsFetchAtOnce)
{
    server->Route("*", "/pic", [](const RecordedRequest &seen) {
        Reply reply = Reply::Text("body of " + seen.query, "image/jpeg");
        reply.delayMs = 5;
        return reply;
    });
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 15; ++t) {
        threads.emplace_back([&good, t] {
            for (int i = 0; i < 20; ++i) {
                const QString query = QStringLiteral("t=%1&i=%2").arg(t).arg(i);
                HttpRequest request(QStringLiteral("https://img%1.example.com/pic?").arg(t % 3) + query);
                HttpResponse reply;
                if (HttpFetch(reply, request) && reply.m_body == "body of " + query.toUtf8())
                    ++good;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), 300);
    EXPECT_LE(server->ConnectionCount(), 30);
}

// Without GLEANER_CA_FILE the fixture's certificate is not trusted. The fetch fails with an error
// that mentions the certificate, and no request reaches the handler.
TEST_F(HttpEngineTest, UntrustedCertificateFails)
{
    server->Route("*", "/page", Reply::Text("hello"));
    qunsetenv("GLEANER_CA_FILE");
    HttpRequest request;
    EXPECT_FALSE(Fetch("https://www.example.com/page", request));
    EXPECT_TRUE(response.m_strError.contains("certificate", Qt::CaseInsensitive))
        << response.m_strError.toStdString();
    EXPECT_TRUE(server->RequestsTo("/page").empty());
}

// The trusted certificates are parsed once for every thread, and again for
// the next new connection when the CA file changes.
TEST_F(HttpEngineTest, TrustFollowsTheCaFileAndAnUnreadableOneIsNamed)
{
    // Each fetch names a new host, so each needs a new connection that reads whatever CA file is
    // set at that moment. The missing file gives the exact error text naming its path, and only
    // the first and third requests reach the server.
    server->Route("*", "/page", Reply::Text("hello"));
    HttpRequest request;
    ASSERT_TRUE(Fetch("https://a.example.com/page", request)) << response.m_strError.toStdString();
    const fixture::TempDir dir;
    const QString missing = dir.File("none.pem");
    qputenv("GLEANER_CA_FILE", missing.toLocal8Bit());
    EXPECT_FALSE(Fetch("https://b.example.com/page", request));
    EXPECT_EQ(response.m_strError.toStdString(),
              "TLS error (cannot read the trusted certificates in " + missing.toStdString() + ")");
    qputenv("GLEANER_CA_FILE", server->CaFile().c_str());
    EXPECT_TRUE(Fetch("https://c.example.com/page", request)) << response.m_strError.toStdString();
    EXPECT_EQ(server->RequestsTo("/page").size(), 2u);
}

TEST_F(HttpEngineTest, RefusedConnectionFails)
{
    // Sends port-80 connections for any host to port 1 on the local machine. The fetch must fail
    // and leave an error text.
    qputenv("GLEANER_CONNECT_TO", ":80:127.0.0.1:1");
    HttpRequest request;
    EXPECT_FALSE(Fetch("http://www.example.com/page", request));
    EXPECT_FALSE(response.m_strError.isEmpty());
}

TEST_F(HttpEngineTest, ResetKeepsAttemptsAndMinimumLength)
{
    // The constructor's third argument, 20000, is the value Reset restores both timeouts to. Reset
    // clears the URL, headers, markers, save path and post data, sets GET and zeroes both size
    // limits. It keeps the minimum reply length, the attempt count of 3 and the retry delay of 10.
    HttpRequest request(QString(), QString(), 20000);
    request.m_strUrl = "http://a/";
    request.m_strMethod = "POST";
    request.m_strHeaders = "X: 1";
    request.m_skipThrough = "s";
    request.m_stopAt = "t";
    request.m_retryIfContains = "r";
    request.m_strSavePath = "/tmp/x";
    request.m_postData = QByteArray("p");
    request.m_nReadTimeout = request.m_nWaitTimeout = 5;
    request.m_nMinSizeK = request.m_nMaxSizeK = 7;
    request.m_nMinReplyLength = 9;
    request.SetAttemptWord(2563);
    request.Reset();
    EXPECT_TRUE(request.m_strUrl.isEmpty());
    EXPECT_EQ(request.m_strMethod, "GET");
    EXPECT_TRUE(request.m_strHeaders.isEmpty() && request.m_strSavePath.isEmpty());
    EXPECT_TRUE(request.m_skipThrough.isEmpty() && request.m_stopAt.isEmpty());
    EXPECT_TRUE(request.m_retryIfContains.isEmpty());
    EXPECT_FALSE(request.m_postData.has_value());
    EXPECT_EQ(request.m_nReadTimeout, 20000);
    EXPECT_EQ(request.m_nWaitTimeout, 20000);
    EXPECT_EQ(request.m_nMinSizeK, 0u);
    EXPECT_EQ(request.m_nMaxSizeK, 0u);
    EXPECT_EQ(request.m_nMinReplyLength, 9u);
    EXPECT_EQ(request.m_nAttempts, 3);
    EXPECT_EQ(request.m_nRetryDelay, 10);
}

} // namespace
