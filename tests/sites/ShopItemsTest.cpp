// Shop item pictures against the fixture server: the shops' list-fetch
// cases, one album per item page (GBK pages), the main and description
// pictures with the two option bits, JD's variants, ZOL's sections, the
// dumps of pages that cannot be taken apart, and the shops that need the
// embedded browser in a front end without one.
#include "SiteTest.h"
#include "ShopItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

// Site number that Fetch passes to the engine and that Options uses as an index into
// m_settings.m_rules. The same number covers 1688, Alibaba, AliExpress, Taobao and Tmall.
constexpr int kShops = 11;
constexpr int kZol = 9;
constexpr int kJd = 16;

// Compared whole with EXPECT_EQ, so it must match the engine's text character for character. Each
// Taobao, Tmall or JD input below must add exactly this one message.
const QString kBrowserNeeded =
    QStringLiteral("这个网站的页面要在内嵌浏览器里打开，终端版没有浏览器，请用桌面程序 gleaner 下载。");

// Serves the text as GBK bytes. No content type is given, so the engine gets no charset from this
// call and must read the GBK page as it comes.
Reply Gbk(const QString &text)
{
    return Reply::Text(TextToGbk(text).toStdString());
}

// A reply that brings nothing: the fetch fails.
Reply Nothing()
{
    // An empty body. The 1688 fetch then leaves only the dispatcher's message, AliExpress leaves
    // no message, and a JD variant page counts as failed and costs the fetcher's one-second pause.
    return Reply::Text("");
}

// ---- Pages as the shops send them --------------------------------------------

const char k1688Item[] = "https://detail.1688.com/offer/6001.html";

// The 1688 offer page. The company "义乌:小商品厂" becomes the folder "义乌小商品厂\\" with the colon dropped.
// The album name is the anchor title after the "点击查看大图：" prefix. The pictures are spliced into the
// gallery object, and data-tfs-url names the description script that the photo phase fetches.
QString Page1688(const QString &pictures)
{
    return QStringLiteral(
               "<html><head><title>x</title></head><body>"
               "<div class=\"company\"><span class=\"_compname\"><a href=\"/shop\">义乌:小商品厂</a></span></div>"
               "<div class=\"box-img\"><a title=\"点击查看大图：夏季新款T恤\" href=\"#\">x</a></div>"
               "<script>var gallery = {")
           + pictures
           + QStringLiteral("};</script>"
                            "<div id=\"desc-lazyload-container\" data-tfs-url=\"https://itemcdn.tmall.com/desc/6001.js\"></div>"
                            "</body></html>");
}

// The preview is not taken. Of the three originals, the first is https, the second is empty and
// the third is protocol-relative. This gives p1 as it stands and p3 with "http:" in front, named
// 主图_001 and 主图_003, because the empty one keeps its number.
const QString k1688Pictures = QStringLiteral(
    "\"preview\":\"//cbu01.alicdn.com/img/p1.60x60.jpg\",\"original\":\"https://cbu01.alicdn.com/img/p1.jpg\","
    "\"original\":\"\",\"original\":\"//cbu01.alicdn.com/img/p3.jpg\"");

// A script assignment with JSON-escaped slashes. d1 appears twice and one image is a data:
// address. Only d1 and d2 are expected, so repeats and data: images are both left out.
const char k1688Description[] =
    R"(var offer_details={"content":"<p><img src=\"https:\/\/cbu01.alicdn.com\/img\/d1.jpg\" alt=\"\"\/>)"
    R"(<img src=\"https:\/\/cbu01.alicdn.com\/img\/d2.jpg\"><img src=\"data:image\/gif;base64,R0\">)"
    R"(<img src=\"https:\/\/cbu01.alicdn.com\/img\/d1.jpg\"><\/p>"};)";

const char kAlibabaItem[] = "https://www.alibaba.com/product-detail/Cotton-Shirt_7001.html";

// The first thumbnail loses its "_50x50.jpg" suffix and gains "http:", giving A1.jpg. A2.png is
// kept as it is. The company "Ningbo Shirt Co." becomes the folder "Ningbo Shirt Co\\" without its
// final period.
QString AlibabaPage()
{
    return QStringLiteral(
        "<html><body><h1 class=\"ma-title-text\" title=\"Cotton Shirt\">Cotton Shirt</h1>"
        "<ul><li class=\"thumb\"><img src=\"//sc01.alicdn.com/kf/A1.jpg_50x50.jpg\" /></li>"
        "<li class=\"thumb\"><img src=\"https://sc01.alicdn.com/kf/A2.png\" /></li></ul>"
        "<div class=\"company-name\"><a href=\"/c\"><span class=\"text\">Ningbo Shirt Co.</span></a></div>"
        "</body></html>");
}

const char kAliExpressItem[] = "https://www.aliexpress.com/item/8001.html";

// The older AliExpress layout, read as sub-type 4. Only the imageBigViewURL array is listed and
// the "other" array is not. The store name comes from the shop-name link.
QString AliExpressClassicPage()
{
    return QStringLiteral(
        "<html><body><h1 class=\"product-name\" itemprop=\"name\">Phone Case</h1>"
        "<script>window.runParams = {imageBigViewURL:[\"https://ae01.alicdn.com/kf/B1.jpg\","
        "\"https://ae01.alicdn.com/kf/B2.jpg\"],other:[\"https://ae01.alicdn.com/kf/no.jpg\"]};</script>"
        "<span class=\"shop-name\"><a href=\"//store/1\">Case Store</a></span></body></html>");
}

// The script-data layout, read as sub-type 5. `images` goes between one pair of quotes, so several
// pictures are passed as `a","b`. `store` goes before "x":1, so a non-empty one must end with a
// comma. An empty one leaves the folder "AliExpress".
QString AliExpressDataPage(const QString &images, const QString &store)
{
    return QStringLiteral("<html><body><script>window.runParams = {data: {\"titleModule\":"
                          "{\"subject\":\"Shoes\"},\"imageModule\":{\"imagePathList\":[\"")
           + images + QStringLiteral("\"]},\"storeModule\":{") + store
           + QStringLiteral("\"x\":1}}};</script></body></html>");
}

const char kZolItem[] = "https://detail.zol.com.cn/1/100/pic.shtml";

// Thumbnails under p_120x90 are listed under p. Pictures before any section header are named 图片,
// and the second gets "(2)". A header's h3 text, without its <em> count, names the pictures after
// it, while its own row's picture still goes to the earlier name. The src "x" and the picture
// inside the RelativePro link are not listed.
QString ZolPage()
{
    return QStringLiteral(
        "<html><body><h1 class=\"page-title\">华为 Mate 60</h1>"
        "<div class=\"content\"><div class=\"section\"><ul>"
        "<li><img src=\"https://2a.zol-img.com.cn/product/p_120x90/1.jpg\"></li>"
        "<li><img src=\"https://2a.zol-img.com.cn/product/p_120x90/2.jpg\">"
        "<div class=\"section-header\"><span>外观</span><h3>外观图<em>(2)</em></h3></div></li>"
        "<li><img src=\"https://2a.zol-img.com.cn/product/p_120x90/3.jpg\"></li>"
        "<li><img src=\"x\"><div class=\"section-header\"><h3>细节图<em>(1)</em></h3></div></li>"
        "<li><img src=\"https://2a.zol-img.com.cn/product/p_120x90/4.jpg\"></li>"
        "</ul></div></div><a href=\"/Detail/RelativePro\"><li><img src=\"https://other/5.jpg\"></li></a>"
        "</body></html>");
}

// JD's page as the browser shows it: variants in the stock area, thumbnails
// in the picture strip, the description below.
const char kJdItem[] = "https://item.jd.com/100.html";

// Wraps thumbnails in the spec-items list that the engine reads as an item's picture strip.
QString JdStrip(const QString &images)
{
    return QStringLiteral("<div class=\"spec-list\"><ul class=\"spec-items\">") + images
           + QStringLiteral("</ul></div>");
}

QString JdThumb(const QString &address)
{
    return QStringLiteral("<li><img alt=\"\" src=\"%1\" width=\"54\"></li>").arg(address);
}

// data-sku gives the variant's page, /<sku>.html on item.jd.com, and data-value becomes the prefix
// of that variant's picture names.
QString JdVariant(const QString &sku, const QString &name)
{
    return QStringLiteral("<div class=\"item\" data-sku=\"%1\" data-value=\"%2\"><a href=\"#\">%2</a></div>")
        .arg(sku, name);
}

// The variants sit in the summary-stock area, which ends before the btn-append link. The
// description follows the "商品介绍" tab. For d1 its data-lazyload address is listed, not the
// blank.gif src.
QString JdPage(const QString &variants, const QString &strip)
{
    return QStringLiteral("<html><body><div class=\"sku-name\">JD 保温杯</div>"
                          "<div id=\"choose-attrs\" class=\"summary-stock\">")
           + variants
           + QStringLiteral("</div><a class=\"btn-append\">加入购物车</a>") + strip
           + QStringLiteral("<div class=\"tab\">商品介绍</div><div id=\"J-detail-content\">"
                            "<p><img data-lazyload=\"//img30.360buyimg.com/sku/d1.jpg\" src=\"//misc/blank.gif\">"
                            "<img src=\"//img30.360buyimg.com/sku/d2.jpg\"></p></div></body></html>");
}

// Drives the engine directly, without the window. Each test routes replies on the fixture server,
// lists albums and photos, and then checks the job lists, the recorded requests and the host's
// messages.
class ShopItemsTest : public fixture::SiteTest {
protected:
    // One entry per download job, in the same order as JobUrls and JobNames, so the tests compare
    // them index by index.
    QStringList JobHeaders() const { return engine->m_job.m_arrHeaders; }
    // A list fetch as the button starts it: on an empty album list.
    void Fetch(const QString &input, int site)
    {
        // Clearing first makes AlbumCount and ExpectAlbums reflect only this fetch, since the
        // tests fetch several times in a row.
        engine->m_pAlbums->Clear();
        FetchList(input, site, -1);
    }

    // Returns a reference, so the tests assign option bits in place. The value stays for every
    // later ListPhotos call in the same test.
    quint16 &Options(int site) { return engine->m_settings.m_rules[size_t(site)].m_nOptions; }

    // Every item page request: gzip, Chinese, and the item as Referer.
    static void ExpectItemRequest(const RecordedRequest &request, const std::string &referer)
    {
        // Labels any failure with the request's target, because these checks run in loops and over
        // several requests.
        SCOPED_TRACE(request.target);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
        EXPECT_EQ(request.Header("Referer"), referer);
    }

    // The description script is also served as GBK, so both replies go through the same decoding.
    void Route1688()
    {
        server->Route("detail.1688.com", "/offer/6001.html", Gbk(Page1688(k1688Pictures)));
        server->Route("itemcdn.tmall.com", "/desc/6001.js", Gbk(QString::fromUtf8(k1688Description)));
    }

    // Fails fatally when no album was listed, so callers wrap it in ASSERT_NO_FATAL_FAILURE and
    // stop there.
    void List1688Album()
    {
        Route1688();
        Fetch(QString::fromLatin1(k1688Item), kShops);
        ASSERT_EQ(AlbumCount(), 1);
    }

    // The JD page left by the list phase, as the hidden browser captured it.
    int JdAlbum(const QString &page)
    {
        // Adds the album as the list phase would have left it. The page is then put in
        // m_strParam1, which ListPhotos reads instead of fetching /100.html.
        const int index = AddListedAlbum(kJd, 0, QStringLiteral("JD 保温杯"), QString::fromLatin1(kJdItem));
        engine->m_strParam1 = page;
        return index;
    }
};

// ---- 1688 ---------------------------------------------------------------------

TEST_F(ShopItemsTest, OfferPageIsOneAlbumInTheCompanyFolder)
{
    ASSERT_NO_FATAL_FAILURE(List1688Album());
    ExpectAlbums({{QStringLiteral("夏季新款T恤"), QString::fromLatin1(k1688Item), QString(), -1}});
    // 1688 offer pages are read as sub-type 2, which the photo phase then uses to choose how to
    // read the kept page.
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("义乌小商品厂\\"));
    // The offer page stays in m_strParam1 for the photo phase, which is why /offer/6001.html is
    // requested only once in the next test.
    EXPECT_TRUE(engine->m_strParam1.contains(QStringLiteral("data-tfs-url")));
    const auto requests = server->RequestsTo("/offer/6001.html");
    ASSERT_EQ(requests.size(), 1u);
    // The item address is https, and the request reaches the server over TLS with the item itself
    // as Referer.
    EXPECT_TRUE(requests[0].tls);
    ExpectItemRequest(requests[0], k1688Item);
    EXPECT_TRUE(host.Messages().isEmpty()) << host.Messages().join('|').toStdString();
}

TEST_F(ShopItemsTest, OfferPicturesAreMainPicturesThenTheDescriptionsPictures)
{
    ASSERT_NO_FATAL_FAILURE(List1688Album());
    ListPhotos(0);
    // Main pictures come first and the description's after them. The protocol-relative p3 is
    // listed with "http:".
    EXPECT_EQ(JobUrls(), QStringList({"https://cbu01.alicdn.com/img/p1.jpg", "http://cbu01.alicdn.com/img/p3.jpg",
                                      "https://cbu01.alicdn.com/img/d1.jpg", "https://cbu01.alicdn.com/img/d2.jpg"}));
    // The empty second original keeps its number.
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_003.jpg", "描述_001.jpg", "描述_002.jpg"}));
    // Every job, main or description picture, carries the item page as its Referer.
    for (const QString &header : JobHeaders())
        EXPECT_EQ(header, QStringLiteral("Referer: ") + k1688Item);
    const auto description = server->RequestsTo("/desc/6001.js");
    ASSERT_EQ(description.size(), 1u);
    ExpectItemRequest(description[0], k1688Item);
    // The page was not fetched again.
    EXPECT_EQ(server->RequestsTo("/offer/6001.html").size(), 1u);

    // Only main pictures: the description is not even fetched.
    Options(kShops) = OPT_MAIN_PICS_ONLY;
    // Clearing the request log means the next check sees only this ListPhotos call.
    server->ClearRequests();
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_003.jpg"}));
    EXPECT_TRUE(server->RequestsTo("/desc/6001.js").empty());

    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));
}

TEST_F(ShopItemsTest, OfferPageWithoutOriginalsTakesTheStyleAddressesAndFetchesWhenNothingWasKept)
{
    // The spliced text closes the gallery early, so the gallery has no original. The only picture
    // is the background-image address outside any script, listed with "http:".
    server->Route("detail.1688.com", "/offer/6001.html",
                  Gbk(Page1688(QStringLiteral("a:1};</script><i data-x=\"background-image:url(//cbu01.alicdn.com/s1.jpg\"></i><script>b={"))));
    // This test leaves no page in m_strParam1, so ListPhotos fetches the offer page itself,
    // exactly once.
    const int album = AddListedAlbum(kShops, 2, QStringLiteral("T恤"), QString::fromLatin1(k1688Item));
    Options(kShops) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://cbu01.alicdn.com/s1.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg"}));
    const auto requests = server->RequestsTo("/offer/6001.html");
    ASSERT_EQ(requests.size(), 1u);
    ExpectItemRequest(requests[0], k1688Item);
}

TEST_F(ShopItemsTest, OfferPageWithoutItsDescriptionMarkerIsDumpedToLogErr)
{
    const QString page = QStringLiteral("<html><body>页面改版了</body></html>");
    const int album = AddListedAlbum(kShops, 2, QStringLiteral("T恤"), QString::fromLatin1(k1688Item));
    // A page without the data-tfs-url marker. ListPhotos lists nothing and reports error code 2.
    engine->m_strParam1 = page;
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());
    EXPECT_EQ(host.Messages(),
              QStringList({"获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改"}));
    // log.err starts with the FF FE byte-order mark, followed by the page as UTF-16 bytes.
    EXPECT_EQ(ReadFileBytes(appDir.File("log.err")), QByteArray("\xFF\xFE", 2) + Utf16Bytes(page));
}

TEST_F(ShopItemsTest, ShopAddressesAndUnreadableOfferPagesListNothing)
{
    // The dispatcher's message after any 1688 input that yields no item.
    const QString nothing =
        QStringLiteral("没有获取到1688商品。请输入商品详情页的网址(网址里含有“/offer/”)，店铺首页和商品列表页不能直接下载。");
    // A shop's page: rebuilt as its offer list, which is no item.
    Fetch(QStringLiteral("https://shop123.1688.com/page/index.htm#top"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList({nothing}));
    EXPECT_TRUE(server->Requests().empty());

    // The login page in place of the item.
    server->Route("detail.1688.com", "/offer/6001.html",
                  Gbk(QStringLiteral("<html><body>淘宝会员（仅限会员名）请在此登录</body></html>")));
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // The count includes the earlier message: [1] is the login reason, and [2] repeats the
    // dispatcher's message.
    ASSERT_EQ(host.Messages().size(), 3);
    EXPECT_TRUE(host.Messages()[1].contains(QStringLiteral("登录菜单"))) << host.Messages()[1].toStdString();
    EXPECT_EQ(host.Messages()[2], nothing);

    // Another page without a company.
    server->Route("detail.1688.com", "/offer/6001.html", Gbk(QStringLiteral("<html><body>?</body></html>")));
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // A page without a company adds "无法识别" at [3] and the dispatcher's message at [4].
    ASSERT_EQ(host.Messages().size(), 5);
    EXPECT_TRUE(host.Messages()[3].contains(QStringLiteral("无法识别"))) << host.Messages()[3].toStdString();

    // An item that cannot be fetched: the dispatcher's message only.
    server->Route("detail.1688.com", "/offer/6001.html", Nothing());
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // An empty reply adds only one message, the dispatcher's, giving six in all.
    EXPECT_EQ(host.Messages().size(), 6);
    EXPECT_EQ(host.Messages().back(), nothing);
}

// ---- Alibaba and AliExpress --------------------------------------------------

TEST_F(ShopItemsTest, AlibabaItemListsItsThumbnailsAsFullPictures)
{
    server->Route("www.alibaba.com", "/product-detail/Cotton-Shirt_7001.html", Gbk(AlibabaPage()));
    // The fragment is dropped, both from the album address and from the request.
    Fetch(QString::fromLatin1(kAlibabaItem) + "#reviews", kShops);
    ExpectAlbums({{QStringLiteral("Cotton Shirt"), QString::fromLatin1(kAlibabaItem), QString(), -1}});
    EXPECT_EQ(engine->m_nSubType, 3);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Ningbo Shirt Co\\"));
    ExpectItemRequest(server->Requests().at(0), kAlibabaItem);

    ListPhotos(0);
    EXPECT_EQ(JobUrls(), QStringList({"http://sc01.alicdn.com/kf/A1.jpg", "https://sc01.alicdn.com/kf/A2.png"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_002.jpg"}));
    EXPECT_EQ(JobHeaders().value(0), QStringLiteral("Referer: ") + kAlibabaItem);
    // Description pictures only: the item page has none of its own.
    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());

    // A page without a company is not understood; a non-item address is
    // not fetched.
    server->Route("www.alibaba.com", "/product-detail/Cotton-Shirt_7001.html", Gbk(QStringLiteral("<html></html>")));
    Fetch(QString::fromLatin1(kAlibabaItem), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // Exactly one message, which shows that the earlier successful fetch left none.
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("无法识别")));
    server->ClearRequests();
    // A showroom address is no product-detail page, so nothing is requested.
    Fetch(QStringLiteral("https://www.alibaba.com/showroom/shirt.html"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(ShopItemsTest, AliExpressClassicAndScriptDataPages)
{
    server->Route("www.aliexpress.com", "/item/8001.html", Gbk(AliExpressClassicPage()));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    ExpectAlbums({{QStringLiteral("Phone Case"), QString::fromLatin1(kAliExpressItem), QString(), -1}});
    EXPECT_EQ(engine->m_nSubType, 4);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Case Store\\"));
    ListPhotos(0);
    EXPECT_EQ(JobUrls(), QStringList({"https://ae01.alicdn.com/kf/B1.jpg", "https://ae01.alicdn.com/kf/B2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_002.jpg"}));

    // Script data with one picture and no store: one picture, numbered from
    // zero, in the "AliExpress" folder.
    server->Route("www.aliexpress.com", "/item/8001.html",
                  Gbk(AliExpressDataPage(QStringLiteral("https://ae01.alicdn.com/kf/S1.jpg"), QString())));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    ExpectAlbums({{QStringLiteral("Shoes"), QString::fromLatin1(kAliExpressItem), QString(), -1}});
    EXPECT_EQ(engine->m_nSubType, 5);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("AliExpress\\"));
    ListPhotos(0);
    EXPECT_EQ(JobUrls(), QStringList({"https://ae01.alicdn.com/kf/S1.jpg"}));
    // Data pages number from 000, while the classic page numbers from 001.
    EXPECT_EQ(JobNames(), QStringList({"主图_000.jpg"}));

    server->Route("www.aliexpress.com", "/item/8001.html",
                  Gbk(AliExpressDataPage(QStringLiteral("https://ae01.alicdn.com/kf/S1.jpg\",\"https://ae01.alicdn.com/kf/S2.jpg"),
                                         QStringLiteral("\"storeName\":\"Shoe World\","))));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Shoe World\\"));
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"主图_000.jpg", "主图_001.jpg"}));
    // Every request recorded so far, from both layouts, carries gzip, Chinese and the item as
    // Referer.
    for (const RecordedRequest &request : server->Requests())
        ExpectItemRequest(request, kAliExpressItem);

    // A page without its picture list lists nothing rather than the page.
    engine->m_strParam1 = QStringLiteral("<html>no data</html>");
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());
    engine->m_nSubType = 4;
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());

    // An item that is gone: no album, no message, no crash.
    server->Route("www.aliexpress.com", "/item/8001.html", Nothing());
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
    // A page that is no item (a store's page): not understood, no album.
    server->Route("www.aliexpress.com", "/item/8001.html", Gbk(QStringLiteral("<html>store</html>")));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("无法识别")));
}

// ---- Taobao and JD without a browser -------------------------------------------

TEST_F(ShopItemsTest, TaobaoAndJdNeedTheDesktopProgram)
{
    const struct {
        int site;
        const char *input;
    } cases[] = {
        {kShops, "https://item.taobao.com/item.htm?id=123"},
        {kShops, "https://detail.tmall.com/item.htm?id=123"},
        {kShops, "https://shop1.taobao.com/"},
        {kJd, "https://item.jd.com/100.html#crumb-wrap"},
    };
    // Only the messages added by this input are compared. Each input must add exactly the one
    // message and no album.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const qsizetype before = host.Messages().size();
        Fetch(QString::fromLatin1(c.input), c.site);
        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_EQ(host.Messages().mid(before), QStringList({kBrowserNeeded}));
    }
    // None of these inputs reach the server.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(ShopItemsTest, JdAddressThatIsNoItemAndInputWithoutAddressGetTheirMessages)
{
    // A JD shop page gets a message that asks for a JD item page.
    Fetch(QStringLiteral("https://mall.jd.com/index-1.html"), kJd);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("京东商品详情页")));
    // Input without a scheme gets the address-format message and is not fetched.
    Fetch(QStringLiteral("item.taobao.com/item.htm?id=1"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 2);
    EXPECT_EQ(host.Messages()[1], QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册"));
    EXPECT_TRUE(server->Requests().empty());
}

// ---- Taobao pictures from the captured replies ----------------------------------

TEST_F(ShopItemsTest, TaobaoHeadImagesAndDescriptionPictures)
{
    // The album as the browser's list phase leaves it. m_strParam1 holds the captured detail
    // reply, and m_strParam2 holds the description reply.
    const int album = AddListedAlbum(kShops, -1, QStringLiteral("连衣裙"), QStringLiteral("https://item.taobao.com/item.htm?id=123"));
    engine->m_strParam1 = QStringLiteral(
        R"({"data":{"item":{"images":["//img.alicdn.com/x.jpg"]},"componentsVO":{"headImageVO":)"
        R"({"images":["https://img.alicdn.com/h1.jpg","https://img.alicdn.com/h2.jpg"],"videos":[]}}}})");
    engine->m_strParam2 = QStringLiteral(
        R"({"data":{"components":{"componentData":{"desc_richtext_pc":{"model":{"text":)"
        R"("<p><img src=\"https://img.alicdn.com/imgextra/d1.jpg\" /><img align=\"top\" src=\"//img.alicdn.com/imgextra/d2.png\"></p>"}}}}}})");
    ListPhotos(album);
    // The head images are taken and item.images (x.jpg) is not. The protocol-relative d2 gains
    // "http:".
    EXPECT_EQ(JobUrls(), QStringList({"https://img.alicdn.com/h1.jpg", "https://img.alicdn.com/h2.jpg",
                                      "https://img.alicdn.com/imgextra/d1.jpg", "http://img.alicdn.com/imgextra/d2.png"}));
    // Main picture names here have no extension.
    EXPECT_EQ(JobNames().mid(0, 2), QStringList({"主图_001", "主图_002"}));
    EXPECT_EQ(JobNames().mid(2), QStringList({"描述_001.jpg", "描述_002.jpg"}));
    // Taobao jobs carry no Referer, unlike the other shops' jobs.
    for (const QString &header : JobHeaders())
        EXPECT_TRUE(header.isEmpty());

    Options(kShops) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"主图_001", "主图_002"}));
    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));

    // One head image is one picture.
    Options(kShops) = 0;
    // headImageVO is found even without the data wrapper around it.
    engine->m_strParam1 = QStringLiteral(R"({"headImageVO":{"images":["https://img.alicdn.com/only.jpg"]}})");
    engine->m_strParam2.clear();
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"https://img.alicdn.com/only.jpg"}));
    // Nothing captured: nothing listed.
    engine->m_strParam1.clear();
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());
}

// ---- JD pictures -----------------------------------------------------------------

TEST_F(ShopItemsTest, JdVariantsAreFetchedOnceEachAndSharedPicturesListedOnce)
{
    // Three variants. 100 is the item's own page, 200 comes with pictures and 300 fails.
    const QString variants = JdVariant(QStringLiteral("100"), QStringLiteral("白色"))
                             + JdVariant(QStringLiteral("200"), QStringLiteral("黑色"))
                             + JdVariant(QStringLiteral("300"), QStringLiteral("红色"));
    // The own strip's thumbnails lose their size prefix, the n5 or n9 path and the .avif suffix,
    // and are listed under n12.
    const QString own = JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/s54x54_jfs/t1/w1.jpg.avif")
                                                 + JdThumb("//img14.360buyimg.com/n9/jfs/t1/shared.jpg")));
    const int album = JdAlbum(own);
    server->Route("item.jd.com", "/200.html",
                  Gbk(JdPage(variants, JdStrip(JdThumb("https://img14.360buyimg.com/n5/s75x75_jfs/t1/b1.jpg")
                                               + JdThumb("//img14.360buyimg.com/n5/jfs/t1/shared.jpg")))));
    server->Route("item.jd.com", "/300.html", Nothing());
    ListPhotos(album);
    // shared.jpg on the black page is dropped because the white strip already listed it. The https
    // of b1 is kept.
    EXPECT_EQ(JobUrls(), QStringList({"http://img14.360buyimg.com/n12/jfs/t1/w1.jpg",
                                      "http://img14.360buyimg.com/n12/jfs/t1/shared.jpg",
                                      "https://img14.360buyimg.com/n12/jfs/t1/b1.jpg",
                                      "http://img30.360buyimg.com/sku/d1.jpg", "http://img30.360buyimg.com/sku/d2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"白色_主图_001.jpg", "白色_主图_002.jpg", "黑色_主图_001.jpg", "描述_001.jpg",
                                       "描述_002.jpg"}));
    // Only the black variant's picture carries its own page as Referer. All other jobs carry the
    // item page.
    EXPECT_EQ(JobHeaders(), QStringList({"Referer: https://item.jd.com/100.html", "Referer: https://item.jd.com/100.html",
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
    // Each pause is recorded: 2000 ms after the 200 page that came and 1000 ms after the 300 page
    // that failed.
    EXPECT_EQ(SleptMs(), 2000 + 1000);

    // Main pictures only, description pictures only.
    Options(kJd) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"白色_主图_001.jpg", "白色_主图_002.jpg", "黑色_主图_001.jpg"}));
    Options(kJd) = OPT_DESC_PICS_ONLY;
    server->ClearRequests();
    ListPhotos(album);
    // Description pictures only: no variant page is requested at all.
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(ShopItemsTest, JdItemMissingFromItsVariantsIsListedLastWithoutAName)
{
    // The variants do not include the item's own sku 100. Its own strip is then listed after them,
    // with no variant prefix in its names.
    const QString variants = JdVariant(QStringLiteral("200"), QStringLiteral("黑色"));
    const int album = JdAlbum(JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/own.jpg"))));
    server->Route("item.jd.com", "/200.html",
                  Gbk(JdPage(variants, JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/b1.jpg")))));
    Options(kJd) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"黑色_主图_001.jpg", "主图_001.jpg"}));
    EXPECT_EQ(JobUrls().value(1), QStringLiteral("http://img14.360buyimg.com/n12/jfs/t1/own.jpg"));
}

TEST_F(ShopItemsTest, JdPictureModeAndPagesWithoutVariantsReadOnlyTheItemsOwnStrip)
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
    engine->m_strParam1 = JdPage(JdVariant(QStringLiteral("200"), QStringLiteral("黑色")),
                                 JdStrip(JdThumb("//img14.360buyimg.com/n5/jfs/t1/own.jpg")));
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg"}));
    EXPECT_TRUE(server->Requests().empty());
}

// ---- ZOL product pages -------------------------------------------------------------

TEST_F(ShopItemsTest, ZolProductPicturesCarryTheirSectionNames)
{
    // The ZOL address gives the same album under either site number.
    for (const int site : {kZol, kJd}) {
        SCOPED_TRACE(site);
        server->ClearRequests();
        server->Route("detail.zol.com.cn", "/1/100/pic.shtml", Gbk(ZolPage()));
        // The "#p2" fragment is dropped from the album address.
        Fetch(QString::fromLatin1(kZolItem) + "#p2", site);
        ExpectAlbums({{QStringLiteral("华为 Mate 60"), QString::fromLatin1(kZolItem), QString(), -1}});
        EXPECT_EQ(engine->m_nSubType, 1);
        EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Zol\\"));
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
        // ZOL page requests carry no Referer.
        EXPECT_FALSE(requests[0].HasHeader("Referer"));

        ListPhotos(0);
        EXPECT_EQ(JobUrls(), QStringList({"https://2a.zol-img.com.cn/product/p/1.jpg", "https://2a.zol-img.com.cn/product/p/2.jpg",
                                          "https://2a.zol-img.com.cn/product/p/3.jpg", "https://2a.zol-img.com.cn/product/p/4.jpg"}));
        EXPECT_EQ(JobNames(), QStringList({"图片.jpg", "图片(2).jpg", "外观图.jpg", "细节图.jpg"}));
        // Listing the photos makes no further request, because the page was kept from the list
        // phase.
        EXPECT_EQ(requests.size(), server->Requests().size());
    }
}

TEST_F(ShopItemsTest, ZolPagesThatCannotBeTakenApart)
{
    // No title: not understood, no album.
    server->Route("detail.zol.com.cn", "/1/100/pic.shtml", Gbk(QStringLiteral("<html><body>404</body></html>")));
    Fetch(QString::fromLatin1(kZolItem), kZol);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("无法识别")));

    // A title but no picture area: the page goes to log.err.
    const QString page = QStringLiteral("<html><h1 class=\"page-title\">旧款</h1></html>");
    server->Route("detail.zol.com.cn", "/1/100/pic.shtml", Gbk(page));
    Fetch(QString::fromLatin1(kZolItem), kZol);
    ASSERT_EQ(AlbumCount(), 1);
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());
    EXPECT_EQ(host.Messages().value(1), QStringLiteral("获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改"));
    EXPECT_EQ(ReadFileBytes(appDir.File("log.err")), QByteArray("\xFF\xFE", 2) + Utf16Bytes(page));
}

} // namespace
