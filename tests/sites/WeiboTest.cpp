// Weibo albums against the fixture server: the requests sent, the albums
// and pictures read, paging by the value each page names, stops and the
// browser's cookies.
#include "Weibo.h"
#include "Sina.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Host for every route; the requests are expected over TLS.
constexpr char kWeiboHost[] = "weibo.com";
constexpr char kInfoPath[] = "/ajax/profile/info";
constexpr char kImageWallPath[] = "/ajax/profile/getImageWall";
constexpr char kAlbumDetailPath[] = "/ajax/profile/getAlbumDetail";

// Message expected when the album wall yields nothing.
const QString kNothingFound =
    QStringLiteral("没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");

// A reply the fetch counts as failed: nothing in the body.
Reply Failed()
{
    return Reply::Text("");
}

class WeiboTest : public fixture::SiteTest {
protected:
    // Ready to list pictures of a Weibo album without a list fetch.
    int PhotoAlbum(const QString &name, const QString &url)
    {
        // Site 4 with sub type SINA_WEIBO, listed directly so picture listing can run.
        return AddListedAlbum(4, SINA_WEIBO, name, url);
    }

    // Listed album names, in list order.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    QStringList Headers() const { return engine->m_job.m_arrHeaders; }
};

// ---- albums ------------------------------------------------------------

const std::string kUserInfo = R"({"ok":1,"data":{"user":{"id":5566778899,"idstr":"5566778899",)"
                              R"("screen_name":"小/王?","verified":false}}})";

// Two albums, each with its containerid as address and an escaped cover, plus one picture and a
// since_id. The list fetch appends a third album for post pictures.
const std::string kAlbumWall = R"({"ok":1,"data":{"album_list":[)"
                               R"({"pic_title":"头像相册","containerid":"1078035566778899_-_avatar",)"
                               R"("pic":"https:\/\/wx1.sinaimg.cn\/orj360\/a.jpg"},)"
                               R"({"pic_title":"旅行","containerid":"1078035566778899_-_trip",)"
                               R"("pic":"https:\/\/wx2.sinaimg.cn\/orj360\/b.jpg"}],)"
                               R"("list":[{"pid":"x1"}],"since_id":"4890_1"}})";

TEST_F(WeiboTest, AddressListsTheUsersAlbumsAndThenThePostPictures)
{
    server->Route(kWeiboHost, kInfoPath, Reply::Text(kUserInfo, "application/json"));
    server->Route(kWeiboHost, kImageWallPath, Reply::Text(kAlbumWall, "application/json"));
    // The uid comes from the /u/ path; the query and fragment stay in the stored address.
    const QString input = QStringLiteral("https://weibo.com/u/5566778899?from=x#top");

    FetchList(input, 4, -1);

    // The post-pictures album comes last, after the wall's albums.
    ASSERT_EQ(Names(),
              QStringList({QStringLiteral("头像相册"), QStringLiteral("旅行"), QStringLiteral("博文配图")}));
    // The containerid becomes the album address; the cover has its JSON escapes removed.
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("1078035566778899_-_avatar"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("https://wx1.sinaimg.cn/orj360/a.jpg"));
    EXPECT_EQ(Album(1).m_nPicCount, -1);
    // The post-pictures album points at the image wall for the uid and has no cover.
    EXPECT_EQ(Album(2).m_strUrl,
              QStringLiteral("https://weibo.com/ajax/profile/getImageWall?uid=5566778899"));
    EXPECT_TRUE(Album(2).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_nSubType, 2);
    const WeiboState &state = SiteContext(*engine).Family<WeiboState>();
    EXPECT_EQ(state.m_strUid, QStringLiteral("5566778899"));
    EXPECT_EQ(state.m_strAddress, input);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("小王\\")); // cleaned into one component
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto info = server->RequestsTo(kInfoPath);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].tls);
    // The info request asks by uid through custom=.
    EXPECT_EQ(info[0].query, "custom=5566778899");
    EXPECT_EQ(info[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_FALSE(info[0].HasHeader("Cookie"));
    const auto wall = server->RequestsTo(kImageWallPath);
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_TRUE(wall[0].tls);
    // The list fetch starts the wall at sinceid=0 and asks for albums.
    EXPECT_EQ(wall[0].query, "uid=5566778899&sinceid=0&has_album=true");
}

TEST_F(WeiboTest, NameAddressAsksByNameAndFallsBackToTheUidForTheFolder)
{
    // No screen_name and an empty name: the folder falls back to the id.
    server->Route(kWeiboHost, kInfoPath, Reply::Text(R"({"data":{"user":{"id":42,"name":""}}})"));
    // A wall with no album_list still yields the post-pictures album.
    server->Route(kWeiboHost, kImageWallPath, Reply::Text(R"({"ok":1,"data":{"list":[]}})"));

    FetchList(QStringLiteral("https://www.weibo.com/someone?is_all=1"), 4, -1);

    // A name path is asked as custom=someone.
    EXPECT_EQ(server->RequestsTo(kInfoPath).at(0).query, "custom=someone");
    EXPECT_EQ(Names(), QStringList({QStringLiteral("博文配图")}));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("42\\"));
}

// An empty wall reply adds nothing, not even the post-pictures album.
TEST_F(WeiboTest, AlbumListThatFailsAddsNoAlbum)
{
    server->Route(kWeiboHost, kInfoPath, Reply::Text(kUserInfo));
    server->Route(kWeiboHost, kImageWallPath, Failed());
    FetchList(QStringLiteral("https://weibo.com/u/5566778899"), 4, -1);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList({kNothingFound}));
}

// ---- pictures ----------------------------------------------------------

// A page of the image wall or an album: the album's own cover first (its
// "pid" is no picture of the list), then one entry per pid; an entry
// "v:<pid>" is a video.
std::string WeiboPage(const std::vector<std::string> &pids, const std::string &since)
{
    std::string list;
    for (const std::string &entry : pids) {
        // Prefix test: "v:p4" gives pid p4 with a livephoto type and a video address.
        const bool video = entry.rfind("v:", 0) == 0;
        const std::string pid = video ? entry.substr(2) : entry;
        list += (list.empty() ? "" : ",") + std::string(R"({"pid":")") + pid + R"(","mid":"1")";
        if (video)
            list += R"(,"type":"livephoto","video":"https:\/\/video.weibo.com\/media\/play?livephoto=)" + pid
                    + R"(")";
        list += "}";
    }
    // since goes in raw, so callers pass a quoted string like R"("4890_1")", a bare number like
    // 4890123, or "\"\"".
    return R"({"ok":1,"data":{"album":{"pid":"cover"},"list":[)" + list + R"(],"since_id":)" + since + "}}";
}

class WeiboPhotoTest : public WeiboTest {
protected:
    // Pages keyed by the paging value they answer.
    void RouteWall(std::map<std::string, std::string> pages, const char *path = kImageWallPath,
                   const char *key = "sinceid")
    {
        // Answers by the request's paging value; an unknown value gets the failed reply.
        server->Route(kWeiboHost, path, [pages, key](const RecordedRequest &request) {
            const auto page = pages.find(QueryValue(request, key));
            return page == pages.end() ? Failed() : Reply::Text(page->second, "application/json");
        });
    }

    // The paging value of each request, in order.
    std::vector<std::string> AskedSince(const char *path = kImageWallPath, const char *key = "sinceid") const
    {
        std::vector<std::string> values;
        for (const RecordedRequest &request : server->RequestsTo(path))
            values.push_back(QueryValue(request, key));
        return values;
    }

    // The stored address is expected as the Referer of each wall request.
    int WallAlbum()
    {
        SiteContext(*engine).Family<WeiboState>().m_strAddress =
            QStringLiteral("https://weibo.com/u/5566778899");
        return PhotoAlbum(QStringLiteral("博文配图"),
                          QStringLiteral("https://weibo.com/ajax/profile/getImageWall?uid=5566778899"));
    }
};

TEST_F(WeiboPhotoTest, ImageWallIsPagedUntilTheValueRepeatsAndPicturesGoRoundTheHosts)
{
    const int album = WallAlbum();
    // The page for 4890_2 names 4890_2 again, so no fourth request follows.
    RouteWall({{"0", WeiboPage({"p1", "p2"}, R"("4890_1")")},
               {"4890_1", WeiboPage({"p3", "v:p4", "p5"}, R"("4890_2")")},
               {"4890_2", WeiboPage({"p6"}, R"("4890_2")")}});

    ListPhotos(album);

    // Picture hosts rotate wx2, wx3, wx1 by picture, and the video does not advance them: p3 takes
    // wx1, p5 wx2 and p6 wx3.
    EXPECT_EQ(
        JobUrls(),
        QStringList({"https://wx2.sinaimg.cn/large/p1.jpg", "https://wx3.sinaimg.cn/large/p2.jpg",
                     "https://wx1.sinaimg.cn/large/p3.jpg", "https://video.weibo.com/media/play?livephoto=p4",
                     "https://wx2.sinaimg.cn/large/p5.jpg", "https://wx3.sinaimg.cn/large/p6.jpg"}));
    // No default extension: the reply's type gives it when the file is saved.
    EXPECT_EQ(JobNames(), QStringList({"p1", "p2", "p3", "p4.mov", "p5", "p6"}));
    for (const QString &headers : Headers())
        EXPECT_EQ(headers, QStringLiteral("Referer: https://weibo.com/"));
    EXPECT_EQ(AskedSince(), (std::vector<std::string>{"0", "4890_1", "4890_2"}));
    for (const RecordedRequest &request : server->RequestsTo(kImageWallPath)) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(QueryValue(request, "uid"), "5566778899");
        EXPECT_EQ(request.Header("Referer"), "https://weibo.com/u/5566778899");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
    // 600 ms before each of the three pages.
    EXPECT_EQ(SleepCount(), 3); // before each page
    EXPECT_EQ(SleptMs(), 3 * 600);
}

TEST_F(WeiboPhotoTest, AlbumIsPagedByContainerUntilTheValueIsTooShort)
{
    // A bare 0, a one-character string and an empty string each end the album listing after its
    // second request.
    for (const char *last : {"0", R"("7")", "\"\""}) {
        server->ClearRequests();
        engine->m_pAlbums->Clear();
        SiteContext(*engine).Family<WeiboState>().m_strAddress = QStringLiteral("https://weibo.com/someone");
        const int album = PhotoAlbum(QStringLiteral("旅行"), QStringLiteral("1078035566778899_-_trip"));
        RouteWall({{"0", WeiboPage({"a", "b"}, "4890123")}, {"4890123", WeiboPage({"c"}, last)}},
                  kAlbumDetailPath, "since_id");

        ListPhotos(album);

        EXPECT_EQ(AskedSince(kAlbumDetailPath, "since_id"), (std::vector<std::string>{"0", "4890123"}))
            << last;
        EXPECT_EQ(JobNames(), QStringList({"a", "b", "c"})) << last;
        const RecordedRequest first = server->RequestsTo(kAlbumDetailPath).at(0);
        // Albums page by containerid and since_id, not by uid and sinceid.
        EXPECT_EQ(first.query, "containerid=1078035566778899_-_trip&since_id=0");
        EXPECT_EQ(first.Header("Referer"), "https://weibo.com/someone");
    }
}

TEST_F(WeiboPhotoTest, PageWithOnlyTheCoverAddsNothingAndAFailedPageEndsTheListing)
{
    const int album = WallAlbum();
    // The first page holds the cover alone; the second never arrives (three
    // attempts, four seconds apart).
    RouteWall({{"0", WeiboPage({}, R"("4890_1")")}});

    ListPhotos(album);

    EXPECT_TRUE(JobUrls().isEmpty());
    EXPECT_EQ(AskedSince(), (std::vector<std::string>{"0", "4890_1", "4890_1", "4890_1"}));
    // Two 600 ms page pauses plus three 4000 ms waits for the failing page: 1200 + 12000 = 13200.
    EXPECT_EQ(SleptMs(), 2 * 600 + 3 * 4000);
}

// A site that answers every page with the same one, its paging value
// included: the listing ends after the second request, with that page's
// pictures once.
TEST_F(WeiboPhotoTest, RepeatedPageEndsTheListing)
{
    const int album = WallAlbum();
    // Every page names 4890_1, so the second request repeats the paging value and the listing
    // stops.
    server->Route(kWeiboHost, kImageWallPath, Reply::Text(WeiboPage({"p1", "p2"}, R"("4890_1")")));

    ListPhotos(album);

    EXPECT_EQ(JobUrls(),
              QStringList({"https://wx2.sinaimg.cn/large/p1.jpg", "https://wx3.sinaimg.cn/large/p2.jpg"}));
    EXPECT_EQ(AskedSince(), (std::vector<std::string>{"0", "4890_1"}));
}

TEST_F(WeiboPhotoTest, StopEndsTheListingAfterThePicture)
{
    const int album = WallAlbum();
    server->Route(kWeiboHost, kImageWallPath, [this](const RecordedRequest &) {
        // Set while the first page is being served; the listing stops after the first picture and
        // asks for no second page.
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(WeiboPage({"p1", "p2"}, R"("4890_1")"));
    });
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"p1"}));
    EXPECT_EQ(server->RequestsTo(kImageWallPath).size(), 1u);
}

// ---- the embedded browser's Weibo login -------------------------------

// Every Cookie line of a request.
std::vector<std::string> CookieLines(const RecordedRequest &request)
{
    std::vector<std::string> lines;
    for (const auto &[name, value] : request.headers)
        if (name == "Cookie" || name == "cookie")
            lines.push_back(value);
    return lines;
}

class WeiboCookieTest : public WeiboPhotoTest {
protected:
    void SetUp() override
    {
        WeiboPhotoTest::SetUp();
        // Replaces the base fixture's engine with one on the browser host.
        engine = std::make_unique<CGleanerEngine>(browser, appDir.Path());
        engine->SetSiteFamilies(SiteFamilyTable());
        engine->m_bReady = 1;
        browser.m_strSavePath = saveDir.Path();
        // A cookie of the program's own store, which the browser's replace.
        SetUrlCookie(QStringLiteral("https://weibo.com/"), QStringLiteral("STORE=1"));
    }

    RecordingHost browser;
};

TEST_F(WeiboCookieTest, BrowserCookiesGoOnEveryWeiboRequestInPlaceOfTheStoredOnes)
{
    // Expected as the single Cookie line of the info, wall and picture requests.
    browser.m_strBrowserCookies = QStringLiteral("SUB=abc; SUBP=def");
    server->Route(kWeiboHost, kInfoPath, Reply::Text(kUserInfo));
    server->Route(kWeiboHost, kImageWallPath, Reply::Text(kAlbumWall));
    const QString input = QStringLiteral("https://weibo.com/u/5566778899");
    browser.m_strInput = input;
    engine->FetchAlbumList(4, -1);
    ASSERT_EQ(AlbumCount(), 3);

    RouteWall({{"0", WeiboPage({"p1"}, "0")}});
    ListPhotos(2);
    ASSERT_EQ(JobNames(), QStringList({"p1"}));

    EXPECT_EQ(browser.BrowserAsked(), QStringList({input, QStringLiteral("https://weibo.com/")}));
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const RecordedRequest &request : requests) {
        EXPECT_EQ(CookieLines(request), std::vector<std::string>{"SUB=abc; SUBP=def"}) << request.target;
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
}

// With no browser cookies the stored STORE=1 goes out, though the browser is still asked.
TEST_F(WeiboCookieTest, WithoutBrowserCookiesTheStoredOnesAreSent)
{
    RouteWall({{"0", WeiboPage({"p1"}, "0")}});
    ListPhotos(WallAlbum());
    EXPECT_EQ(browser.BrowserAsked(), QStringList({QStringLiteral("https://weibo.com/")}));
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(CookieLines(server->Requests()[0]), std::vector<std::string>{"STORE=1"});
}

} // namespace
