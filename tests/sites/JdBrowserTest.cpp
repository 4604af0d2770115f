// JD items through the window's hidden browser, offscreen: the item page
// is read once its description has loaded, and the download fetches the
// variants' pages.
#include "ShopItemsBrowserTest.h"

using namespace fixture;

namespace {

using JdBrowserTest = ShopItemsBrowserTest;

// JD writes its description in later; the page is read once "商品介绍" is
// there and the loading note gone.
const char kJdPage[] = R"(<html><body>
<div class="sku-name"><img src="/badge.png" alt="">JD 保温杯</div>
<div id="choose-attr-1" class="summary-stock">
<div class="item selected" data-sku="100" data-value="白色"><a href="#">白色</a></div>
<div class="item" data-sku="200" data-value="黑色"><a href="#">黑色</a></div>
</div><a class="btn-append" href="#">加入购物车</a>
<div class="spec-items"><ul class="lh">
<li><img alt="" src="//img14.360buyimg.com/n5/s54x54_jfs/t1/w1.jpg" width="54"></li>
<li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/shared.jpg" width="54"></li>
</ul></div>
<div id="detail"><div id="intro">商品介绍加载中...</div></div>
<script>
fetch('/desc/100.html').then(r => r.text()).then(t => {
  setTimeout(() => { document.getElementById('detail').innerHTML = t; }, 100);
});
</script></body></html>)";

const char kJdDescription[] =
    R"(<div class="tab">商品介绍</div><div id="J-detail-content"><p>)"
    R"(<img data-lazyload="//img30.360buyimg.com/sku/d1.jpg" src="//misc.360buyimg.com/blank.gif"></p></div>)";

const char kJdBlackPage[] = R"(<html><body><div class="sku-name">JD 保温杯 黑色</div>
<ul class="spec-items"><li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/b1.jpg" width="54"></li>
<li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/shared.jpg" width="54"></li></ul></body></html>)";

TEST_F(JdBrowserTest, JdItemReadFromTheRenderedPageWithItsVariants)
{
    BrowserServer().Route("item.jd.com", "/100.html", Html(kJdPage));
    BrowserServer().Route("item.jd.com", "/desc/100.html", Html(kJdDescription));
    BrowserServer().Route("item.jd.com", "/200.html",
                          Reply::Text(TextToGbk(QString::fromUtf8(kJdBlackPage)).toStdString()));
    for (const char *path : {"/n12/jfs/t1/w1.jpg", "/n12/jfs/t1/shared.jpg", "/n12/jfs/t1/b1.jpg"})
        BrowserServer().Route("img14.360buyimg.com", path, Picture());
    BrowserServer().Route("img30.360buyimg.com", "/sku/d1.jpg", Picture());

    ASSERT_NO_FATAL_FAILURE(FetchAndDownload(16, QStringLiteral("http://item.jd.com/100.html")));
    EXPECT_EQ(window->Engine().m_pAlbums->At(0).m_strName, QStringLiteral("JD 保温杯"));
    const QStringList expected = {"京东/JD 保温杯/描述_001.jpg", "京东/JD 保温杯/白色_主图_001.jpg",
                                  "京东/JD 保温杯/白色_主图_002.jpg", "京东/JD 保温杯/黑色_主图_001.jpg"};
    EXPECT_EQ(Saved(), expected) << Saved().join(' ').toStdString();
    // The variant page is fetched by the download with the item as Referer;
    // the item's own page only by the browser.
    const auto black = BrowserServer().RequestsTo("/200.html");
    ASSERT_EQ(black.size(), 1u);
    EXPECT_TRUE(black[0].tls);
    EXPECT_EQ(black[0].Header("Referer"), "http://item.jd.com/100.html");
    EXPECT_EQ(black[0].Header("Accept-Language"), "zh-cn");
    const auto picture = BrowserServer().RequestsTo("/n12/jfs/t1/b1.jpg");
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].Header("Referer"), "https://item.jd.com/200.html");
    // What the browser showed is left in log2.err.
    const QByteArray dump = ReadFileBytes(appDir.File(QStringLiteral("log2.err")));
    ASSERT_GE(dump.size(), 2);
    EXPECT_EQ(dump.left(2), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(dump.constData() + 2), (dump.size() - 2) / 2)
            .contains(QStringLiteral("J-detail-content")));
}

} // namespace
