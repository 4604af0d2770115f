// AliExpress items against the fixture server: the classic page and the
// page that carries its data in a script.
#include "ShopItemsTest.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

const char kAliExpressItem[] = "https://www.aliexpress.com/item/8001.html";

QString AliExpressClassicPage()
{
    return QStringLiteral(
        "<html><body><h1 class=\"product-name\" itemprop=\"name\">Phone Case</h1>"
        "<script>window.runParams = {imageBigViewURL:[\"https://ae01.alicdn.com/kf/B1.jpg\","
        "\"https://ae01.alicdn.com/kf/B2.jpg\"],other:[\"https://ae01.alicdn.com/kf/no.jpg\"]};</script>"
        "<span class=\"shop-name\"><a href=\"//store/1\">Case Store</a></span></body></html>");
}

QString AliExpressDataPage(const QString &images, const QString &store)
{
    return QStringLiteral(
               "<html><body><script>window.runParams = {data: {\"titleModule\":"
               "{\"subject\":\"Shoes\"},\"imageModule\":{\"imagePathList\":[\"")
           + images + QStringLiteral("\"]},\"storeModule\":{") + store
           + QStringLiteral("\"x\":1}}};</script></body></html>");
}

using AliExpressTest = ShopItemsTest;

TEST_F(AliExpressTest, AliExpressClassicAndScriptDataPages)
{
    server->Route("www.aliexpress.com", "/item/8001.html", Gbk(AliExpressClassicPage()));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    ExpectAlbums({{QStringLiteral("Phone Case"), QString::fromLatin1(kAliExpressItem), QString(), -1}});
    EXPECT_EQ(engine->m_nSubType, 4);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Case Store\\"));
    ListPhotos(0);
    EXPECT_EQ(JobUrls(),
              QStringList({"https://ae01.alicdn.com/kf/B1.jpg", "https://ae01.alicdn.com/kf/B2.jpg"}));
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
    EXPECT_EQ(JobNames(), QStringList({"主图_000.jpg"}));

    server->Route(
        "www.aliexpress.com", "/item/8001.html",
        Gbk(AliExpressDataPage(
            QStringLiteral("https://ae01.alicdn.com/kf/S1.jpg\",\"https://ae01.alicdn.com/kf/S2.jpg"),
            QStringLiteral("\"storeName\":\"Shoe World\","))));
    Fetch(QString::fromLatin1(kAliExpressItem), kShops);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Shoe World\\"));
    ListPhotos(0);
    EXPECT_EQ(JobNames(), QStringList({"主图_000.jpg", "主图_001.jpg"}));
    for (const RecordedRequest &request : server->Requests())
        ExpectItemRequest(request, kAliExpressItem);

    // A page without its picture list lists nothing rather than the page.
    ItemPage() = QStringLiteral("<html>no data</html>");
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

} // namespace
} // namespace fixture
