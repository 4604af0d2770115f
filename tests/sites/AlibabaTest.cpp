// Alibaba's international item pages against the fixture server: the
// thumbnails as full pictures, and the pages that are no item.
#include "ShopItemsTest.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

const char kAlibabaItem[] = "https://www.alibaba.com/product-detail/Cotton-Shirt_7001.html";

QString AlibabaPage()
{
    return QStringLiteral(
        "<html><body><h1 class=\"ma-title-text\" title=\"Cotton Shirt\">Cotton Shirt</h1>"
        "<ul><li class=\"thumb\"><img src=\"//sc01.alicdn.com/kf/A1.jpg_50x50.jpg\" /></li>"
        "<li class=\"thumb\"><img src=\"https://sc01.alicdn.com/kf/A2.png\" /></li></ul>"
        "<div class=\"company-name\"><a href=\"/c\"><span class=\"text\">Ningbo Shirt Co.</span></a></div>"
        "</body></html>");
}

using AlibabaTest = ShopItemsTest;

TEST_F(AlibabaTest, AlibabaItemListsItsThumbnailsAsFullPictures)
{
    server->Route("www.alibaba.com", "/product-detail/Cotton-Shirt_7001.html", Gbk(AlibabaPage()));
    Fetch(QString::fromLatin1(kAlibabaItem) + "#reviews", kShops);
    ExpectAlbums({{QStringLiteral("Cotton Shirt"), QString::fromLatin1(kAlibabaItem), QString(), -1}});
    EXPECT_EQ(engine->m_nSubType, 3);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Ningbo Shirt Co\\"));
    ExpectItemRequest(server->Requests().at(0), kAlibabaItem);

    ListPhotos(0);
    EXPECT_EQ(JobUrls(),
              QStringList({"http://sc01.alicdn.com/kf/A1.jpg", "https://sc01.alicdn.com/kf/A2.png"}));
    EXPECT_EQ(JobNames(), QStringList({"主图_001.jpg", "主图_002.jpg"}));
    EXPECT_EQ(JobHeaders().value(0), QStringLiteral("Referer: ") + kAlibabaItem);
    // Description pictures only: the item page has none of its own.
    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());

    // A page without a company is not understood; a non-item address is
    // not fetched.
    server->Route("www.alibaba.com", "/product-detail/Cotton-Shirt_7001.html",
                  Gbk(QStringLiteral("<html></html>")));
    Fetch(QString::fromLatin1(kAlibabaItem), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("无法识别")));
    server->ClearRequests();
    Fetch(QStringLiteral("https://www.alibaba.com/showroom/shirt.html"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
} // namespace fixture
