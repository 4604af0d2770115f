// 1688 offers against the fixture server: the offer page (GBK) is one
// album in the company's folder, its main pictures then its description's,
// the page dumped when it cannot be taken apart, and the addresses that are
// no offer.
#include "ShopItemsTest.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

const char k1688Item[] = "https://detail.1688.com/offer/6001.html";

// The gallery text goes inside a script object, between fixed markup. That markup holds a company
// name with a colon, a title with a prefix before the item name, and the description marker
// pointing at a script on another host. The tests expect the album name after the prefix, and the
// folder as the company name with the colon removed.
QString Page1688(const QString &pictures)
{
    return QStringLiteral(
               "<html><head><title>x</title></head><body>"
               "<div class=\"company\"><span class=\"_compname\"><a href=\"/shop\">义乌:小商品厂</a></span></div>"
               "<div class=\"box-img\"><a title=\"点击查看大图：夏季新款T恤\" href=\"#\">x</a></div>"
               "<script>var gallery = {")
           + pictures
           + QStringLiteral(
               "};</script>"
               "<div id=\"desc-lazyload-container\" data-tfs-url=\"https://itemcdn.tmall.com/desc/6001.js\"></div>"
               "</body></html>");
}

// Three originals follow each other: one https, one empty and one protocol-relative. The preview
// is expected among no jobs, and the protocol-relative address comes out as http.
const QString k1688Pictures = QStringLiteral(
    "\"preview\":\"//cbu01.alicdn.com/img/p1.60x60.jpg\",\"original\":\"https://cbu01.alicdn.com/img/p1.jpg\","
    "\"original\":\"\",\"original\":\"//cbu01.alicdn.com/img/p3.jpg\"");

// The description is a script with escaped slashes. d1 appears twice and one image is a data
// address; the tests expect d1 and d2 once each and nothing for the data image.
const char k1688Description[] =
    R"(var offer_details={"content":"<p><img src=\"https:\/\/cbu01.alicdn.com\/img\/d1.jpg\" alt=\"\"\/>)"
    R"(<img src=\"https:\/\/cbu01.alicdn.com\/img\/d2.jpg\"><img src=\"data:image\/gif;base64,R0\">)"
    R"(<img src=\"https:\/\/cbu01.alicdn.com\/img\/d1.jpg\"><\/p>"};)";

class Offer1688Test : public ShopItemsTest {
protected:
    void Route1688()
    {
        // Both the page and the description are served GBK-encoded.
        server->Route("detail.1688.com", "/offer/6001.html", Gbk(Page1688(k1688Pictures)));
        server->Route("itemcdn.tmall.com", "/desc/6001.js", Gbk(QString::fromUtf8(k1688Description)));
    }

    void List1688Album()
    {
        Route1688();
        Fetch(QString::fromLatin1(k1688Item), kShops);
        // A failed ASSERT here only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(AlbumCount(), 1);
    }
};

TEST_F(Offer1688Test, OfferPageIsOneAlbumInTheCompanyFolder)
{
    ASSERT_NO_FATAL_FAILURE(List1688Album());
    ExpectAlbums({{QStringLiteral("夏季新款T恤"), QString::fromLatin1(k1688Item), QString(), -1}});
    // Sub type 2 marks a 1688 offer; the request log also shows the page was fetched over TLS,
    // once.
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("义乌小商品厂\\"));
    EXPECT_TRUE(ItemPage().contains(QStringLiteral("data-tfs-url")));
    const auto requests = server->RequestsTo("/offer/6001.html");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
    ExpectItemRequest(requests[0], k1688Item);
    EXPECT_TRUE(host.Messages().isEmpty()) << host.Messages().join('|').toStdString();
}

TEST_F(Offer1688Test, OfferPicturesAreMainPicturesThenTheDescriptionsPictures)
{
    ASSERT_NO_FATAL_FAILURE(List1688Album());
    ListPhotos(0);
    EXPECT_EQ(JobUrls(),
              QStringList({"https://cbu01.alicdn.com/img/p1.jpg", "http://cbu01.alicdn.com/img/p3.jpg",
                           "https://cbu01.alicdn.com/img/d1.jpg", "https://cbu01.alicdn.com/img/d2.jpg"}));
    // The empty second original keeps its number.
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_003.jpg", "描述_001.jpg", "描述_002.jpg"}));
    for (const QString &header : JobHeaders())
        EXPECT_EQ(header, QStringLiteral("Referer: ") + k1688Item);
    // The description is fetched with the item page as the referring page, like the pictures.
    const auto description = server->RequestsTo("/desc/6001.js");
    ASSERT_EQ(description.size(), 1u);
    ExpectItemRequest(description[0], k1688Item);
    // The page was not fetched again.
    EXPECT_EQ(server->RequestsTo("/offer/6001.html").size(), 1u);

    // Only main pictures: the description is not even fetched.
    Options(kShops) = OPT_MAIN_PICS_ONLY;
    server->ClearRequests();
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_003.jpg"}));
    EXPECT_TRUE(server->RequestsTo("/desc/6001.js").empty());

    // The request log is not cleared before this listing, so only the job names are checked here.
    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));
}

TEST_F(Offer1688Test, OfferPageWithoutOriginalsTakesTheStyleAddressesAndFetchesWhenNothingWasKept)
{
    // The gallery has no originals but a background-image style address. The album is added
    // directly, with no kept page, so listing must fetch the page once itself.
    server->Route(
        "detail.1688.com", "/offer/6001.html",
        Gbk(Page1688(QStringLiteral(
            "a:1};</script><i data-x=\"background-image:url(//cbu01.alicdn.com/s1.jpg\"></i><script>b={"))));
    const int album = AddListedAlbum(kShops, 2, QStringLiteral("T恤"), QString::fromLatin1(k1688Item));
    Options(kShops) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://cbu01.alicdn.com/s1.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg"}));
    const auto requests = server->RequestsTo("/offer/6001.html");
    ASSERT_EQ(requests.size(), 1u);
    ExpectItemRequest(requests[0], k1688Item);
}

TEST_F(Offer1688Test, OfferPageWithoutItsDescriptionMarkerIsDumpedToLogErr)
{
    const QString page = QStringLiteral("<html><body>页面改版了</body></html>");
    const int album = AddListedAlbum(kShops, 2, QStringLiteral("T恤"), QString::fromLatin1(k1688Item));
    // Setting the kept page directly means no request is made. A page without its description
    // marker produces the message and a dump.
    ItemPage() = page;
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());
    EXPECT_EQ(host.Messages(), QStringList({"获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改"}));
    // log.err holds two leading bytes followed by the UTF-16 bytes of the page.
    EXPECT_EQ(ReadFileBytes(appDir.File("log.err")), QByteArray("\xFF\xFE", 2) + Utf16Bytes(page));
}

TEST_F(Offer1688Test, ShopAddressesAndUnreadableOfferPagesListNothing)
{
    // Messages pile up across the four fetches, so the checks go by position and total count.
    const QString nothing = QStringLiteral(
        "没有获取到1688商品。请输入商品详情页的网址(网址里含有“/offer/”)，店铺首页和商品列表页不能直接下载。");
    // A shop's page: rebuilt as its offer list, which is no item.
    Fetch(QStringLiteral("https://shop123.1688.com/page/index.htm#top"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList({nothing}));
    // A shop address is turned into its offer list, which is no item, so nothing is requested at
    // all.
    EXPECT_TRUE(server->Requests().empty());

    // The login page in place of the item.
    server->Route("detail.1688.com", "/offer/6001.html",
                  Gbk(QStringLiteral("<html><body>淘宝会员（仅限会员名）请在此登录</body></html>")));
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // The login page adds two messages: one pointing to the login menu, then the dispatcher's.
    ASSERT_EQ(host.Messages().size(), 3);
    EXPECT_TRUE(host.Messages()[1].contains(QStringLiteral("登录菜单"))) << host.Messages()[1].toStdString();
    EXPECT_EQ(host.Messages()[2], nothing);

    // Another page without a company.
    server->Route("detail.1688.com", "/offer/6001.html", Gbk(QStringLiteral("<html><body>?</body></html>")));
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // A page without a company also adds two, the first saying it could not be recognised.
    ASSERT_EQ(host.Messages().size(), 5);
    EXPECT_TRUE(host.Messages()[3].contains(QStringLiteral("无法识别"))) << host.Messages()[3].toStdString();

    // An item that cannot be fetched: the dispatcher's message only.
    server->Route("detail.1688.com", "/offer/6001.html", Nothing());
    Fetch(QString::fromLatin1(k1688Item), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    // An unfetchable page adds only the dispatcher's message, making six.
    EXPECT_EQ(host.Messages().size(), 6);
    EXPECT_EQ(host.Messages().back(), nothing);
}

} // namespace
} // namespace fixture
