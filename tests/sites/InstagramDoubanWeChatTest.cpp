// Instagram users, Douban albums and film photos, and WeChat-business shops
// against the loopback server that answers for the sites' real hosts: the
// list-fetch cases, the paging of each source with its pauses, the requests
// as sent, the pictures each album lists and the description files.
#include "InstagramDoubanWeChat.h"
#include "SiteTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Site numbers passed to FetchList and AddListedAlbum for the three families.
constexpr int kSiteInstagram = 5;
constexpr int kSiteDouban = 10;
constexpr int kSiteWeChat = 17;

constexpr char kInstagramHost[] = "www.instagram.com";
constexpr char kGraphqlPath[] = "/graphql/query/";
constexpr char kDoubanHost[] = "www.douban.com";
constexpr char kDoubanFilmHost[] = "movie.douban.com";
constexpr char kWeChatHost[] = "www.szwego.com";
// Path of the shop's post listing; Stamps and the request checks filter the recorded requests by
// it.
constexpr char kWeChatPostsPath[] = "/album/personal/all";

const QString kSelectAll = QStringLiteral("select all");
// Phase text expected when a list fetch ends with no album.
const QString kNoneFound = QStringLiteral("获取相册列表完成，共0个");
// A shop address with the shop id A1b2 after shop_detail/. The tests expect A1b2 as the save
// folder, and the Referer without the # part.
const QString kWeChatShop = QStringLiteral("https://www.szwego.com/static/index.html?t=1#/shop_detail/A1b2/");

class InstagramDoubanWeChatTest : public fixture::SiteTest {
protected:
    // Returns empty when the file cannot be opened, so a description that was never written
    // compares equal to an empty QByteArray.
    QByteArray FileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// ---- Instagram ---------------------------------------------------------------

std::string UserPage(const std::string &profileId)
{
    // User page whose profile_id is expected in m_strParam3, in the X-IG-App-ID header and as the
    // id in the query variables.
    return R"(<html><script>window._sharedData = {"config":{"viewer":null},)"
           R"("entry_data":{"ProfilePage":[{"logging_page_id":"profilePage_)"
           + profileId + R"(","profile_id":")" + profileId + R"("}]}};</script></html>)";
}

std::string ImageNode(const std::string &id, const std::string &url)
{
    return R"({"node":{"__typename":"GraphImage","id":")" + id + R"(","display_url":")" + url + R"("}})";
}

std::string VideoNode(const std::string &id, const std::string &url)
{
    // The display_url is a still; the video_url is expected as the job, named with the id and
    // .mp4.
    return R"({"node":{"__typename":"GraphVideo","id":")" + id
           + R"(","display_url":"https://scontent.cdninstagram.com/still.jpg","video_url":")" + url + R"("}})";
}

std::string PostsReply(const std::string &cursor, const std::vector<std::string> &nodes)
{
    std::string list;
    for (const std::string &node : nodes)
        list += (list.empty() ? "" : ",") + node;
    // has_next_page is always true, so only the cursor ends a listing. An empty end_cursor stops
    // it, as does one that does not move.
    return R"({"data":{"user":{"edge_owner_to_timeline_media":{"count":99,"page_info":{"has_next_page":true,"end_cursor":")"
           + cursor + R"("},"edges":[)" + list + "]}}},\"status\":\"ok\"}";
}

class InstagramTest : public InstagramDoubanWeChatTest {
protected:
    // Serves the posts pages by their "after" cursor.
    void ServePosts(std::map<std::string, std::string> pages)
    {
        server->Route(kInstagramHost, kGraphqlPath, [pages](const RecordedRequest &request) {
            // Reads the "after" cursor out of the variables parameter. An unknown cursor gets an
            // empty body.
            QString variables = QString::fromStdString(QueryValue(request, "variables"));
            const std::string after = ExtractBetween(variables, "\"after\":\"", "\"").toStdString();
            const auto page = pages.find(after);
            return Reply::Text(page == pages.end() ? "" : page->second, "application/json");
        });
    }
};

TEST_F(InstagramTest, UserPageBecomesOneAlbumWhosePostsArePagedByCursor)
{
    host.m_strBrowserCookies = QStringLiteral("sessionid=s1; csrftoken=t2");
    server->Route(kInstagramHost, "/alice", Reply::Text(UserPage("4321")));
    const std::string a = "https://scontent.cdninstagram.com/a.jpg?x=1\\u0026y=2";
    const std::string b = "https://scontent.cdninstagram.com/b.jpg";
    ServePosts({{"", PostsReply("QVF1", {ImageNode("11", a), ImageNode("12", a),
                                         VideoNode("13", "https://video.cdninstagram.com/v.mp4"),
                                           ImageNode("14", a)})},
                {"QVF1", PostsReply("", {ImageNode("15", b)})}});

    // The ?hl=zh-cn query and the trailing slash are dropped from the album address, and the
    // picture count is -1.
    FetchList(QStringLiteral("https://www.instagram.com/alice/?hl=zh-cn"), kSiteInstagram, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"alice", "https://www.instagram.com/alice", "", -1}}));
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strParam1, "https://www.instagram");
    EXPECT_EQ(engine->m_strParam2, "alice");
    EXPECT_EQ(engine->m_strParam3, "4321");
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    ASSERT_EQ(server->RequestsTo("/alice").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/alice")[0].tls);
    // Cookies come from the host's browser cookie string.
    EXPECT_EQ(server->RequestsTo("/alice")[0].Header("Cookie"), "sessionid=s1; csrftoken=t2");

    ListPhotos(0);

    // The second node repeats the first address; the fourth comes back to it
    // after a different one and is listed again.
    const QString aPlain = QStringLiteral("https://scontent.cdninstagram.com/a.jpg?x=1&y=2");
    // Four jobs from five nodes: only node 12, which repeats the address just before it, is left
    // out.
    EXPECT_EQ(JobUrls(), QStringList({aPlain, "https://video.cdninstagram.com/v.mp4", aPlain,
                                      "https://scontent.cdninstagram.com/b.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"11.jpg", "13.mp4", "14.jpg", "15.jpg"}));
    // One 3000 ms pause per posts page.
    EXPECT_EQ(Pauses(), (std::vector<int>{3000, 3000}));

    const std::vector<RecordedRequest> pages = server->RequestsTo(kGraphqlPath);
    ASSERT_EQ(pages.size(), 2u);
    // The variables go out unescaped, as the site's own pages send them.
    EXPECT_EQ(pages[0].target,
              R"(/graphql/query/?doc_id=17991233890457762&variables={"id":"4321","after":"","first":12})");
    EXPECT_EQ(QueryValue(pages[1], "variables"), R"({"id":"4321","after":"QVF1","first":12})");
    for (const RecordedRequest &request : pages) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kInstagramHost);
        EXPECT_EQ(request.Header("X-IG-App-ID"), "4321");
        EXPECT_EQ(request.Header("Referer"), "https://www.instagram.com/alice");
        EXPECT_EQ(request.Header("Accept-Language"), "zh-CN,zh;q=0.8");
        EXPECT_EQ(request.Header("User-Agent"), "Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) "
                                                "Chrome/30.0.1599.101 Safari/537.36");
        EXPECT_EQ(request.Header("Cookie"), "sessionid=s1; csrftoken=t2");
    }
}

TEST_F(InstagramTest, PageWithoutProfileIdStillGivesTheAlbumAndAsksWithAnEmptyId)
{
    // A page without profile data still yields the album named from the path, and #top is dropped.
    server->Route(kInstagramHost, "/bob", Reply::Text("<html><title>bob</title></html>"));
    ServePosts({{"", PostsReply("", {ImageNode("21", "https://scontent.cdninstagram.com/c.jpg")})}});

    FetchList(QStringLiteral("https://www.instagram.com/bob#top"), kSiteInstagram, -1);
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"bob", "https://www.instagram.com/bob", "", -1}}));
    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://scontent.cdninstagram.com/c.jpg"}));
    const std::vector<RecordedRequest> pages = server->RequestsTo(kGraphqlPath);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(QueryValue(pages[0], "variables"), R"({"id":"","after":"","first":12})");
    // With no profile id the header goes out empty, and the fixture host's empty cookie string
    // sends no Cookie header.
    EXPECT_EQ(pages[0].Header("X-IG-App-ID"), "");
    EXPECT_FALSE(pages[0].HasHeader("Cookie"));
    EXPECT_EQ(Pauses(), std::vector<int>{3000});
}

TEST_F(InstagramTest, CursorThatDoesNotMoveEndsTheListing)
{
    // Without a list fetch the profile id is set by hand, and the album is added directly.
    engine->m_strParam3 = QStringLiteral("9");
    const int album = AddListedAlbum(kSiteInstagram, 0, "carol", "https://www.instagram.com/carol");
    // The second page returns the cursor it was asked with. The listing stops after two requests
    // instead of asking for SAME again.
    ServePosts({{"", PostsReply("SAME", {ImageNode("1", "https://scontent.cdninstagram.com/1.jpg")})},
                {"SAME", PostsReply("SAME", {ImageNode("2", "https://scontent.cdninstagram.com/2.jpg")})}});

    ListPhotos(album);

    EXPECT_EQ(JobUrls().size(), 2);
    EXPECT_EQ(server->RequestsTo(kGraphqlPath).size(), 2u);
}

TEST_F(InstagramTest, InstagramAddressUnderTheWeChatSiteListsAsInstagram)
{
    server->Route(kInstagramHost, "/dora", Reply::Text(UserPage("77")));
    ServePosts({{"", PostsReply("", {ImageNode("31", "https://scontent.cdninstagram.com/d.jpg")})}});

    // An Instagram address under the WeChat site number is listed by the Instagram path, with sub
    // type 0.
    FetchList(QStringLiteral("https://www.instagram.com/dora/"), kSiteWeChat, -1);
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"dora", "https://www.instagram.com/dora", "", -1}}));
    EXPECT_EQ(engine->m_nSubType, 0);
    // No shop page was loaded, so no browser was asked for.
    EXPECT_TRUE(host.Messages().isEmpty());

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://scontent.cdninstagram.com/d.jpg"}));
    ASSERT_EQ(server->RequestsTo(kGraphqlPath).size(), 1u);
    EXPECT_EQ(server->RequestsTo(kGraphqlPath)[0].Header("X-IG-App-ID"), "77");
}

TEST_F(InstagramTest, InputWithoutAUserListsNothing)
{
    // Another host, and the site with no user path with and without a slash. None of them makes a
    // request.
    for (const char *input : {"https://www.example.com/alice", "https://www.instagram.com/", "https://www.instagram.com"}) {
        SCOPED_TRACE(input);
        server->ClearRequests();
        FetchList(QString::fromLatin1(input), kSiteInstagram, -1);
        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_TRUE(server->Requests().empty());
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), kNoneFound);
    }
}

TEST_F(InstagramTest, FailedUserPageGivesNoAlbum)
{
    // Status 500 with an empty body.
    Reply failed = Reply::Text("");
    failed.status = 500;
    server->Route(kInstagramHost, "/erin", failed);

    FetchList(QStringLiteral("https://www.instagram.com/erin"), kSiteInstagram, -1);

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), kNoneFound);
}

// ---- Douban ------------------------------------------------------------------

std::string DoubanPhoto(const std::string &id, const std::string &title, const std::string &src)
{
    // Picture entry: a link to its photo page, with a title only when one is given, the image, and
    // a caption div 图 plus the id.
    std::string titled = title.empty() ? "" : " title=\"" + title + "\"";
    // The photo page address is expected as the Referer header of that picture's job.
    return "<div class=\"photo_wrap\">\n<a href=\"https://www.douban.com/photos/photo/" + id + "/\" class=\"photolst_photo\""
           + titled + ">\n<img width=\"201\" src=\"" + src + "\" />\n</a>\n<div class=\"name\">图" + id
           + "</div>\n</div>\n";
}

std::string NextSpan(const std::string &href)
{
    // An empty href gives the next span with no link, which ends the paging.
    if (href.empty())
        return "<div class=\"paginator\"><span class=\"next\">后页&gt;</span></div>";
    return "<div class=\"paginator\"><span class=\"thispage\">1</span><span class=\"next\"><link rel=\"next\" href=\""
           + href + "\"/><a href=\"" + href + "\">后页&gt;</a></span></div>";
}

std::string AlbumPage(const std::string &title, const std::string &photos, const std::string &next)
{
    // The tests expect 35, the count in parentheses in the photitle span, not the 9 in the info
    // div or the 0 before it.
    return "<html><head><title>" + title + "</title></head><body><div class=\"info\">共9张热门</div>"
           "<div class=\"wr\"><span class=\"pl photitle\">2019-01-01创建 共0张照片 <a>(共35张)</a></span></div>"
           + photos + next + "</body></html>";
}

TEST_F(InstagramDoubanWeChatTest, DoubanAlbumListsItsPagesFollowingTheNextLink)
{
    const std::string first = AlbumPage(
        "\n    小明的相册-春天\n",
        DoubanPhoto("1", "樱花", "https://img1.doubanio.com/view/photo/lthumb/public/p1.webp")
            + DoubanPhoto("2", "", "https://img1.doubanio.com/view/photo/m/public/p2.jpg"),
        NextSpan("https://www.douban.com/photos/album/123/?m_start=18"));
    server->Route(kDoubanHost, "/photos/album/123/", [first](const RecordedRequest &request) {
        // The second page is served for m_start=18; any other query gets the gzipped first page.
        if (request.query == "m_start=18")
            return Reply::Text(AlbumPage("小明的相册-春天",
                                         DoubanPhoto("3", "桃花", "https://img1.doubanio.com/view/photo/lthumb/public/p3.jpg"),
                                         NextSpan("")));
        Reply reply = Reply::Text(first);
        reply.gzip = true;
        return reply;
    });

    // Address without the trailing slash and with a query. Both album address and request target
    // become /photos/album/123/.
    FetchList(QStringLiteral("https://www.douban.com/photos/album/123?start=0&type=1"), kSiteDouban, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"春天", "https://www.douban.com/photos/album/123/", "", 35}}));
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "小明\\");
    // The page as decoded, entities included.
    EXPECT_EQ(engine->m_strParam1, QString::fromStdString(first).replace("&gt;", ">"));
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].target, "/photos/album/123/");
    EXPECT_EQ(server->Requests()[0].Header("Referer"), "https://www.douban.com/photos/album/123/");
    EXPECT_EQ(server->Requests()[0].Header("Accept-Encoding"), "gzip, deflate");

    server->ClearRequests();
    ListPhotos(0);

    // An lthumb .webp and an lthumb .jpg become large .jpg, and an m .jpg becomes raw .jpg.
    EXPECT_EQ(JobUrls(), QStringList({"https://img1.doubanio.com/view/photo/large/public/p1.jpg",
                                      "https://img1.doubanio.com/view/photo/raw/public/p2.jpg",
                                      "https://img1.doubanio.com/view/photo/large/public/p3.jpg"}));
    // The second picture has no title: it is named by its caption.
    EXPECT_EQ(JobNames(), QStringList({"樱花.jpg", "图2.jpg", "桃花.jpg"}));
    EXPECT_EQ(engine->m_job.m_arrHeaders,
              QStringList({"Referer: https://www.douban.com/photos/photo/1/",
                           "Referer: https://www.douban.com/photos/photo/2/",
                           "Referer: https://www.douban.com/photos/photo/3/"}));
    // The first page came from the list fetch; the last page has no link.
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The second page is fetched from the address in the first page's next link, with the album
    // address as Referer.
    EXPECT_EQ(requests[0].target, "/photos/album/123/?m_start=18");
    EXPECT_EQ(requests[0].Header("Referer"), "https://www.douban.com/photos/album/123/");
    // One 2000 ms pause for each of the two pages listed.
    EXPECT_EQ(Pauses(), (std::vector<int>{2000, 2000}));
}

std::string FilmCover(const std::string &id)
{
    // Film-photo entry inside a cover div. Its m .webp address is expected as a raw .jpg job named
    // by the caption.
    return "<li><div class=\"cover\">\n<a href=\"https://movie.douban.com/photos/photo/" + id
           + "/\">\n<img src=\"https://img9.doubanio.com/view/photo/m/public/p" + id
           + ".webp\" />\n</a>\n</div>\n<div class=\"name\">剧照" + id + "</div></li>";
}

TEST_F(InstagramDoubanWeChatTest, DoubanFilmPhotosAreSplitAtCoversOnEveryPage)
{
    // The album name is the whole title with its space, and the count 120 comes from the second
    // count span, not the (共0张) before it.
    const std::string first = "<html><head><title>流浪地球 剧照</title></head><body><span class=\"count\">(共0张)</span>"
                              "<span class=\"count\">(共120张)</span><ul>"
                              + FilmCover("1") + FilmCover("2") + "</ul>"
                              + NextSpan("https://movie.douban.com/subject/42/photos?type=S&start=30") + "</body></html>";
    // Later pages keep the first page's marker even when the other one shows up.
    const std::string second = "<html><body><div class=\"photo_wrap\">广告</div><ul>" + FilmCover("3") + FilmCover("4")
                               + "</ul>" + NextSpan("") + "</body></html>";
    // The first page is routed with a trailing slash and the next link without it, so each is
    // counted apart.
    server->Route(kDoubanFilmHost, "/subject/42/photos/", Reply::Text(first));
    server->Route(kDoubanFilmHost, "/subject/42/photos", Reply::Text(second));

    // The ?type=S of the input is dropped from the first page's address; the next link's own query
    // is kept.
    FetchList(QStringLiteral("https://movie.douban.com/subject/42/photos?type=S"), kSiteDouban, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"流浪地球 剧照", "https://movie.douban.com/subject/42/photos/", "", 120}}));
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(engine->m_strSaveSubDir, "豆瓣电影\\");

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://img9.doubanio.com/view/photo/raw/public/p1.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p2.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p3.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p4.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"剧照1.jpg", "剧照2.jpg", "剧照3.jpg", "剧照4.jpg"}));
    ASSERT_EQ(server->RequestsTo("/subject/42/photos").size(), 1u);
    EXPECT_EQ(server->RequestsTo("/subject/42/photos")[0].query, "type=S&start=30");
}

TEST_F(InstagramDoubanWeChatTest, DoubanAlbumNameFromTheOtherTitleFormOrAMessage)
{
    struct Case {
        const char *title;
        QString name, subDir;
        bool message;
    };
    // Title "风景 图片" with whitespace around it gives the name 风景 and the folder 风景\. A title
    // without that form gives a message and no album.
    const std::vector<Case> cases = {
        {"\n  风景 图片 \n", "风景", "风景\\", false},
        {"豆瓣", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        engine->m_pAlbums->Clear();
        server->Route(kDoubanHost, "/photos/album/5/", Reply::Text(AlbumPage(c.title, "", "")));
        // Messages are counted before the fetch, so each case checks only its own message.
        const qsizetype messages = host.Messages().size();
        FetchList(QStringLiteral("https://www.douban.com/photos/album/5/"), kSiteDouban, -1);
        EXPECT_EQ(host.Messages().size() - messages, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(AlbumCount(), 0);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{c.name, "https://www.douban.com/photos/album/5/", "", 35}}));
        EXPECT_EQ(engine->m_strSaveSubDir, c.subDir);
    }
}

TEST_F(InstagramDoubanWeChatTest, DoubanAddressWithoutPhotosShowsHowToTypeOne)
{
    // A people page, not an album or photos address: the message mentions /photos and no request
    // goes out.
    FetchList(QStringLiteral("https://www.douban.com/people/xiaoming/"), kSiteDouban, -1);

    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains("/photos"));
    EXPECT_TRUE(server->Requests().empty());
}

// ---- WeChat-business albums ----------------------------------------------------

// A host with a browser whose captures are recorded, not made.
class CaptureHost : public RecordingHost {
public:
    // Reports a browser, so the shop path goes on to capture the page instead of showing the
    // no-browser message.
    bool HasBrowser() override { return true; }
    // Records each call as url|wanted|loading|number and returns a fixed page instead of loading
    // one. The lock covers the engine's thread adding while a test reads.
    QString CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading, int number) override
    {
        std::lock_guard lock(m_captureLock);
        m_captures.append(QStringLiteral("%1|%2|%3|%4").arg(url, wanted, loading).arg(number));
        return QStringLiteral("<html>shop</html>");
    }
    void ShowAlbumRow(int index) override
    {
        // Calls the base first so the row is still recorded, then runs the hook.
        RecordingHost::ShowAlbumRow(index);
        if (m_onRow)
            m_onRow();
    }
    QStringList Captures()
    {
        std::lock_guard lock(m_captureLock);
        return m_captures;
    }

    std::function<void()> m_onRow; // on the engine's thread, after each album row

private:
    std::mutex m_captureLock;
    QStringList m_captures;
};

std::string Post(const std::string &imgs, const std::string &title, const std::string &stamp, const std::string &video = "")
{
    std::string imgsSrc;
    std::string first;
    if (!imgs.empty()) {
        imgsSrc = imgs;
        // The first picture is the text between the first two quotes of imgs. For kTwoPictures
        // this is https:\/\/xcimgs.szwego.com\/a1.jpg with its escaped slashes. Empty imgs gives
        // imgs [""] and imgsSrc [].
        first = imgs.substr(1, imgs.find('"', 1) - 1);
    }
    // The time_stamp is the stamp sent with the next page request; goods_id is "g" plus the stamp.
    return R"({"digital_watermark":0,"goods_id":"g)" + stamp + R"(","title":")" + title + R"(","imgs":[")" + first
           + R"("],"imgsSrc":[)" + imgsSrc + R"(],"videoUrl":")" + video + R"(","time_stamp":)" + stamp
           + R"(,"shop_id":"A1b2"})";
}

std::string PostsPage(const std::vector<std::string> &posts)
{
    std::string list;
    for (const std::string &post : posts)
        list += (list.empty() ? "" : ",") + post;
    return R"({"errcode":0,"result":{"items":[)" + list + "]}}";
}

class WeChatShopTest : public InstagramDoubanWeChatTest {
protected:
    // A second engine on a host that has a browser, given the site families and marked ready
    // before use.
    void SetUp() override
    {
        InstagramDoubanWeChatTest::SetUp();
        shopEngine = std::make_unique<CGleanerEngine>(shopHost, appDir.Path());
        shopEngine->SetSiteFamilies(SiteFamilyTable());
        shopEngine->m_bReady = 1;
    }
    void TearDown() override
    {
        // The shop engine is destroyed before the base tear-down runs.
        shopEngine.reset();
        InstagramDoubanWeChatTest::TearDown();
    }

    // Serves the replies in order; later requests get an empty list.
    void ServePosts(std::vector<std::string> pages)
    {
        // The counter lives in the handler's init-capture and is shared by every copy of it.
        // Requests past the last page get an empty list.
        server->Route(kWeChatHost, kWeChatPostsPath, [pages, next = std::make_shared<size_t>(0)](const RecordedRequest &) {
            const size_t page = (*next)++;
            return Reply::Text(page < pages.size() ? pages[page] : PostsPage({}), "application/json");
        });
    }

    void FetchShop(const QString &input)
    {
        shopHost.m_strInput = input;
        // Fetches with the WeChat site number on the shop engine, not on the fixture engine.
        shopEngine->FetchAlbumList(kSiteWeChat, -1);
    }

    std::vector<std::string> Stamps() const
    {
        std::vector<std::string> stamps;
        for (const RecordedRequest &request : server->RequestsTo(kWeChatPostsPath))
            stamps.push_back(request.query.find("timestamp=") == std::string::npos ? "-" : QueryValue(request, "timestamp"));
        return stamps;
    }

    CaptureHost shopHost;
    std::unique_ptr<CGleanerEngine> shopEngine;
};

// Two picture addresses with JSON-escaped slashes, the form that imgsSrc holds.
const std::string kTwoPictures = R"("https:\/\/xcimgs.szwego.com\/a1.jpg","https:\/\/xcimgs.szwego.com\/a2.jpg")";

TEST_F(WeChatShopTest, ShopPostsArePagedByTheStampOfTheLastPostWithPictures)
{
    shopHost.m_strBrowserCookies = QStringLiteral("token=abc");
    // Four posts pages: a post with two pictures, then a text-only post, a video post, and two
    // single-picture posts.
    ServePosts({PostsPage({Post(kTwoPictures, "新款\\n包邮", "1700000003"), Post("", "纯文字", "1700000002")}),
                PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/v.jpg")", "视频", "1700000001",
                                "https:\\/\\/video.szwego.com\\/v.mp4")}),
                PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/c.jpg")", "三", "1690000000")}),
                PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/d.jpg")", "四", "1680000000")})});

    FetchShop(kWeChatShop);

    // The shop page is captured once, with "s" as the wanted text, an empty loading text and 0.
    EXPECT_EQ(shopHost.Captures(), QStringList({kWeChatShop + "|s||0"}));
    EXPECT_EQ(shopEngine->m_nSubType, 1);
    EXPECT_EQ(shopEngine->m_strParam2, kWeChatShop);
    EXPECT_EQ(shopEngine->m_strSaveSubDir, "A1b2\\");
    ASSERT_EQ(shopEngine->m_pAlbums->Count(), 4);
    const AlbumEntry first = shopEngine->m_pAlbums->At(0);
    // The album address is the raw imgsSrc text, and the cover is its first entry with the escaped
    // slashes kept.
    EXPECT_EQ(first.m_strUrl, QString::fromStdString(kTwoPictures));
    EXPECT_EQ(first.m_strCoverUrl, "https:\\/\\/xcimgs.szwego.com\\/a1.jpg");
    // The title's \n becomes \r\n and is kept in m_strCreateTime.
    EXPECT_EQ(first.m_strCreateTime, "新款\r\n包邮");
    EXPECT_EQ(first.m_strExtra, "");
    EXPECT_EQ(first.m_nPicCount, -1);
    // A post's video address is kept, still escaped, in m_strExtra.
    EXPECT_EQ(shopEngine->m_pAlbums->At(1).m_strExtra, "https:\\/\\/video.szwego.com\\/v.mp4");
    // Five posts but four albums: the text-only post is not listed.
    EXPECT_EQ(shopEngine->m_pAlbums->At(3).m_strName, "四");

    // The post without pictures did not move the stamp; the empty fifth
    // page ends the listing.
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "1700000003", "1700000001", "1690000000", "1680000000"}));
    EXPECT_EQ(Pauses(), (std::vector<int>{0, 1000, 2000, 0, 1000}));
    const std::vector<RecordedRequest> requests = server->RequestsTo(kWeChatPostsPath);
    const std::string query = "/album/personal/all?&albumId=A1b2&searchValue=&searchImg=&startDate=&endDate=&sourceId=";
    // The first request has no slipType or timestamp; later ones add them before requestDataType.
    EXPECT_EQ(requests[0].target, query + "&requestDataType=");
    EXPECT_EQ(requests[1].target, query + "&slipType=1&timestamp=1700000003&requestDataType=");
    for (const RecordedRequest &request : requests) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kWeChatHost);
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
        EXPECT_EQ(request.Header("wego-channel"), "net");
        EXPECT_EQ(request.Header("wego-staging"), "0");
        EXPECT_EQ(request.Header("X-Requested-With"), "XMLHttpRequest");
        EXPECT_EQ(request.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
        // The Referer is the shop address without its # part.
        EXPECT_EQ(request.Header("Referer"), "https://www.szwego.com/static/index.html?t=1");
        EXPECT_EQ(request.Header("Cookie"), "token=abc");
    }
}

TEST_F(WeChatShopTest, PicturesOrTheVideoOfAPostAndItsDescriptionFile)
{
    // The save path given to the shop host.
    shopHost.m_strSavePath = saveDir.Path();
    // A post with two pictures and a title, and an untitled video post, both on one page.
    ServePosts({PostsPage({Post(kTwoPictures, "新款\\n包邮", "3"), Post(R"("https:\/\/xcimgs.szwego.com\/v.jpg")", "",
                                                                       "2", "https:\\/\\/video.szwego.com\\/v.mp4")})});
    FetchShop(kWeChatShop);
    ASSERT_EQ(shopEngine->m_pAlbums->Count(), 2);

    struct Case {
        int album;
        QStringList urls, names;
        QByteArray description;
    };
    // The site's factory naming rule puts the picture's number in front.
    const std::vector<Case> cases = {
        {0, {"https://xcimgs.szwego.com/a1.jpg", "https://xcimgs.szwego.com/a2.jpg"}, {"1) 1.jpg", "2) 2.jpg"},
         QByteArray("\xFF\xFE", 2) + Utf16Bytes(QStringLiteral("新款\r\n包邮"))},
        // Only the quotes are dropped from a video address; an untitled post
        // writes no description.
        {1, {"https:\\/\\/video.szwego.com\\/v.mp4"}, {"1) 1.mp4"}, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.album);
        // Each case starts from an empty job and the bare save folder, so the folder check below
        // sees what the lister set.
        shopEngine->m_job.Clear();
        shopEngine->m_job.m_strFolder = saveDir.Path() + QLatin1Char('/');
        // Calls the shop's photo lister directly, chosen by the engine's family and sub type.
        FindPhotoLister(shopEngine->Family(), shopEngine->m_nSubType)(*shopEngine, c.album);
        EXPECT_EQ(shopEngine->m_job.m_arrUrls, c.urls);
        EXPECT_EQ(shopEngine->m_job.m_arrFileNames, c.names);
        // The album folder the pictures go to.
        EXPECT_NE(shopEngine->m_job.m_strFolder, saveDir.Path() + QLatin1Char('/'));
        EXPECT_EQ(FileBytes(shopEngine->m_job.m_strFolder + "图片描述.txt"), c.description);
    }
}

TEST_F(WeChatShopTest, CheckPageOpensThePageWindowOnceAndTheNextRequestCarriesItsCookies)
{
    // Opening the page window sets the browser cookies, so the retried request can carry them.
    shopHost.m_onPage = [this](const QString &) { shopHost.m_strBrowserCookies = QStringLiteral("passed=1"); };
    const std::string check = "<html><body>系统优化中，请稍后再试</body></html>";
    // A check page comes first, then a real posts page.
    ServePosts({check, PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")})});

    FetchShop(kWeChatShop);

    // The page window is opened once, for the shop address, with 4.
    EXPECT_EQ(shopHost.Pages(), QStringList({kWeChatShop + " 4"}));
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    // The request after the check page is sent again without a timestamp. The third request uses
    // stamp 5 and gets the empty list.
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "-", "5"}));
    const std::vector<RecordedRequest> requests = server->RequestsTo(kWeChatPostsPath);
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].Header("Cookie"), "passed=1");
}

TEST_F(WeChatShopTest, SecondCheckPageEndsTheListing)
{
    const std::string check = "<html><body>系统优化中</body></html>";
    // A second check page straight after the first.
    ServePosts({check, check, PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")})});

    FetchShop(kWeChatShop);

    EXPECT_EQ(shopHost.Pages().size(), 1);
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 0);
    // Only the first check page opens the page window, so two requests in all and no album.
    EXPECT_EQ(server->RequestsTo(kWeChatPostsPath).size(), 2u);
}

TEST_F(WeChatShopTest, PageOfPostsWithoutPicturesIsNotAskedForTwice)
{
    // The second page holds only a post without pictures, and so does the third.
    ServePosts({PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")}), PostsPage({Post("", "文字", "4")}),
                PostsPage({Post("", "文字", "4")})});

    FetchShop(kWeChatShop);

    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    // The stamp does not move on the text-only page, so the listing ends instead of asking with
    // stamp 5 again.
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "5"}));
}

TEST_F(WeChatShopTest, StopAfterAPostEndsTheListing)
{
    // Stops the list fetch from the hook, on the engine's thread, after the first album row is
    // shown.
    shopHost.m_onRow = [this] { shopEngine->StopListFetch(); };
    ServePosts({PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5"),
                           Post(R"("https:\/\/xcimgs.szwego.com\/b.jpg")", "二", "4")}),
                PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/c.jpg")", "三", "3")})});

    FetchShop(kWeChatShop);

    // One album from a page of two, and the second page is never asked for.
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    EXPECT_EQ(server->RequestsTo(kWeChatPostsPath).size(), 1u);
}

TEST_F(WeChatShopTest, ShopAddressWithoutShopIdListsNothingAfterLoadingIt)
{
    // A shop address with no shop_detail id.
    FetchShop(QStringLiteral("https://www.szwego.com/static/index.html"));

    // The page is still captured once, but no post request follows.
    EXPECT_EQ(shopHost.Captures().size(), 1);
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 0);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(shopHost.StatusTexts(LABEL_PHASE).last(), kNoneFound);
}

TEST_F(InstagramDoubanWeChatTest, ShopWithoutABrowserTellsTheUserAndListsNothing)
{
    // The fixture host has no browser, so the fixture engine shows one message and makes no
    // request.
    FetchList(kWeChatShop, kSiteWeChat, -1);

    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains("桌面程序"));
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
