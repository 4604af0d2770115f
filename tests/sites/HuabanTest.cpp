// Huaban boards against the loopback server that answers for the site's
// real hosts: the board from its page, its pins page after page by the last
// pin, the failures the listing rides out, and the requests as sent.
#include "Huaban.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Site number passed to FetchList for every Huaban listing in this file.
constexpr int kSite18 = 18;

constexpr char kHuabanHost[] = "huaban.com";
constexpr char kHuabanApiHost[] = "api.huaban.com";
// Pin-list path on the API host; PinQueries and the request checks filter the recorded requests by
// it.
constexpr char kHuabanPinsPath[] = "/boards/12345/pins";

// Event text the tests expect the host to have seen once a board has been listed.
const QString kSelectAll = QStringLiteral("select all");

// A 500 reply with an empty body. It is one of the three failure cases, beside an empty 200 reply
// and the gateway time-out page.
Reply Failed()
{
    // Built from Reply::Text so that only the status and reason differ from the empty-reply case.
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

std::string BoardPage(int pinCount)
{
    return "<html><head><title>猫咪 - 花瓣网</title></head><body><script>app.page[\"$url\"] = \"/boards/12345/\";"
           "app.page[\"board\"] = {\"board_id\":12345, \"user_id\":9, \"title\":\"猫咪\", \"description\":\"\", "
           "\"pin_count\":"
           + std::to_string(pinCount)
           + ", \"user\":{\"user_id\":9, \"username\":\"bob\"}, \"pins\":[]};</script></body></html>";
}

std::string Pin(int id)
{
    const std::string n = std::to_string(id);
    return R"({"pin_id":)" + n + R"(,"user_id":9,"board_id":12345,"file":{"farm":"farm1","key":"key)" + n
           + R"(","bucket":"hbimg","type":"image/jpeg"},"raw_text":"猫)" + n + R"("})";
}

// Pin-list reply with the pins in the order given, so a test controls which pin ends the page and
// becomes the next cursor.
std::string PinsReply(const std::vector<int> &ids)
{
    std::string list;
    // The first pin gets no comma because the list is still empty when it is added.
    for (int id : ids)
        list += (list.empty() ? "" : ",") + Pin(id);
    return R"({"board":{"board_id":12345},"pins":[)" + list + "]}";
}

// An HTML gateway page served with status 200. The failure cases expect it to give only 6000 ms
// waits, unlike a 500 or an empty reply.
const std::string kGatewayTimeout =
    "<html><head><title>504 Gateway Time-out</title></head><body><h1>504 Gateway Time-out</h1></body></html>";

class HuabanTest : public fixture::SiteTest {
protected:
    // The board 12345 with the given pin count, listed from its address.
    void ListBoard(int pinCount)
    {
        // Routes only the board page, so the album comes from this page alone.
        server->Route(kHuabanHost, "/boards/12345/", Reply::Text(BoardPage(pinCount)));
        FetchList(QStringLiteral("https://huaban.com/boards/12345/"), kSite18, -1);
        // ASSERT inside a helper only returns from the helper, so callers wrap ListBoard in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_EQ(AlbumCount(), 1);
        // Clears the board-page request and its pauses, so the listing tests see only pin-list
        // traffic.
        server->ClearRequests();
        Pauses().clear();
    }

    // Answers the pin-list requests in turn; the last answer repeats.
    void ServePins(std::vector<Reply> replies)
    {
        // Shared so that every copy of the handler counts the same requests, and atomic so the
        // count holds on whatever thread the handler runs.
        auto served = std::make_shared<std::atomic<size_t>>(0);
        server->Route(kHuabanApiHost, kHuabanPinsPath, [served, replies](const RecordedRequest &) {
            const size_t n = (*served)++;
            // The index is clamped to the last reply. With three replies, the fourth and every
            // later request get replies[2]. Every caller passes at least one reply.
            return replies[std::min(n, replies.size() - 1)];
        });
    }

    // The engine's Huaban state, read by the tests for the site root, the stored board page and
    // the cursor.
    HuabanState &State() { return SiteContext(*engine).Family<HuabanState>(); }

    // Query strings of the pin-list requests in the order sent, for example {"limit=20",
    // "limit=20&max=104"}.
    std::vector<std::string> PinQueries() const
    {
        std::vector<std::string> queries;
        for (const RecordedRequest &request : server->RequestsTo(kHuabanPinsPath))
            queries.push_back(request.query);
        return queries;
    }
};

TEST_F(HuabanTest, ListsTheBoardAndDownloadsAtOnce)
{
    // A stored cookie for the site root. The fixture host has no browser cookies, so this is the
    // cookie expected on the request.
    SetUrlCookie(QStringLiteral("https://huaban.com/"), QStringLiteral("store=1"));
    Reply page = Reply::Text(BoardPage(42));
    // A gzipped page, since the request offers gzip; the parsed fields show it was inflated.
    page.gzip = true;
    server->Route(kHuabanHost, "/boards/12345/", page);

    // The ?from=share suffix must not reach the request target or the album address.
    FetchList(QStringLiteral("https://huaban.com/boards/12345/?from=share"), kSite18, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, "猫咪");
    // The album address is the site root plus the board id, not the board page path that was
    // fetched.
    EXPECT_EQ(Album(0).m_strUrl, "https://huaban.com/12345/");
    EXPECT_EQ(Album(0).m_nPicCount, 42);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "bob\\");
    EXPECT_EQ(State().m_strSiteRoot, "https://huaban.com/");
    // The page as fetched is kept in the state for the later pin listing.
    EXPECT_EQ(State().m_strBoardPage, QString::fromStdString(BoardPage(42)));
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    EXPECT_TRUE(host.Messages().isEmpty());

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
    EXPECT_EQ(requests[0].target, "/boards/12345/");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
    // The terminal host has no browser: the engine's own cookies go out.
    EXPECT_EQ(requests[0].Header("Cookie"), "store=1");
}

TEST_F(HuabanTest, TheBrowsersCookiesReplaceTheStoredOnes)
{
    SetUrlCookie(QStringLiteral("https://huaban.com/"), QStringLiteral("store=1"));
    // A second host with browser cookies, and a second engine on it, so the stored store=1 cookie
    // can be seen to lose.
    RecordingHost browser;
    browser.m_strBrowserCookies = QStringLiteral("sid=abc; uid=9");
    CGleanerEngine cookieEngine(browser, appDir.Path());
    cookieEngine.m_bReady = 1;
    server->Route(kHuabanHost, "/boards/12345/", Reply::Text(BoardPage(3)));

    SiteContext site(cookieEngine);
    // Calls the board lister directly through a SiteContext on the second engine instead of going
    // through FetchList.
    ListHuabanBoard(site, QStringLiteral("https://huaban.com/boards/12345/"));

    EXPECT_EQ(cookieEngine.m_pAlbums->Count(), 1);
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Cookie"), "sid=abc; uid=9");
}

TEST_F(HuabanTest, BoardPageWithoutItsNumberListsNothing)
{
    std::string page = BoardPage(3);
    // find returns the first "board_id", the one in the board object, and 8 is its length. The
    // page then has no board number and gives no album.
    page.replace(page.find("board_id"), 8, "board_no");
    server->Route(kHuabanHost, "/boards/12345/", Reply::Text(page));

    FetchList(QStringLiteral("https://huaban.com/boards/12345/"), kSite18, -1);

    EXPECT_EQ(AlbumCount(), 0);
}

TEST_F(HuabanTest, PagesByTheLastPinAndStopsAtThePinCount)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(4));
    // The first page repeats pin 104 and is gzipped JSON. The job lists 104 once, and the page's
    // last pin, 104, becomes the next max.
    Reply first = Reply::Text(PinsReply({105, 104, 104}), "application/json");
    first.gzip = true;
    // The interface would give more than the board's pin count.
    ServePins({first, Reply::Text(PinsReply({103, 102, 101})), Reply::Text(PinsReply({100}))});

    // With a pin count of 4, the listing stops after 102 on the second page. The third reply is
    // never asked for, and one 2000 ms pause falls between the two pages.
    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://hbimg.huaban.com/key105", "https://hbimg.huaban.com/key104",
                                      "https://hbimg.huaban.com/key103", "https://hbimg.huaban.com/key102"}));
    EXPECT_EQ(JobNames(), QStringList({"猫105.jpg", "猫104.jpg", "猫103.jpg", "猫102.jpg"}));
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20&max=104"}));
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
    for (const RecordedRequest &request : server->RequestsTo(kHuabanPinsPath)) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kHuabanApiHost);
        EXPECT_EQ(request.Header("Referer"), "https://huaban.com/12345/");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
}

TEST_F(HuabanTest, AFullJobAsksForNoPins)
{
    // A pin count of 0 leaves the job empty, yet one pin-list request still goes out.
    ASSERT_NO_FATAL_FAILURE(ListBoard(0));
    ServePins({Reply::Text(PinsReply({105}))});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->RequestsTo(kHuabanPinsPath).size(), 1u);
}

TEST_F(HuabanTest, ACursorThatDoesNotMoveEndsTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    // From the second page on the interface answers with the last pin again.
    ServePins({Reply::Text(PinsReply({105, 104})), Reply::Text(PinsReply({104}))});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 2);
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20&max=104"}));
    EXPECT_EQ(State().m_strCursor, "104");
}

// The interface answers every cursor with the first page: its pins are
// listed once, and it is asked for twice.
TEST_F(HuabanTest, APageRepeatedForEverEndsTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    // Every request gets the same reply. The second request uses max=104, the repeated page adds
    // no jobs, and no third request follows.
    ServePins({Reply::Text(PinsReply({105, 104}))});

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://hbimg.huaban.com/key105", "https://hbimg.huaban.com/key104"}));
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20&max=104"}));
}

TEST_F(HuabanTest, APageWithoutPinsEndsTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    // The empty second page ends the listing. Its query carries max=105 because 105 was the only,
    // and so the last, pin of the first page.
    ServePins({Reply::Text(PinsReply({105})), Reply::Text(R"({"pins":[]})")});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20&max=105"}));
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
}

// One failure case. The name is printed by PrintTo, the reply answers every pin-list request, and
// the expected pauses are listed in order.
struct FailureCase {
    const char *name;
    Reply reply;
    std::vector<int> pauses; // a failed fetch first waits its own retry second
};

// Gives gtest the case name to print instead of the raw bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class HuabanFailureTest : public HuabanTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HuabanFailureTest, ThreeFailuresInARowEndTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    ServePins({GetParam().reply});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    // All three queries are limit=20 because a failed page never moves the cursor.
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20", "limit=20"}));
    EXPECT_EQ(Pauses(), GetParam().pauses);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// For a 500 or an empty reply, each failure waits 1000 then 6000 ms, giving six pauses for three
// failures. For the gateway page, each failure waits 6000 ms only, giving three.
INSTANTIATE_TEST_SUITE_P(
    Huaban, HuabanFailureTest,
    ::testing::Values(FailureCase{"server error", Failed(), {1000, 6000, 1000, 6000, 1000, 6000}},
                      FailureCase{"empty reply", Reply::Text(""), {1000, 6000, 1000, 6000, 1000, 6000}},
                      FailureCase{"gateway time-out", Reply::Text(kGatewayTimeout), {6000, 6000, 6000}}));

TEST_F(HuabanTest, ASuccessStartsTheFailureCountAgain)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    const Reply timeout = Reply::Text(kGatewayTimeout);
    // Two time-outs, a good page, then three time-outs end the listing, so the seventh reply is
    // never served. Had the count not restarted, the first time-out after the good page would have
    // been the third failure.
    ServePins({timeout, timeout, Reply::Text(PinsReply({105, 104})), timeout, timeout, timeout,
               Reply::Text(PinsReply({103}))});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 2);
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20", "limit=20", "limit=20&max=104",
                                                      "limit=20&max=104", "limit=20&max=104"}));
    // 6000 ms for each time-out, and 2000 ms after the good page before the next page.
    EXPECT_EQ(Pauses(), (std::vector<int>{6000, 6000, 2000, 6000, 6000, 6000}));
}

TEST_F(HuabanTest, AStopEndsTheListingAfterThePin)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    // The handler sets the stop while the first page is being answered, through the fixture engine
    // captured by reference.
    server->Route(kHuabanApiHost, kHuabanPinsPath, [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(PinsReply({105, 104}));
    });

    ListPhotos(0);

    // Only the first of the page's two pins is listed, and no second page is asked for.
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->RequestsTo(kHuabanPinsPath).size(), 1u);
}
} // namespace
