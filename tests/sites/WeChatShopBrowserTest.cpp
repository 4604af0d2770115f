// WeChat-business shops through the window's hidden browser, offscreen: the
// list fetch loads the shop page (which writes itself and its cookie by
// script) before it reads the album interface, and the check page opens the
// page window once, whose cookie the next request carries.
#include "BrowserWindowTest.h"
#include "PhotoListing.h"
#include "SiteRegistry.h"
#include "TextToolkit.h"

#include <QFile>

using namespace fixture;

namespace {

constexpr int kSiteWeChat = 17;
const std::string kShopHost = "www.szwego.com";
const std::string kPostsPath = "/album/personal/all";

// The shop page counts its visits in a cookie and writes its content by
// script, as the shop's single-page application does.
const std::string kShopPage = R"(<html><head><meta charset="utf-8"><script>
var m = document.cookie.match(/visits=(\d+)/);
var visits = (m ? parseInt(m[1]) : 0) + 1;
document.cookie = "visits=" + visits + "; path=/";
</script></head><body><div id="app"></div><script>
document.getElementById("app").innerHTML = '<p class="shop">店铺相册 第' + visits + '次</p>';
</script></body></html>)";

std::string PostsPage(const std::string &posts)
{
    return R"({"errcode":0,"result":{"items":[)" + posts + "]}}";
}

class WeChatShopBrowserTest : public BrowserWindowTest {
protected:
    void SetUp() override
    {
        BrowserWindowTest::SetUp();
        StartWindow();
    }

    TempDir saveDir;
};

TEST_F(WeChatShopBrowserTest, ShopPageIsLoadedFirstAndTheCheckPageOnce)
{
    BrowserServer().Route(kShopHost, "/static/index.html",
                          Reply::Text(kShopPage, "text/html; charset=utf-8"));
    const std::string post =
        R"({"digital_watermark":0,"title":"新款\n包邮","imgs":["https:\/\/xcimgs.szwego.com\/a1.jpg"],)"
        R"("imgsSrc":["https:\/\/xcimgs.szwego.com\/a1.jpg","https:\/\/xcimgs.szwego.com\/a2.jpg"],)"
        R"("videoUrl":"","time_stamp":1700000003,"shop_id":"A1b2"})";
    const std::vector<std::string> replies = {"<html><body>系统优化中，请稍后</body></html>", PostsPage(post),
                                              PostsPage("")};
    BrowserServer().Route(kShopHost, kPostsPath,
                          [replies, next = std::make_shared<size_t>(0)](const RecordedRequest &) {
                              const size_t reply = std::min((*next)++, replies.size() - 1);
                              return Reply::Text(replies[reply], "application/json");
                          });
    const QString shop =
        QString::fromStdString(BrowserUrl(kShopHost, "/static/index.html")) + "#/shop_detail/A1b2";

    window->m_pSite->setCurrentIndex(kSiteWeChat);
    window->m_pInput->setEditText(shop);
    window->m_pFetch->click();
    ASSERT_TRUE(WaitUntil(
        [this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; }, 90000));

    CGleanerEngine &engine = window->Engine();
    ASSERT_EQ(engine.m_pAlbums->Count(), 1);
    EXPECT_EQ(engine.m_nSubType, 1);
    EXPECT_EQ(engine.m_pAlbums->At(0).m_strCreateTime, "新款\r\n包邮");
    // The capture saw the page as its script wrote it.
    const QByteArray file = ReadFileBytes(appDir.File(QStringLiteral("0.html")));
    ASSERT_GT(file.size(), 2);
    const QString captured =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(file.constData() + 2), (file.size() - 2) / 2);
    EXPECT_TRUE(captured.contains(QStringLiteral("店铺相册 第1次")));

    // Loaded by the capture, then by the page window of the check page.
    EXPECT_EQ(BrowserServer().RequestsTo("/static/index.html").size(), 2u);
    const std::vector<RecordedRequest> posts = BrowserServer().RequestsTo(kPostsPath);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].Header("Cookie"), "visits=1");
    EXPECT_EQ(posts[1].Header("Cookie"), "visits=2");
    EXPECT_EQ(posts[0].target, posts[1].target);
    EXPECT_NE(posts[2].query.find("timestamp=1700000003"), std::string::npos);
    for (const RecordedRequest &request : posts) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.Header("Referer"), BrowserUrl(kShopHost, "/static/index.html"));
        EXPECT_EQ(request.Header("wego-channel"), "net");
    }

    // The post's pictures, listed on a worker as the download thread does.
    engine.m_job.Clear();
    engine.m_job.m_strFolder = saveDir.Path() + QLatin1Char('/');
    OnWorker([&engine] {
        FindPhotoLister(engine.Family(), engine.m_nSubType)(engine, 0);
        return 0;
    });
    EXPECT_EQ(engine.m_job.m_arrUrls,
              QStringList({"https://xcimgs.szwego.com/a1.jpg", "https://xcimgs.szwego.com/a2.jpg"}));
    EXPECT_EQ(ReadFileBytes(engine.m_job.m_strFolder + QStringLiteral("图片描述.txt")),
              QByteArray("\xFF\xFE", 2) + Utf16Bytes(QStringLiteral("新款\r\n包邮")));
}

} // namespace
