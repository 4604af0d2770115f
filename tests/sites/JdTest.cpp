// JD items against the fixture server: the item page the browser captured
// gives the variants, whose pages are fetched once each, the picture strip
// and the description; without a browser, or with an address that is no
// item, nothing is listed.
#include "ShopItemsTest.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

// JD's page as the browser shows it: variants in the stock area, thumbnails
// in the picture strip, the description below.
const char kJdItem[] = "https://item.jd.com/100.html";

QString JdStrip(const QString &images)
{
    return QStringLiteral("<div class=\"spec-list\"><ul class=\"spec-items\">") + images
           + QStringLiteral("</ul></div>");
}

QString JdThumb(const QString &address)
{
    return QStringLiteral("<li><img alt=\"\" src=\"%1\" width=\"54\"></li>").arg(address);
}

QString JdVariant(const QString &sku, const QString &name)
{
    return QStringLiteral("<div class=\"item\" data-sku=\"%1\" data-value=\"%2\"><a href=\"#\">%2</a></div>")
        .arg(sku, name);
}

QString JdPage(const QString &variants, const QString &strip)
{
    return QStringLiteral(
               "<html><body><div class=\"sku-name\">JD 保温杯</div>"
               "<div id=\"choose-attrs\" class=\"summary-stock\">")
           + variants + QStringLiteral("</div><a class=\"btn-append\">加入购物车</a>") + strip
           + QStringLiteral(
               "<div class=\"tab\">商品介绍</div><div id=\"J-detail-content\">"
               "<p><img data-lazyload=\"//img30.360buyimg.com/sku/d1.jpg\" src=\"//misc/blank.gif\">"
               "<img src=\"//img30.360buyimg.com/sku/d2.jpg\"></p></div></body></html>");
}

class JdTest : public ShopItemsTest {
protected:
    // The JD page left by the list phase, as the hidden browser captured it.
    int JdAlbum(const QString &page)
    {
        const int index = AddListedAlbum(kJd, 0, QStringLiteral("JD 保温杯"), QString::fromLatin1(kJdItem));
        ItemPage() = page;
        return index;
    }
};

TEST_F(JdTest, ItemNeedsTheDesktopProgram)
{
    Fetch(QStringLiteral("https://item.jd.com/100.html#crumb-wrap"), kJd);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList({kBrowserNeeded}));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(JdTest, AddressThatIsNoItemGetsItsMessage)
{
    Fetch(QStringLiteral("https://mall.jd.com/index-1.html"), kJd);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("京东商品详情页")));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(JdTest, JdVariantsAreFetchedOnceEachAndSharedPicturesListedOnce)
{
    const QString variants = JdVariant(QStringLiteral("100"), QStringLiteral("白色"))
                             + JdVariant(QStringLiteral("200"), QStringLiteral("黑色"))
                             + JdVariant(QStringLiteral("300"), QStringLiteral("红色"));
    const QString own = JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/s54x54_jfs/t1/w1.jpg.avif")
                                                 + JdThumb("//img14.360buyimg.com/n9/jfs/t1/shared.jpg")));
    const int album = JdAlbum(own);
    server->Route("item.jd.com", "/200.html",
                  Gbk(JdPage(variants, JdStrip(JdThumb("https://img14.360buyimg.com/n5/s75x75_jfs/t1/b1.jpg")
                                               + JdThumb("//img14.360buyimg.com/n5/jfs/t1/shared.jpg")))));
    server->Route("item.jd.com", "/300.html", Nothing());
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://img14.360buyimg.com/n12/jfs/t1/w1.jpg",
                                      "http://img14.360buyimg.com/n12/jfs/t1/shared.jpg",
                                      "https://img14.360buyimg.com/n12/jfs/t1/b1.jpg",
                                      "http://img30.360buyimg.com/sku/d1.jpg",
                                      "http://img30.360buyimg.com/sku/d2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"白色_主图_001.jpg", "白色_主图_002.jpg", "黑色_主图_001.jpg",
                                       "描述_001.jpg", "描述_002.jpg"}));
    EXPECT_EQ(JobHeaders(),
              QStringList({"Referer: https://item.jd.com/100.html", "Referer: https://item.jd.com/100.html",
                           "Referer: https://item.jd.com/200.html", "Referer: https://item.jd.com/100.html",
                           "Referer: https://item.jd.com/100.html"}));
    // The item's own page is not fetched; the others once, 2 s apart.
    EXPECT_TRUE(server->RequestsTo("/100.html").empty());
    const auto black = server->RequestsTo("/200.html");
    ASSERT_EQ(black.size(), 1u);
    EXPECT_TRUE(black[0].tls);
    ExpectItemRequest(black[0], kJdItem);
    EXPECT_EQ(server->RequestsTo("/300.html").size(), 1u);
    // 2 s after the variant that came, and the fetcher's own second after
    // the one that failed.
    EXPECT_EQ(SleepCount(), 2);
    EXPECT_EQ(SleptMs(), 2000 + 1000);

    // Main pictures only, description pictures only.
    Options(kJd) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"白色_主图_001.jpg", "白色_主图_002.jpg", "黑色_主图_001.jpg"}));
    Options(kJd) = OPT_DESC_PICS_ONLY;
    server->ClearRequests();
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(JdTest, JdItemMissingFromItsVariantsIsListedLastWithoutAName)
{
    const QString variants = JdVariant(QStringLiteral("200"), QStringLiteral("黑色"));
    const int album = JdAlbum(JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/own.jpg"))));
    server->Route("item.jd.com", "/200.html",
                  Gbk(JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/b1.jpg")))));
    Options(kJd) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"黑色_主图_001.jpg", "主图_001.jpg"}));
    EXPECT_EQ(JobUrls().value(1), QStringLiteral("http://img14.360buyimg.com/n12/jfs/t1/own.jpg"));
}

TEST_F(JdTest, JdPictureModeAndPagesWithoutVariantsReadOnlyTheItemsOwnStrip)
{
    // The older engine's source: unquoted attributes, upper-case tags.
    const QString unquoted = QStringLiteral(
        "<html><body><div class=sku-name>JD 保温杯</div><div id=choose class=summary-stock></div>"
        "<a class=\"btn-append\">x</a><UL class=spec-items><li><img src='//img14.360buyimg.com/n5/jfs/t1/a.jpg' "
        "width=54><li><img src='//img14.360buyimg.com/n5/jfs/t1/a.jpg' width=54></UL><li><img src='//no/x.jpg' x></body></html>");
    const int album = JdAlbum(unquoted);
    Options(kJd) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    // No duplicate test here: the strip is the page's own.
    EXPECT_EQ(JobUrls(), QStringList({"http://img14.360buyimg.com/n12/jfs/t1/a.jpg",
                                      "http://img14.360buyimg.com/n12/jfs/t1/a.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_002.jpg"}));

    // Mode 0 reads no variant pages.
    WriteIni(QStringLiteral("[京东]\r\n图片获取方式=0\r\n"));
    ItemPage() = JdPage(JdVariant(QStringLiteral("200"), QStringLiteral("黑色")),
                        JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/own.jpg")));
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg"}));
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
} // namespace fixture
