/*
 * Exercises FixtureServer through libcurl the way the engine reaches it. Each test routes canned
 * replies or handlers, fetches real host names that CURLOPT_CONNECT_TO diverts to the loopback
 * listeners, then checks both what curl received and what the server recorded. Client wraps one
 * easy handle whose reuse keeps connections alive, so the server's connection and handshake counts
 * show whether a reply kept or ended its connection.
 */
#include "FixtureServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixture::FixtureServer;
using fixture::RecordedRequest;
using fixture::Reply;
using Clock = std::chrono::steady_clock;

// Write and header callback: appends the bytes to the std::string given as user data and returns
// the full count, since any smaller return makes curl abort the transfer.
size_t AppendTo(char *data, size_t size, size_t count, void *text)
{
    static_cast<std::string *>(text)->append(data, size * count);
    return size * count;
}

// Outcome of one fetch; status stays 0 when curl received no response at all.
struct Result {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string headers; // every header block received, interim replies included
    std::string body;
};

// One easy handle sent to the fixture server the way the engine does it:
// connect-to for the ports, the server's CA, verification on. Reusing the
// handle keeps its connections alive between fetches.
class Client {
public:
    // ConnectTo() gives comma-separated entries, but curl wants each entry as its own list item,
    // so the string is split on commas. The list stays a member because the handle points at it
    // until the destructor. NOSIGNAL lets handles run on the worker threads of later tests, and
    // the 30 s timeout turns a hung server into a failed fetch instead of a hung test.
    explicit Client(const FixtureServer &server) : m_pCurl(curl_easy_init())
    {
        std::stringstream entries(server.ConnectTo());
        for (std::string entry; std::getline(entries, entry, ',');)
            m_pConnectTo = curl_slist_append(m_pConnectTo, entry.c_str());
        curl_easy_setopt(m_pCurl, CURLOPT_CONNECT_TO, m_pConnectTo);
        Trust(server.CaFile());
        curl_easy_setopt(m_pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(m_pCurl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_pCurl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, AppendTo);
        curl_easy_setopt(m_pCurl, CURLOPT_HEADERFUNCTION, AppendTo);
    }
    // The handle is cleaned up before the lists it points at are freed.
    ~Client()
    {
        curl_easy_cleanup(m_pCurl);
        curl_slist_free_all(m_pConnectTo);
        curl_slist_free_all(m_pHeaders);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    CURL *Handle() const { return m_pCurl; }

    // Used by the constructor, and again by a test that swaps in another server's CA to show that
    // verification fails.
    void Trust(const std::string &caFile) { curl_easy_setopt(m_pCurl, CURLOPT_CAINFO, caFile.c_str()); }

    // Lines accumulate in one list kept for the handle's lifetime, so every added header goes out
    // with every later fetch from this client.
    void AddHeader(const std::string &line)
    {
        m_pHeaders = curl_slist_append(m_pHeaders, line.c_str());
        curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, m_pHeaders);
    }

    // A new Result for each call; the write and header targets are repointed at it every time.
    // Options set directly on the handle (POST, NOBODY, encoding) stay in force across fetches.
    Result Fetch(const std::string &url)
    {
        Result result;
        curl_easy_setopt(m_pCurl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, &result.body);
        curl_easy_setopt(m_pCurl, CURLOPT_HEADERDATA, &result.headers);
        result.code = curl_easy_perform(m_pCurl);
        curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &result.status);
        return result;
    }

private:
    CURL *m_pCurl;
    curl_slist *m_pConnectTo = nullptr;
    curl_slist *m_pHeaders = nullptr;
};

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Text that compresses well but is not one repeated byte.
std::string SampleText(size_t size)
{
    std::string text;
    // Appends numbered items until size is reached, then trims the last partial item, so the
    // result is exactly size bytes; size 0 gives an empty string.
    for (int line = 0; text.size() < size; ++line)
        text += "<li>picture " + std::to_string(line) + " of the album</li>\n";
    text.resize(size);
    return text;
}

// Deterministic pseudo-random bytes from a fixed-seed linear congruential recurrence, so two calls
// with the same size return equal strings, which the chunked upload check relies on. Each byte
// takes the state's bits from 16 upward.
std::string BinaryBytes(size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Polls every 5 ms for up to 10 seconds and returns the condition's final value, so a condition
// that turns true right at the deadline still passes.
template <class Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!condition() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class FixtureServerTest : public ::testing::Test {
protected:
    // Runs once before any test of this suite creates handles or threads.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    // A fresh server for each test, so routes, recorded requests and counters start empty.
    FixtureServer m_server;
};

TEST_F(FixtureServerTest, RoutesByHostAndPathAndRecordsRequests)
{
    m_server.Route("a.example.com", "/page", Reply::Text("page of a"));
    // The "*" route answers other hosts on /page, while the exact host route still wins for
    // a.example.com.
    m_server.Route("*", "/page", Reply::Text("any page"));
    m_server.Route("*", "/echo", [](const RecordedRequest &request) {
        return Reply::Text(request.query + "|" + request.Header("x-custom"), "text/plain");
    });
    Client client(m_server);
    // The handler reads this header back under a lowercase name, which shows that lookup ignores
    // case.
    client.AddHeader("X-Custom: Mixed Case");

    const Result exact = client.Fetch("http://a.example.com/page?x=1&y=2");
    EXPECT_EQ(exact.code, CURLE_OK);
    EXPECT_EQ(exact.status, 200);
    EXPECT_EQ(exact.body, "page of a");
    EXPECT_TRUE(Contains(exact.headers, "Content-Type: text/html\r\n"));
    // Mixed-case host name; its record, requests[1], must hold it lowercased.
    EXPECT_EQ(client.Fetch("http://Other.example.com/page").body, "any page");
    EXPECT_EQ(client.Fetch("http://a.example.com/echo?q=3").body, "q=3|Mixed Case");
    const Result missing = client.Fetch("http://a.example.com/missing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "no route");

    const std::vector<RecordedRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const RecordedRequest &first = requests[0];
    EXPECT_FALSE(first.tls);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/page?x=1&y=2");
    EXPECT_EQ(first.host, "a.example.com");
    EXPECT_EQ(first.path, "/page");
    EXPECT_EQ(first.query, "x=1&y=2");
    EXPECT_EQ(first.Header("HOST"), "a.example.com");
    EXPECT_FALSE(first.HasHeader("Cookie"));
    ASSERT_FALSE(first.headers.empty());
    EXPECT_EQ(first.headers.front().first, "Host");
    // The added header comes last and keeps the case it was sent with.
    EXPECT_EQ(first.headers.back(), std::make_pair(std::string("X-Custom"), std::string("Mixed Case")));
    EXPECT_EQ(requests[1].host, "other.example.com");
    // RequestsTo ignores the host: both /page fetches count, but /echo and /missing do not.
    EXPECT_EQ(m_server.RequestsTo("/page").size(), 2u);

    m_server.Route("a.example.com", "/page", Reply::Text("replaced"));
    EXPECT_EQ(client.Fetch("http://a.example.com/page").body, "replaced");
    m_server.ClearRoutes();
    m_server.ClearRequests();
    EXPECT_EQ(client.Fetch("http://a.example.com/page").status, 404);
    // Only the 404 fetch made after ClearRequests is recorded, so unrouted requests are recorded
    // too.
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(FixtureServerTest, HttpsCertificatesVerifyForEveryHostName)
{
    m_server.Route("*", "/", Reply::Text("secure"));
    Client client(m_server);

    // Two unrelated names, both verified against the server's CA with host checking on, so a
    // matching leaf must be made for each SNI name.
    for (const std::string host : {"photo.example.com", "cdn.images.example.net"}) {
        const Result result = client.Fetch("https://" + host + "/");
        EXPECT_EQ(result.code, CURLE_OK) << host << ": " << curl_easy_strerror(result.code);
        EXPECT_EQ(result.body, "secure");
    }
    // No SNI for an address: the certificate names 127.0.0.1.
    const Result byAddress = client.Fetch("https://127.0.0.1:" + std::to_string(m_server.HttpsPort()) + "/");
    EXPECT_EQ(byAddress.code, CURLE_OK) << curl_easy_strerror(byAddress.code);

    const std::vector<RecordedRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].tls);
    EXPECT_EQ(requests[0].host, "photo.example.com");
    EXPECT_EQ(requests[1].host, "cdn.images.example.net");
    // Three handshakes: the two names and the bare address each got their own connection on this
    // one client.
    EXPECT_EQ(m_server.TlsHandshakeCount(), 3);

    // Verification is really on: another server's CA is not trusted.
    FixtureServer stranger;
    // Connects to m_server but trusts only the stranger's CA.
    Client distrusting(m_server);
    distrusting.Trust(stranger.CaFile());
    EXPECT_EQ(distrusting.Fetch("https://photo.example.com/").code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(FixtureServerTest, KeepAliveCarriesSequentialRequestsOnOneConnection)
{
    m_server.Route("*", "/item", Reply::Text("item"));
    Client client(m_server);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client.Fetch("https://photo.example.com/item?n=" + std::to_string(i)).body, "item");
    // Five fetches to one host on one handle use one TCP connection and one handshake; connection
    // ids start at 1.
    EXPECT_EQ(m_server.ConnectionCount(), 1);
    EXPECT_EQ(m_server.TlsHandshakeCount(), 1);
    for (const RecordedRequest &request : m_server.Requests())
        EXPECT_EQ(request.connectionId, 1);
}

TEST(FixtureServerClose, ClosingRepliesAndClosingClientsEndTheConnection)
{
    struct Case {
        const char *name;
        bool closeAfter;
        bool omitContentLength;
        bool http10;
        bool clientClose;
    };
    // Two reply settings and two client-side requests to close, each run against its own server so
    // the connection count starts at zero.
    const Case cases[] = {
        {"closeAfter", true, false, false, false},
        {"omitContentLength", false, true, false, false},
        {"HTTP/1.0 client", false, false, true, false},
        {"Connection: close from the client", false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureServer server;
        Reply reply = Reply::Text(SampleText(3000));
        reply.closeAfter = c.closeAfter;
        reply.omitContentLength = c.omitContentLength;
        server.Route("*", "/", reply);
        Client client(server);
        if (c.http10)
            curl_easy_setopt(client.Handle(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        if (c.clientClose)
            client.AddHeader("Connection: close");
        // Two plain and two TLS fetches; since each must end its connection, the expected count is
        // 4 rather than 2.
        for (const char *url : {"http://a.example.com/", "http://a.example.com/", "https://a.example.com/",
                                "https://a.example.com/"}) {
            const Result result = client.Fetch(url);
            EXPECT_EQ(result.code, CURLE_OK) << url;
            EXPECT_EQ(result.body, reply.body) << url;
            // Every case must answer with Connection: close, including those where only the client
            // asked for it.
            EXPECT_TRUE(Contains(result.headers, "Connection: close\r\n"));
            // Content-Length appears only when not omitted; without it curl reads the body until
            // the connection closes.
            EXPECT_EQ(Contains(result.headers, "Content-Length:"), !c.omitContentLength);
        }
        EXPECT_EQ(server.ConnectionCount(), 4);
    }
}

TEST_F(FixtureServerTest, GzipReplyIsDecodedByCurl)
{
    const std::string original = SampleText(50000);
    Reply reply = Reply::Text(original);
    reply.gzip = true;
    m_server.Route("*", "/list", reply);

    Client decoding(m_server);
    // An empty string makes curl offer every encoding it supports and decode the reply itself.
    curl_easy_setopt(decoding.Handle(), CURLOPT_ACCEPT_ENCODING, "");
    const Result decoded = decoding.Fetch("https://photo.example.com/list");
    EXPECT_EQ(decoded.code, CURLE_OK);
    EXPECT_TRUE(Contains(decoded.headers, "Content-Encoding: gzip\r\n"));
    EXPECT_EQ(decoded.body, original);

    // A temporary client sending no Accept-Encoding still gets gzip bytes, left undecoded.
    const Result raw = Client(m_server).Fetch("http://photo.example.com/list");
    ASSERT_GT(raw.body.size(), 2u);
    // The sample text shrinks below a quarter of its size, proving the body was compressed and not
    // merely labelled.
    EXPECT_LT(raw.body.size(), original.size() / 4);
    EXPECT_EQ(raw.body.substr(0, 2), "\x1f\x8b");
    // Content-Length counts the compressed bytes actually sent.
    EXPECT_TRUE(Contains(raw.headers, "Content-Length: " + std::to_string(raw.body.size()) + "\r\n"));
}

TEST_F(FixtureServerTest, ChunkedRepliesArriveWholeAndKeepTheConnection)
{
    const std::string original = SampleText(5000);
    Reply plain = Reply::Text(original);
    plain.chunked = true;
    // Chunks of 7 bytes split 5000 bytes into 715 chunks, straining chunk framing.
    plain.chunkSize = 7;
    Reply zipped = plain;
    zipped.gzip = true;
    m_server.Route("*", "/plain", plain);
    m_server.Route("*", "/zipped", zipped);

    Client client(m_server);
    curl_easy_setopt(client.Handle(), CURLOPT_ACCEPT_ENCODING, "");
    // plain comes again last: a wrongly framed zipped reply would leave stray bytes that break
    // this third fetch on the same connection.
    for (const char *url :
         {"https://a.example.com/plain", "https://a.example.com/zipped", "https://a.example.com/plain"}) {
        const Result result = client.Fetch(url);
        EXPECT_EQ(result.code, CURLE_OK) << url;
        EXPECT_EQ(result.body, original) << url;
        EXPECT_TRUE(Contains(result.headers, "Transfer-Encoding: chunked\r\n"));
        EXPECT_FALSE(Contains(result.headers, "Content-Length"));
    }
    EXPECT_EQ(m_server.ConnectionCount(), 1);
}

TEST_F(FixtureServerTest, AnnouncedLengthCutsOrTruncatesTheBody)
{
    Reply shorter = Reply::Text("0123456789");
    shorter.announcedLength = 4;
    Reply longer = Reply::Text("0123456789");
    longer.announcedLength = 20;
    m_server.Route("*", "/shorter", shorter);
    m_server.Route("*", "/longer", longer);
    m_server.Route("*", "/next", Reply::Text("next"));
    Client client(m_server);

    const Result cut = client.Fetch("http://a.example.com/shorter");
    EXPECT_EQ(cut.code, CURLE_OK);
    // Only the announced 4 bytes may go out; if the rest were sent, the next fetch on this
    // connection would read "456789" as its reply.
    EXPECT_EQ(cut.body, "0123");
    EXPECT_EQ(client.Fetch("http://a.example.com/next").body, "next");
    EXPECT_EQ(m_server.ConnectionCount(), 1); // only the announced bytes went out

    const Result truncated = client.Fetch("https://a.example.com/longer");
    // Announcing 20 but sending 10 ends the connection early; curl reports a partial file yet
    // keeps the 10 bytes it got.
    EXPECT_EQ(truncated.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(truncated.body, "0123456789");
    EXPECT_TRUE(Contains(truncated.headers, "Content-Length: 20\r\n"));
}

TEST_F(FixtureServerTest, HeadGetsHeadersOnly)
{
    // Larger than curl reads at once, so stray body bytes would reach the next reply.
    const std::string photo = BinaryBytes(100000);
    m_server.Route("*", "/photo.jpg", Reply::Text(photo, "image/jpeg"));
    Client client(m_server);

    // NOBODY turns the request into HEAD.
    curl_easy_setopt(client.Handle(), CURLOPT_NOBODY, 1L);
    const Result head = client.Fetch("http://a.example.com/photo.jpg");
    EXPECT_EQ(head.code, CURLE_OK);
    EXPECT_TRUE(Contains(head.headers, "Content-Length: 100000\r\n"));
    EXPECT_TRUE(head.body.empty());

    // A body sent after the HEAD reply would corrupt this next reply.
    curl_easy_setopt(client.Handle(), CURLOPT_HTTPGET, 1L);
    const Result get = client.Fetch("http://a.example.com/photo.jpg");
    EXPECT_EQ(get.code, CURLE_OK);
    // EXPECT_TRUE on == avoids printing 100000 binary bytes if the check fails.
    EXPECT_TRUE(get.body == photo);
    EXPECT_EQ(m_server.ConnectionCount(), 1);
    EXPECT_EQ(m_server.Requests().front().method, "HEAD");
}

TEST_F(FixtureServerTest, PausesDelayTheReply)
{
    Reply delayed = Reply::Text("late");
    delayed.delayMs = 300;
    Reply paced = Reply::Text(SampleText(400));
    paced.chunkSize = 100;
    paced.chunkDelayMs = 100; // three pauses between four writes
    m_server.Route("*", "/delayed", delayed);
    m_server.Route("*", "/paced", paced);
    Client client(m_server);

    // Each pair holds a URL and the body it must deliver; both routes must take at least about 300
    // ms.
    for (const auto &[url, body] : {std::pair{"http://a.example.com/delayed", delayed.body},
                                    std::pair{"http://a.example.com/paced", paced.body}}) {
        const auto start = Clock::now();
        const Result result = client.Fetch(url);
        // 290 instead of 300 allows for clock granularity; for paced, three 100 ms pauses add up
        // to about 300 ms.
        EXPECT_GE(MsSince(start), 290) << url;
        EXPECT_EQ(result.body, body) << url;
    }
}

TEST_F(FixtureServerTest, StallMakesALowSpeedClientGiveUp)
{
    Reply stalled = Reply::Text(SampleText(100000));
    // Ten body bytes, then a 60 s pause, far longer than the test waits.
    stalled.stallAfterBytes = 10;
    stalled.stallMs = 60000;
    m_server.Route("*", "/stalled", stalled);
    Client client(m_server);
    // curl averages the speed over a few seconds; a limit above what the
    // first bytes give makes it give up after about one second.
    curl_easy_setopt(client.Handle(), CURLOPT_LOW_SPEED_LIMIT, 1000L);
    curl_easy_setopt(client.Handle(), CURLOPT_LOW_SPEED_TIME, 1L);

    const auto start = Clock::now();
    const Result result = client.Fetch("https://a.example.com/stalled");
    EXPECT_EQ(result.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(result.body, stalled.body.substr(0, 10));
    // Well under both the 30 s client timeout and the 60 s stall, so the low-speed limit is what
    // ended the transfer.
    EXPECT_LT(MsSince(start), 5000);
}

TEST(FixtureServerShutdown, DestructorReturnsPromptlyWhileRepliesWait)
{
    // Held by unique_ptr so reset() can destroy it while clients are still waiting on it.
    auto server = std::make_unique<FixtureServer>();
    Reply stalled = Reply::Text(SampleText(1000));
    stalled.stallAfterBytes = 0;
    stalled.stallMs = 60000;
    Reply delayed = Reply::Text("late");
    delayed.delayMs = 60000;
    server->Route("*", "/stalled", stalled);
    server->Route("*", "/delayed", delayed);
    server->Route("*", "/idle", Reply::Text("idle"));
    // Its kept-alive connection leaves a server thread blocked reading.
    Client idle(*server);
    ASSERT_EQ(idle.Fetch("https://a.example.com/idle").body, "idle");

    std::vector<Result> results(2);
    // Each thread owns its Client through a shared_ptr captured by value, and url is copied too,
    // so neither depends on this lambda's frame. results outlives the threads because both are
    // joined below.
    auto client = [&](int index, const std::string &url) {
        return std::thread([&results, index, url, client = std::make_shared<Client>(*server)] {
            results[index] = client->Fetch(url);
        });
    };
    std::thread stalling = client(0, "https://a.example.com/stalled");
    std::thread waiting = client(1, "http://a.example.com/delayed");
    // Three records (idle, stalled, delayed) show that both waiting replies are in progress before
    // the server is destroyed.
    ASSERT_TRUE(WaitFor([&] { return server->Requests().size() == 3; }));

    const auto start = Clock::now();
    // Destruction must not wait out the 60 s stall or the 60 s delay.
    server.reset();
    EXPECT_LT(MsSince(start), 2000);
    stalling.join();
    waiting.join();
    // stallAfterBytes 0 stalls right after the headers, so no body byte arrived; both clients fail
    // because the server went away.
    EXPECT_NE(results[0].code, CURLE_OK);
    EXPECT_TRUE(results[0].body.empty());
    EXPECT_NE(results[1].code, CURLE_OK);
}

TEST_F(FixtureServerTest, PostBodiesAreRecordedWhole)
{
    m_server.Route("*", "/upload", Reply::Text("stored"));
    const std::string payload = BinaryBytes(300000);

    Client client(m_server);
    // Makes the server send an interim 100 Continue, which the header callback records along with
    // the final headers.
    client.AddHeader("Expect: 100-continue");
    // The size is given explicitly because the binary payload contains zero bytes that would cut
    // short a length taken from strlen.
    curl_easy_setopt(client.Handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    curl_easy_setopt(client.Handle(), CURLOPT_POSTFIELDS, payload.data());
    const Result sized = client.Fetch("https://a.example.com/upload");
    EXPECT_EQ(sized.body, "stored");
    EXPECT_TRUE(Contains(sized.headers, "HTTP/1.1 100 Continue\r\n"));

    Client chunking(m_server);
    // With this header and no size given, curl sends the body in chunks pulled from the read
    // callback.
    chunking.AddHeader("Transfer-Encoding: chunked");
    size_t offset = 0;
    curl_easy_setopt(chunking.Handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(chunking.Handle(), CURLOPT_READDATA, &offset);
    curl_easy_setopt(
        chunking.Handle(), CURLOPT_READFUNCTION,
        +[](char *buffer, size_t size, size_t count, void *state) -> size_t {
            static const std::string data = BinaryBytes(70000);
            size_t &sent = *static_cast<size_t *>(state);
            const size_t piece = std::min({size * count, data.size() - sent, size_t(5000)});
            data.copy(buffer, piece, sent);
            sent += piece;
            return piece;
        });
    EXPECT_EQ(chunking.Fetch("http://a.example.com/upload").body, "stored");

    const std::vector<RecordedRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(payload.size()));
    EXPECT_TRUE(requests[0].body == payload);
    EXPECT_EQ(requests[1].Header("Transfer-Encoding"), "chunked");
    // BinaryBytes is deterministic, so a fresh call matches what the callback sent.
    EXPECT_TRUE(requests[1].body == BinaryBytes(70000));
}

TEST_F(FixtureServerTest, ConcurrentClientsAreAllServed)
{
    m_server.Route("*", "/page", [](const RecordedRequest &request) { return Reply::Text(request.query); });
    constexpr int kClients = 8;
    constexpr int kEach = 25;
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c, client = std::make_shared<Client>(m_server)] {
            for (int i = 0; i < kEach; ++i) {
                const std::string query = std::to_string(c) + "-" + std::to_string(i);
                if (client->Fetch("https://host" + std::to_string(c) + ".example.com/page?" + query).body
                    != query)
                    ++failures[c];
            }
        });
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(failures, std::vector<int>(kClients, 0));
    EXPECT_EQ(m_server.Requests().size(), size_t(kClients * kEach));
    // One connection and one handshake per client: each thread's 25 fetches reuse its own
    // kept-alive connection.
    EXPECT_EQ(m_server.ConnectionCount(), kClients);
    EXPECT_EQ(m_server.TlsHandshakeCount(), kClients);
}

} // namespace
