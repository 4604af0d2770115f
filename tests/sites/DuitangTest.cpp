// Duitang albums, Huaban boards and 51 albums against the loopback server
// that answers for the sites' real hosts: the list-fetch cases, the paging
// of the JSON interfaces and its pauses, the requests as sent, and the
// pictures each album lists.
#include "Duitang.h"
#include "SiteTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

constexpr int kSite18 = 18;
constexpr int kSite51 = 8;

constexpr char kDuitangHost[] = "www.duitang.com";
constexpr char kDuitangAlbumsPath[] = "/napi/album/list/by_user/";
constexpr char kDuitangBlogsPath[] = "/napi/blog/list/by_album/";
constexpr char kHuabanHost[] = "huaban.com";
constexpr char kHuabanApiHost[] = "api.huaban.com";
constexpr char kHuabanPinsPath[] = "/boards/12345/pins";
constexpr char k51Host[] = "home.51.com";

const QString kDuitangHelp = QStringLiteral(
    "没有找到堆糖用户，请输入堆糖用户主页或专辑的网址，例如：\r\n"
    "https://www.duitang.com/people/?user_id=12345678\r\n"
    "https://www.duitang.com/album/?id=12345678");
const QString kHuabanHelp = QStringLiteral(
    "请输入花瓣画板的网址（网址里要有/boards/），例如：\r\n"
    "https://huaban.com/boards/12345678/\r\n\r\n"
    "打开要下载的画板，复制浏览器地址栏里的网址即可");
const QString kSelectAll = QStringLiteral("select all");

Reply Failed()
{
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}


class DuitangHuaban51Test : public fixture::SiteTest {
protected:
    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    std::vector<std::string> Values(const std::string &path, const QString &key) const
    {
        std::vector<std::string> values;
        for (const RecordedRequest &request : server->RequestsTo(path))
            values.push_back(QueryValue(request, key));
        return values;
    }
};

// ---- Duitang ---------------------------------------------------------------

std::string DuitangUserPage(const std::string &userId)
{
    return "<html><body><div class=\"nav\"><a href=\"/people/?id=" + userId
           + "\">我的主页</a></div></body></html>";
}

std::string DuitangAlbumPage(const std::string &title, const std::string &count)
{
    return "<html><body><a class=\"owner\" href=\"/people/?id=777\">bob</a><h1 class=\"album-title\">"
           + title + "</h1><span class=\"count\">" + count + "张</span></body></html>";
}

// One album of the list interface, with its owner as the site nests it.
std::string DuitangAlbum(int id, const std::string &name, int count)
{
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","count":)"
           + std::to_string(count) + R"(,"covers":["https://c-ssl.duitang.com/uploads/)"
           + std::to_string(id) + R"(.jpg"],"user":{"id":777,"username":"bob"}})";
}

std::string DuitangAlbumsReply(const std::vector<std::string> &albums, int more)
{
    std::string list;
    for (const std::string &album : albums)
        list += (list.empty() ? "" : ",") + album;
    return R"({"status":1,"data":{"total":99,"more":)" + std::to_string(more)
           + R"(,"object_list":[)" + list + "]}}";
}

std::string DuitangBlog(const std::string &path, const std::string &msg)
{
    return R"({"photo":{"width":700,"path":")" + path + R"("},"msg":")" + msg
           + R"(","id":1,"sender":{"id":777}})";
}

std::string DuitangBlogsReply(const std::vector<std::string> &blogs, int more)
{
    std::string list;
    for (const std::string &blog : blogs)
        list += (list.empty() ? "" : ",") + blog;
    // A picture after "has_next" belongs to the site's suggestions, not the album.
    return R"({"status":1,"data":{"more":)" + std::to_string(more) + R"(,"object_list":[)" + list
           + R"(],"has_next":true,"recommend":[)"
           + DuitangBlog("https://c-ssl.duitang.com/uploads/other.jpg", "别的") + "]}}";
}

class DuitangTest : public DuitangHuaban51Test {
protected:
    // Serves album-list pages by start offset; later starts get "{}".
    void ServeAlbums(std::vector<std::string> pages)
    {
        server->Route(kDuitangHost, kDuitangAlbumsPath, [pages](const RecordedRequest &request) {
            const size_t page = std::stoul(QueryValue(request, "start")) / 10;
            return Reply::Text(page < pages.size() ? pages[page] : "{}", "application/json");
        });
    }

    void ServeBlogs(std::vector<std::string> pages)
    {
        server->Route(kDuitangHost, kDuitangBlogsPath, [pages](const RecordedRequest &request) {
            const size_t page = std::stoul(QueryValue(request, "start")) / 24;
            return Reply::Text(page < pages.size() ? pages[page] : "{}", "application/json");
        });
    }

    // The single album 98765 listed from its address.
    void ListSingleAlbum()
    {
        server->Route(kDuitangHost, "/album/", Reply::Text(DuitangAlbumPage("旅行", "36")));
        FetchList(QStringLiteral("https://www.duitang.com/album/?id=98765"), kSite18, -1);
        ASSERT_EQ(AlbumCount(), 1);
        server->ClearRequests();
        Pauses().clear();
    }
};

struct SingleAlbumCase {
    QString input;
    std::string query;
};

void PrintTo(const SingleAlbumCase &c, std::ostream *os)
{
    *os << c.input.toStdString();
}

class DuitangSingleAlbumTest : public DuitangTest, public ::testing::WithParamInterface<SingleAlbumCase> {};

TEST_P(DuitangSingleAlbumTest, ListsTheAlbumFromItsPageAndDownloadsAtOnce)
{
    Reply page = Reply::Text(DuitangAlbumPage("旅行", " 36"));
    page.gzip = true;
    server->Route(kDuitangHost, "/album/", page);
    ServeAlbums({DuitangAlbumsReply({DuitangAlbum(1, "别的", 1)}, 0)});

    FetchList(GetParam().input, kSite18, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, "旅行");
    EXPECT_EQ(Album(0).m_strUrl, "98765");
    EXPECT_EQ(Album(0).m_nPicCount, 36);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, "堆糖_777\\");
    EXPECT_EQ(engine->m_strParam2, "98765");
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
    EXPECT_TRUE(host.Messages().isEmpty());

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/album/");
    EXPECT_EQ(requests[0].query, GetParam().query);
    EXPECT_TRUE(requests[0].tls);
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
}

INSTANTIATE_TEST_SUITE_P(
    Duitang, DuitangSingleAlbumTest,
    ::testing::Values(SingleAlbumCase{"https://www.duitang.com/album/?id=98765", "id=98765"},
                      SingleAlbumCase{"https://www.duitang.com/album/?id=98765&spm=2.1#top", "id=98765&spm=2.1"}));

TEST_F(DuitangTest, ListsEveryAlbumPageOfTheUser)
{
    server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
    ServeAlbums({DuitangAlbumsReply({DuitangAlbum(11, "旅行", 36), DuitangAlbum(12, "美食", 8)}, 1),
                 DuitangAlbumsReply({DuitangAlbum(13, "", 5), DuitangAlbum(14, "猫", 2)}, 1),
                 // no album on the page: the list ends here
                 R"({"status":1,"data":{"more":1,"object_list":[]}})"});

    FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"旅行", "美食", "猫"}));
    EXPECT_EQ(Album(0).m_strUrl, "11");
    EXPECT_EQ(Album(0).m_nPicCount, 36);
    EXPECT_EQ(Album(0).m_strCoverUrl, "https://c-ssl.duitang.com/uploads/11.jpg");
    EXPECT_EQ(Album(2).m_strUrl, "14");
    EXPECT_EQ(Album(2).m_nPicCount, 2);
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, "堆糖_777\\");
    EXPECT_FALSE(host.Events().contains(kSelectAll));
    EXPECT_TRUE(host.Messages().isEmpty());
    EXPECT_EQ(Values(kDuitangAlbumsPath, "start"), (std::vector<std::string>{"0", "10", "20"}));
    EXPECT_EQ(Pauses(), (std::vector<int>{1500, 1500, 1500}));
    for (const RecordedRequest &request : server->RequestsTo(kDuitangAlbumsPath)) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kDuitangHost);
        EXPECT_EQ(Masked(request, {"start"}), "user_id=777&start=*&limit=10");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(request.Header("Referer"), "https://www.duitang.com/people/?user_id=777");
    }
}

TEST_F(DuitangTest, AnAlbumPageThatRepeatsItselfEndsTheList)
{
    server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
    // The interface ignores the start value and keeps sending the first page.
    const std::string page = DuitangAlbumsReply({DuitangAlbum(11, "旅行", 36)}, 1);
    ServeAlbums({page, page, page, page});

    FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"旅行"}));
    EXPECT_EQ(Values(kDuitangAlbumsPath, "start"), (std::vector<std::string>{"0", "10"}));
}

TEST_F(DuitangTest, AStopEndsTheAlbumListAfterTheAlbumInHand)
{
    server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
    const std::string page = DuitangAlbumsReply({DuitangAlbum(11, "一", 1), DuitangAlbum(12, "二", 1)}, 1);
    server->Route(kDuitangHost, kDuitangAlbumsPath, [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(page);
    });

    FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"一"}));
    EXPECT_EQ(server->RequestsTo(kDuitangAlbumsPath).size(), 1u);
}

TEST_F(DuitangTest, PagesThroughTheAlbumsPicturesWithTheStamp)
{
    ASSERT_NO_FATAL_FAILURE(ListSingleAlbum());
    ServeBlogs({DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.thumb.224_0.jpg", "一"),
                                   DuitangBlog("x.jpg", "too short to be an address"),
                                   DuitangBlog("https://c-ssl.duitang.com/uploads/b.thumb.700_0.jpg", "二")},
                                  1),
                DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/c.jpg", "三")}, 0)});
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    ListPhotos(0);

    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(JobUrls(),
              QStringList({"https://c-ssl.duitang.com/uploads/a.jpg", "https://c-ssl.duitang.com/uploads/b.jpg",
                           "https://c-ssl.duitang.com/uploads/c.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"一.jpg", "二.jpg", "三.jpg"}));
    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"", "", ""}));
    EXPECT_EQ(Pauses(), (std::vector<int>{2500, 2500}));

    const auto requests = server->RequestsTo(kDuitangBlogsPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Values(kDuitangBlogsPath, "start"), (std::vector<std::string>{"0", "24"}));
    std::vector<long long> stamps;
    for (const RecordedRequest &request : requests) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(Masked(request, {"start", "_"}),
                  "album_id=98765&limit=24&include_fields=top_comments%2Cis_root%2Csource_link%2Cbuyable"
                  "%2Croot_id%2Cstatus%2Clike_count%2Csender%2Creply_count&start=*&_=*");
        EXPECT_EQ(request.Header("Referer"), "https://www.duitang.com/album/?id=98765");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        const std::string stamp = QueryValue(request, "_");
        // The time in seconds, then a three-digit counter.
        ASSERT_GE(stamp.size(), 4u);
        const long long seconds = std::stoll(stamp.substr(0, stamp.size() - 3));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        stamps.push_back(std::stoll(stamp));
    }
    EXPECT_EQ(stamps[1], stamps[0] + 1);
}

struct DuitangPageCase {
    const char *name;
    std::string secondPage;
    int requests;
};

void PrintTo(const DuitangPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DuitangLastPageTest : public DuitangTest, public ::testing::WithParamInterface<DuitangPageCase> {};

// The first page always says there is more; what follows decides the end.
TEST_P(DuitangLastPageTest, EndsThePictureListing)
{
    ASSERT_NO_FATAL_FAILURE(ListSingleAlbum());
    const std::string first =
        DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.jpg", "一")}, 1);
    ServeBlogs({first, GetParam().secondPage, first, first});

    ListPhotos(0);

    EXPECT_EQ(JobUrls().value(0), "https://c-ssl.duitang.com/uploads/a.jpg");
    EXPECT_EQ(server->RequestsTo(kDuitangBlogsPath).size(), size_t(GetParam().requests));
    EXPECT_TRUE(host.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Duitang, DuitangLastPageTest,
    ::testing::Values(
        DuitangPageCase{"no more pages", DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/b.jpg", "二")}, 0), 2},
        DuitangPageCase{"empty reply", "", 2},
        // would otherwise be asked for again and again
        DuitangPageCase{"same page again", DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.jpg", "一")}, 1), 2},
        DuitangPageCase{"no pictures but more claimed", DuitangBlogsReply({}, 1), 2}));

struct BadInputCase {
    const char *name;
    QString input;
    Reply page;
    QStringList messages;
};

void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class Site18BadInputTest : public DuitangHuaban51Test, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(Site18BadInputTest, ListsNothingAndAsksNoInterface)
{
    server->Route(kDuitangHost, "/blog/", GetParam().page);

    FetchList(GetParam().input, kSite18, -1);

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), GetParam().messages);
    EXPECT_TRUE(server->RequestsTo(kDuitangAlbumsPath).empty());
    for (const RecordedRequest &request : server->Requests())
        EXPECT_EQ(request.path, "/blog/");
}

INSTANTIATE_TEST_SUITE_P(
    Site18, Site18BadInputTest,
    ::testing::Values(
        BadInputCase{"Duitang page without its user", "https://www.duitang.com/blog/?id=5",
                     Reply::Text("<html>nobody</html>"), {kDuitangHelp}},
        // the server failed: that is what is said, and no input help
        BadInputCase{"Duitang page fails", "https://www.duitang.com/blog/?id=5", Failed(),
                     {QStringLiteral("获取相册列表失败：HTTP 500: https://www.duitang.com/blog/")}},
        BadInputCase{"Huaban without a board", "https://huaban.com/user/bob/", Reply::Text(""), {kHuabanHelp}}));

// ---- Huaban ----------------------------------------------------------------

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

std::string PinsReply(const std::vector<int> &ids)
{
    std::string list;
    for (int id : ids)
        list += (list.empty() ? "" : ",") + Pin(id);
    return R"({"board":{"board_id":12345},"pins":[)" + list + "]}";
}

const std::string kGatewayTimeout =
    "<html><head><title>504 Gateway Time-out</title></head><body><h1>504 Gateway Time-out</h1></body></html>";

class HuabanTest : public DuitangHuaban51Test {
protected:
    // The board 12345 with the given pin count, listed from its address.
    void ListBoard(int pinCount)
    {
        server->Route(kHuabanHost, "/boards/12345/", Reply::Text(BoardPage(pinCount)));
        FetchList(QStringLiteral("https://huaban.com/boards/12345/"), kSite18, -1);
        ASSERT_EQ(AlbumCount(), 1);
        server->ClearRequests();
        Pauses().clear();
    }

    // Answers the pin-list requests in turn; the last answer repeats.
    void ServePins(std::vector<Reply> replies)
    {
        auto served = std::make_shared<std::atomic<size_t>>(0);
        server->Route(kHuabanApiHost, kHuabanPinsPath, [served, replies](const RecordedRequest &) {
            const size_t n = (*served)++;
            return replies[std::min(n, replies.size() - 1)];
        });
    }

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
    SetUrlCookie(QStringLiteral("https://huaban.com/"), QStringLiteral("store=1"));
    Reply page = Reply::Text(BoardPage(42));
    page.gzip = true;
    server->Route(kHuabanHost, "/boards/12345/", page);

    FetchList(QStringLiteral("https://huaban.com/boards/12345/?from=share"), kSite18, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, "猫咪");
    EXPECT_EQ(Album(0).m_strUrl, "https://huaban.com/12345/");
    EXPECT_EQ(Album(0).m_nPicCount, 42);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "bob\\");
    EXPECT_EQ(engine->m_strParam3, "https://huaban.com/");
    EXPECT_EQ(engine->m_strParam1, QString::fromStdString(BoardPage(42)));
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
    RecordingHost browser;
    browser.m_strBrowserCookies = QStringLiteral("sid=abc; uid=9");
    CGleanerEngine cookieEngine(browser, appDir.Path());
    cookieEngine.m_bReady = 1;
    server->Route(kHuabanHost, "/boards/12345/", Reply::Text(BoardPage(3)));

    ListHuabanBoard(cookieEngine, QStringLiteral("https://huaban.com/boards/12345/"));

    EXPECT_EQ(cookieEngine.m_pAlbums->Count(), 1);
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Cookie"), "sid=abc; uid=9");
}

TEST_F(HuabanTest, BoardPageWithoutItsNumberListsNothing)
{
    std::string page = BoardPage(3);
    page.replace(page.find("board_id"), 8, "board_no");
    server->Route(kHuabanHost, "/boards/12345/", Reply::Text(page));

    FetchList(QStringLiteral("https://huaban.com/boards/12345/"), kSite18, -1);

    EXPECT_EQ(AlbumCount(), 0);
}

TEST_F(HuabanTest, PagesByTheLastPinAndStopsAtThePinCount)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(4));
    Reply first = Reply::Text(PinsReply({105, 104, 104}), "application/json");
    first.gzip = true;
    // The interface would give more than the board's pin count.
    ServePins({first, Reply::Text(PinsReply({103, 102, 101})), Reply::Text(PinsReply({100}))});

    ListPhotos(0);

    EXPECT_EQ(JobUrls(),
              QStringList({"https://hbimg.huaban.com/key105", "https://hbimg.huaban.com/key104",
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
    EXPECT_EQ(engine->m_strParam2, "104");
}

TEST_F(HuabanTest, APageWithoutPinsEndsTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    ServePins({Reply::Text(PinsReply({105})), Reply::Text(R"({"pins":[]})")});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20&max=105"}));
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
}

struct FailureCase {
    const char *name;
    Reply reply;
    std::vector<int> pauses; // a failed fetch first waits its own retry second
};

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
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20", "limit=20"}));
    EXPECT_EQ(Pauses(), GetParam().pauses);
    EXPECT_TRUE(host.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Huaban, HuabanFailureTest,
    ::testing::Values(FailureCase{"server error", Failed(), {1000, 6000, 1000, 6000, 1000, 6000}},
                      FailureCase{"empty reply", Reply::Text(""), {1000, 6000, 1000, 6000, 1000, 6000}},
                      FailureCase{"gateway time-out", Reply::Text(kGatewayTimeout), {6000, 6000, 6000}}));

TEST_F(HuabanTest, ASuccessStartsTheFailureCountAgain)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    const Reply timeout = Reply::Text(kGatewayTimeout);
    ServePins({timeout, timeout, Reply::Text(PinsReply({105, 104})), timeout, timeout, timeout,
               Reply::Text(PinsReply({103}))});

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 2);
    EXPECT_EQ(PinQueries(), (std::vector<std::string>{"limit=20", "limit=20", "limit=20", "limit=20&max=104",
                                                      "limit=20&max=104", "limit=20&max=104"}));
    EXPECT_EQ(Pauses(), (std::vector<int>{6000, 6000, 2000, 6000, 6000, 6000}));
}

TEST_F(HuabanTest, AStopEndsTheListingAfterThePin)
{
    ASSERT_NO_FATAL_FAILURE(ListBoard(50));
    server->Route(kHuabanApiHost, kHuabanPinsPath, [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(PinsReply({105, 104}));
    });

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->RequestsTo(kHuabanPinsPath).size(), 1u);
}

// ---- 51 --------------------------------------------------------------------

std::string AlbumItem(const std::string &cover, const std::string &href, const std::string &name,
                      const std::string &count)
{
    return "<li><div class=\"pic\"><a href=\"" + href + "\"><img src=\"" + cover
           + "\" /></a></div><div class=\"tit\"><a href=\"" + href + "\">" + name + "</a><span>(共" + count
           + "张)</span></div></li>";
}

std::string AlbumListPage(const std::string &items)
{
    return "<html><body><div class=\"head\"><div class=\"pic\"><img src=\"http://img.51.com/avatar.jpg\">"
           "<a href=\"/alice\">alice</a></div></div><div class=\"p_main\"><ul>"
           + items + "</ul></div></body></html>";
}

std::string PhotoPage(const std::string &firstId)
{
    return "<html><body><a href=\"/alice/photo/item/1.htm\">封面</a><ul class=\"photo_item_list\"><li><a "
           "href=\"http://home.51.com/alice/photo/item/"
           + firstId + ".htm\"><img src=\"s.jpg\"></a></li></ul></body></html>";
}

std::string Row(const std::string &id, const std::string &name, const std::string &big)
{
    return R"({"photo_id":")" + id + R"(","photo_name":")" + name + R"(","big_photo":")" + big + R"("})";
}

class Site51Test : public DuitangHuaban51Test {
protected:
    void ServeAlbumList()
    {
        server->Route(k51Host, "/alice/photo",
                      Reply::Text(AlbumListPage(AlbumItem("http://img.51.com/c1.jpg", "/alice/photo/album/1", "春游", "12")
                                                + AlbumItem("http://img.51.com/c2.jpg", "/alice/photo/album/2", "", "3")
                                                + AlbumItem("http://img.51.com/c3.jpg", "alice/photo/album/3", "家人", "7"))));
    }

    void ListAlbums()
    {
        ServeAlbumList();
        FetchList(QStringLiteral("http://home.51.com/alice"), kSite51, -1);
        ASSERT_EQ(AlbumCount(), 2);
        server->ClearRequests();
        Pauses().clear();
    }
};

struct Input51Case {
    QString input;
};

void PrintTo(const Input51Case &c, std::ostream *os)
{
    *os << c.input.toStdString();
}

class Site51InputTest : public Site51Test, public ::testing::WithParamInterface<Input51Case> {};

TEST_P(Site51InputTest, ListsTheUsersNamedAlbums)
{
    ServeAlbumList();

    FetchList(GetParam().input, kSite51, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"春游", "家人"}));
    ASSERT_EQ(AlbumCount(), 2);
    EXPECT_EQ(Album(0).m_strUrl, "/alice/photo/album/1");
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img.51.com/c1.jpg");
    EXPECT_EQ(Album(0).m_nPicCount, 12);
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(Album(1).m_strUrl, "alice/photo/album/3");
    EXPECT_EQ(Album(1).m_nPicCount, 7);
    EXPECT_EQ(engine->m_strParam1, "alice");
    EXPECT_EQ(engine->m_strSaveSubDir, "alice\\");
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_FALSE(host.Events().contains(kSelectAll));

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].tls);
    EXPECT_EQ(requests[0].target, "/alice/photo");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
}

INSTANTIATE_TEST_SUITE_P(Site51, Site51InputTest,
                         ::testing::Values(Input51Case{"http://home.51.com/alice"},
                                           Input51Case{"http://home.51.com/alice/photo/album/9"},
                                           Input51Case{"https://home.51.com/alice/photo"}));

TEST_F(Site51Test, ABusyPageIsAskedForAgainTenSecondsLater)
{
    int served = 0;
    const std::string busy = TextToGbk(QStringLiteral("<html><body>系统繁忙，请稍候再试</body></html>")).toStdString();
    const std::string list = AlbumListPage(AlbumItem("http://img.51.com/c1.jpg", "/alice/photo/album/1", "春游", "12"));
    server->Route(k51Host, "/alice/photo", [&](const RecordedRequest &) {
        return ++served == 1 ? Reply::Text(busy, "text/html; charset=GBK") : Reply::Text(list);
    });

    FetchList(QStringLiteral("http://home.51.com/alice"), kSite51, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"春游"}));
    EXPECT_EQ(server->RequestsTo("/alice/photo").size(), 2u);
    EXPECT_EQ(Pauses(), std::vector<int>{10000});
}

TEST_F(Site51Test, ListsThePicturesOfTheDataView)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    // The factory rule numbers 51's pictures; named by description, the
    // names show what each picture was listed with.
    engine->m_settings.m_rules[kSite51].m_nNameSource = 0;
    server->Route(k51Host, "//alice/photo/album/1", Reply::Text(PhotoPage("5551")));
    server->Route(k51Host, "/alice/photo/getdataview/",
                  Reply::Text(R"({"total":3,"rows":[)" + Row("5551", R"(\u6625\u6e38)", R"(http:\/\/img.51.com\/b\/1.jpg)")
                                  + "," + Row("5552", "x", R"(\/\/img.51.com\/b\/2.jpg)") + ","
                                  + Row("5553", "y", "") + "]}",
                              "application/json"));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img.51.com/b/1.jpg", "http://img.51.com/b/2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"春游.jpg", "x.jpg"}));
    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"Referer: http://home.51.com/alice/photo/album/1",
                                                       "Referer: http://home.51.com/alice/photo/album/1"}));
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "//alice/photo/album/1");
    EXPECT_EQ(requests[1].target, "/alice/photo/getdataview/?id=5551");
    for (const RecordedRequest &request : requests) {
        EXPECT_FALSE(request.tls);
        EXPECT_EQ(request.host, k51Host);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(Site51Test, AnAlbumLinkWithoutLeadingSlashNeedsNoFix)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    server->Route(k51Host, "/alice/photo/album/3", Reply::Text(PhotoPage("7001")));
    server->Route(k51Host, "/alice/photo/getdataview/",
                  Reply::Text(R"({"rows":[)" + Row("7001", "z", "http://img.51.com/b/3.jpg") + "]}"));

    ListPhotos(1);

    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"Referer: http://home.51.com/alice/photo/album/3"}));
    EXPECT_EQ(QueryValue(server->RequestsTo("/alice/photo/getdataview/").at(0), "id"), "7001");
}

TEST_F(Site51Test, ABusyDataViewIsShownToTheUser)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    server->Route(k51Host, "//alice/photo/album/1", Reply::Text(PhotoPage("5551")));
    const std::string busy = R"({"total":0,"rows":[],"msg":"请稍候再试"})";
    server->Route(k51Host, "/alice/photo/getdataview/", Reply::Text(busy, "application/json; charset=utf-8"));

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(host.Messages(), QStringList({QString::fromStdString(busy)}));
}

struct NoPicture51Case {
    const char *name;
    Reply albumPage;
    std::string dataView;
    size_t requests;
};

void PrintTo(const NoPicture51Case &c, std::ostream *os)
{
    *os << c.name;
}

class Site51NoPictureTest : public Site51Test, public ::testing::WithParamInterface<NoPicture51Case> {};

TEST_P(Site51NoPictureTest, ListsNothingQuietly)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    server->Route(k51Host, "//alice/photo/album/1", GetParam().albumPage);
    server->Route(k51Host, "/alice/photo/getdataview/", Reply::Text(GetParam().dataView));

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->Requests().size(), GetParam().requests);
    EXPECT_TRUE(host.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Site51, Site51NoPictureTest,
    ::testing::Values(NoPicture51Case{"album page fails", Failed(), R"({"rows":[]})", 3},
                      NoPicture51Case{"no photo list on the page", Reply::Text("<html><body>相册已删除</body></html>"),
                                      R"({"rows":[]})", 1},
                      NoPicture51Case{"data view without rows", Reply::Text(PhotoPage("5551")), R"({"error":1})", 2},
                      NoPicture51Case{"data view empty", Reply::Text(PhotoPage("5551")), "", 4},
                      NoPicture51Case{"busy text at the very start", Reply::Text(PhotoPage("5551")), R"({"rows":请稍候再试})",
                                      2}));

} // namespace
