// WeChat-business shops against the loopback server that answers for the
// site's real host: the shop page loaded first, the posts paged by the
// stamp of the last post with pictures with their pauses, the check page,
// the requests as sent, and the pictures or video of each post with its
// description file.
#include "WeChatShop.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fixture {
namespace {

// Site number passed to FetchAlbumList.
constexpr int kSiteWeChat = 17;

constexpr char kWeChatHost[] = "www.szwego.com";
constexpr char kWeChatPostsPath[] = "/album/personal/all";

// Last phase status the no-shop-id test expects.
const QString kNoneFound = QStringLiteral("获取相册列表完成，共0个");
// The shop id A1b2 after shop_detail becomes the albumId of each posts request and the save
// folder. The part before '#' is the expected Referer.
const QString kWeChatShop = QStringLiteral("https://www.szwego.com/static/index.html?t=1#/shop_detail/A1b2/");

// A host with a browser whose captures are recorded, not made.
class CaptureHost : public RecordingHost {
public:
    // Reporting a browser sends the fetch down the capture path; the test that uses the base host
    // gets a message instead.
    bool HasBrowser() override { return true; }
    // Records the arguments as url|wanted|loading|number and returns a fixed page in place of a
    // real capture.
    QString CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading,
                               int number) override
    {
        // The lock keeps an append and Captures() from overlapping when they run on different
        // threads.
        std::lock_guard lock(m_captureLock);
        // The first test expects kWeChatShop + "|s||0": wanted "s", no loading text, number 0.
        m_captures.append(QStringLiteral("%1|%2|%3|%4").arg(url, wanted, loading).arg(number));
        return QStringLiteral("<html>shop</html>");
    }
    // Lets a test act on the engine's thread after each album row is shown, as the stop test does.
    void ShowAlbumRow(int index) override
    {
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

// imgs is the inside of a JSON array of quoted, escaped addresses; first is the text of its first
// entry, without quotes. The stamp fills both goods_id (after "g") and the numeric time_stamp.
// With empty imgs, imgsSrc is [] and imgs holds one empty string.
std::string Post(const std::string &imgs, const std::string &title, const std::string &stamp,
                 const std::string &video = "")
{
    std::string imgsSrc;
    std::string first;
    if (!imgs.empty()) {
        imgsSrc = imgs;
        // Starts past the opening quote and stops before the next quote, e.g. kTwoPictures gives
        // https:\/\/xcimgs.szwego.com\/a1.jpg.
        first = imgs.substr(1, imgs.find('"', 1) - 1);
    }
    return R"({"digital_watermark":0,"goods_id":"g)" + stamp + R"(","title":")" + title + R"(","imgs":[")"
           + first + R"("],"imgsSrc":[)" + imgsSrc + R"(],"videoUrl":")" + video + R"(","time_stamp":)"
           + stamp + R"(,"shop_id":"A1b2"})";
}

// Joins posts with commas into the items array; an empty vector gives an empty list, which the
// tests use to end the listing.
std::string PostsPage(const std::vector<std::string> &posts)
{
    std::string list;
    for (const std::string &post : posts)
        list += (list.empty() ? "" : ",") + post;
    return R"({"errcode":0,"result":{"items":[)" + list + "]}}";
}

// Builds its own engine on shopHost, so the fetch sees a browser and its captures are recorded.
class WeChatShopTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        shopEngine = std::make_unique<CGleanerEngine>(shopHost, appDir.Path());
        shopEngine->SetSiteFamilies(SiteFamilyTable());
        // Set to 1 so FetchAlbumList runs on this engine without further setup.
        shopEngine->m_bReady = 1;
    }
    void TearDown() override
    {
        shopEngine.reset();
        SiteTest::TearDown();
    }

    // A file that cannot be opened reads as an empty array, so an untitled post's missing
    // description compares equal to QByteArray().
    QByteArray FileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Serves the replies in order; later requests get an empty list.
    void ServePosts(std::vector<std::string> pages)
    {
        // The nth request gets pages[n] and every later one an empty list. The counter sits in a
        // shared_ptr so all copies of the handler advance one count.
        server->Route(kWeChatHost, kWeChatPostsPath,
                      [pages, next = std::make_shared<size_t>(0)](const RecordedRequest &) {
                          const size_t page = (*next)++;
                          return Reply::Text(page < pages.size() ? pages[page] : PostsPage({}),
                                             "application/json");
                      });
    }

    // Sets the input on shopHost and fetches with sub type -1 on shopEngine, not through the base
    // fixture's engine.
    void FetchShop(const QString &input)
    {
        shopHost.m_strInput = input;
        shopEngine->FetchAlbumList(kSiteWeChat, -1);
    }

    // One entry per posts request: "-" when it carries no timestamp, else its value. The first
    // request is "-".
    std::vector<std::string> Stamps() const
    {
        std::vector<std::string> stamps;
        for (const RecordedRequest &request : server->RequestsTo(kWeChatPostsPath))
            stamps.push_back(request.query.find("timestamp=") == std::string::npos
                                 ? "-"
                                 : QueryValue(request, "timestamp"));
        return stamps;
    }

    CaptureHost shopHost;
    std::unique_ptr<CGleanerEngine> shopEngine;
};

// Passed straight to Post as imgs and expected back verbatim as the first album's address.
const std::string kTwoPictures =
    R"("https:\/\/xcimgs.szwego.com\/a1.jpg","https:\/\/xcimgs.szwego.com\/a2.jpg")";

TEST_F(WeChatShopTest, ShopPostsArePagedByTheStampOfTheLastPostWithPictures)
{
    // Expected as the Cookie header of every posts request.
    shopHost.m_strBrowserCookies = QStringLiteral("token=abc");
    // Five posts on four pages; the text-only post adds no album, so four albums result, and a
    // fifth request gets the empty list.
    ServePosts(
        {PostsPage({Post(kTwoPictures, "新款\\n包邮", "1700000003"), Post("", "纯文字", "1700000002")}),
         PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/v.jpg")", "视频", "1700000001",
                         "https:\\/\\/video.szwego.com\\/v.mp4")}),
         PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/c.jpg")", "三", "1690000000")}),
         PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/d.jpg")", "四", "1680000000")})});

    FetchShop(kWeChatShop);

    // The shop page is captured once, before any posts request.
    EXPECT_EQ(shopHost.Captures(), QStringList({kWeChatShop + "|s||0"}));
    EXPECT_EQ(shopEngine->m_nSubType, 1);
    EXPECT_EQ(SiteContext(*shopEngine).Family<WeChatShopState>().m_strShop, kWeChatShop);
    EXPECT_EQ(shopEngine->m_strSaveSubDir, "A1b2\\");
    ASSERT_EQ(shopEngine->m_pAlbums->Count(), 4);
    const AlbumEntry first = shopEngine->m_pAlbums->At(0);
    // The album address is the raw imgsSrc text, escapes and quotes kept. The cover keeps its JSON
    // escapes too.
    EXPECT_EQ(first.m_strUrl, QString::fromStdString(kTwoPictures));
    EXPECT_EQ(first.m_strCoverUrl, "https:\\/\\/xcimgs.szwego.com\\/a1.jpg");
    // The title's escaped \n becomes CRLF.
    EXPECT_EQ(first.m_strCreateTime, "新款\r\n包邮");
    EXPECT_EQ(first.m_strExtra, "");
    EXPECT_EQ(first.m_nPicCount, -1);
    // The video address goes to m_strExtra, still escaped.
    EXPECT_EQ(shopEngine->m_pAlbums->At(1).m_strExtra, "https:\\/\\/video.szwego.com\\/v.mp4");
    EXPECT_EQ(shopEngine->m_pAlbums->At(3).m_strName, "四");

    // The post without pictures did not move the stamp; the empty fifth
    // page ends the listing.
    EXPECT_EQ(Stamps(),
              (std::vector<std::string>{"-", "1700000003", "1700000001", "1690000000", "1680000000"}));
    EXPECT_EQ(Pauses(), (std::vector<int>{0, 1000, 2000, 0, 1000}));
    const std::vector<RecordedRequest> requests = server->RequestsTo(kWeChatPostsPath);
    // Every target starts with this. The first has no paging part; later ones add
    // slipType=1&timestamp=<stamp> before requestDataType.
    const std::string query =
        "/album/personal/all?&albumId=A1b2&searchValue=&searchImg=&startDate=&endDate=&sourceId=";
    EXPECT_EQ(requests[0].target, query + "&requestDataType=");
    EXPECT_EQ(requests[1].target, query + "&slipType=1&timestamp=1700000003&requestDataType=");
    for (const RecordedRequest &request : requests) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kWeChatHost);
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
        EXPECT_EQ(request.Header("wego-channel"), "net");
        EXPECT_EQ(request.Header("wego-staging"), "0");
        EXPECT_EQ(request.Header("X-Requested-With"), "XMLHttpRequest");
        EXPECT_EQ(request.Header("Accept"),
                  "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
        EXPECT_EQ(request.Header("Referer"), "https://www.szwego.com/static/index.html?t=1");
        EXPECT_EQ(request.Header("Cookie"), "token=abc");
    }
}

TEST_F(WeChatShopTest, PicturesOrTheVideoOfAPostAndItsDescriptionFile)
{
    shopHost.m_strSavePath = saveDir.Path();
    // One page: a titled post with two pictures at stamp 3, and an untitled video post at stamp 2.
    ServePosts({PostsPage(
        {Post(kTwoPictures, "新款\\n包邮", "3"),
         Post(R"("https:\/\/xcimgs.szwego.com\/v.jpg")", "", "2", "https:\\/\\/video.szwego.com\\/v.mp4")})});
    FetchShop(kWeChatShop);
    ASSERT_EQ(shopEngine->m_pAlbums->Count(), 2);

    struct Case {
        int album;
        QStringList urls, names;
        QByteArray description;
    };
    // The site's factory naming rule puts the picture's number in front.
    const std::vector<Case> cases = {
        {0,
         {"https://xcimgs.szwego.com/a1.jpg", "https://xcimgs.szwego.com/a2.jpg"},
         {"1) 1.jpg", "2) 2.jpg"},
         QByteArray("\xFF\xFE", 2) + Utf16Bytes(QStringLiteral("新款\r\n包邮"))},
        // Only the quotes are dropped from a video address; an untitled post
        // writes no description.
        {1, {"https:\\/\\/video.szwego.com\\/v.mp4"}, {"1) 1.mp4"}, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.album);
        shopEngine->m_job.Clear();
        shopEngine->m_job.m_strFolder = saveDir.Path() + QLatin1Char('/');
        // The lister is chosen by family and by the sub type the listing set (1), then called with
        // the album index.
        FindPhotoLister(shopEngine->Family(), shopEngine->m_nSubType)(*shopEngine, c.album);
        EXPECT_EQ(shopEngine->m_job.m_arrUrls, c.urls);
        EXPECT_EQ(shopEngine->m_job.m_arrFileNames, c.names);
        // The album folder the pictures go to.
        EXPECT_NE(shopEngine->m_job.m_strFolder, saveDir.Path() + QLatin1Char('/'));
        // The description is a UTF-16LE file with the FF FE mark, holding the title with CRLF; an
        // untitled post writes none.
        EXPECT_EQ(FileBytes(shopEngine->m_job.m_strFolder + "图片描述.txt"), c.description);
    }
}

TEST_F(WeChatShopTest, CheckPageOpensThePageWindowOnceAndTheNextRequestCarriesItsCookies)
{
    // Opening the page window sets the cookie the retried request should carry.
    shopHost.m_onPage = [this](const QString &) {
        shopHost.m_strBrowserCookies = QStringLiteral("passed=1");
    };
    const std::string check = "<html><body>系统优化中，请稍后再试</body></html>";
    // The first reply is the check page, the second a real page of posts.
    ServePosts({check, PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")})});

    FetchShop(kWeChatShop);

    // The page window opens once, on the shop address.
    EXPECT_EQ(shopHost.Pages(), QStringList({kWeChatShop + " 4"}));
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    // After the check page the same first request is sent again without a timestamp. Then stamp 5
    // is asked and gets the empty list.
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "-", "5"}));
    const std::vector<RecordedRequest> requests = server->RequestsTo(kWeChatPostsPath);
    // Only the retry carries the cookie the page window set.
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].Header("Cookie"), "passed=1");
}

TEST_F(WeChatShopTest, SecondCheckPageEndsTheListing)
{
    const std::string check = "<html><body>系统优化中</body></html>";
    // A check page on the retry too: the window is not opened again and no third request is made.
    ServePosts({check, check, PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")})});

    FetchShop(kWeChatShop);

    EXPECT_EQ(shopHost.Pages().size(), 1);
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 0);
    EXPECT_EQ(server->RequestsTo(kWeChatPostsPath).size(), 2u);
}

TEST_F(WeChatShopTest, PageOfPostsWithoutPicturesIsNotAskedForTwice)
{
    // The second page holds only a text post, so the stamp stays 5; asking again with 5 would
    // repeat it, so the listing stops after two requests.
    ServePosts({PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5")}),
                PostsPage({Post("", "文字", "4")}), PostsPage({Post("", "文字", "4")})});

    FetchShop(kWeChatShop);

    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "5"}));
}

// A site that answers every page with the first one: the listing ends at
// the repeat, with the page's posts once.
TEST_F(WeChatShopTest, RepeatedPageEndsThePosts)
{
    // Every request gets the same two posts. The second request, with stamp 4 of the last post
    // with pictures, repeats them, and the listing ends.
    server->Route(kWeChatHost, kWeChatPostsPath,
                  Reply::Text(PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5"),
                                         Post(R"("https:\/\/xcimgs.szwego.com\/b.jpg")", "二", "4")}),
                              "application/json"));

    FetchShop(kWeChatShop);

    ASSERT_EQ(shopEngine->m_pAlbums->Count(), 2);
    EXPECT_EQ(shopEngine->m_pAlbums->At(0).m_strName, "一");
    EXPECT_EQ(shopEngine->m_pAlbums->At(1).m_strName, "二");
    EXPECT_EQ(Stamps(), (std::vector<std::string>{"-", "4"}));
}

TEST_F(WeChatShopTest, StopAfterAPostEndsTheListing)
{
    // Stops from the first row, on the engine's thread: one album and no second page.
    shopHost.m_onRow = [this] { shopEngine->StopListFetch(); };
    ServePosts({PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/a.jpg")", "一", "5"),
                           Post(R"("https:\/\/xcimgs.szwego.com\/b.jpg")", "二", "4")}),
                PostsPage({Post(R"("https:\/\/xcimgs.szwego.com\/c.jpg")", "三", "3")})});

    FetchShop(kWeChatShop);

    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 1);
    EXPECT_EQ(server->RequestsTo(kWeChatPostsPath).size(), 1u);
}

TEST_F(WeChatShopTest, ShopAddressWithoutShopIdListsNothingAfterLoadingIt)
{
    // No shop_detail id: the page is still captured, but no posts request follows.
    FetchShop(QStringLiteral("https://www.szwego.com/static/index.html"));

    EXPECT_EQ(shopHost.Captures().size(), 1);
    EXPECT_EQ(shopEngine->m_pAlbums->Count(), 0);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(shopHost.StatusTexts(LABEL_PHASE).last(), kNoneFound);
}

TEST_F(WeChatShopTest, ShopWithoutABrowserTellsTheUserAndListsNothing)
{
    // Goes through the base fixture's host and engine instead of shopHost; one message, no
    // requests.
    FetchList(kWeChatShop, kSiteWeChat, -1);

    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains("桌面程序"));
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
} // namespace fixture
