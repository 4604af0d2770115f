// ZOL product pages against the fixture server, typed into either site
// that takes them: pictures named after their sections, and the pages that
// cannot be taken apart.
#include "ShopItemsTest.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

// The product picture page both sites are fed; each fetch below routes exactly this host and path.
const char kZolItem[] = "https://detail.zol.com.cn/1/100/pic.shtml";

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

using ZolProductsTest = ShopItemsTest;

TEST_F(ZolProductsTest, ZolProductPicturesCarryTheirSectionNames)
{
    // The same page must give the same album and jobs whichever of the two sites the fetch is
    // typed into.
    for (const int site : {kZol, kJd}) {
        SCOPED_TRACE(site);
        server->ClearRequests();
        server->Route("detail.zol.com.cn", "/1/100/pic.shtml", Gbk(ZolPage()));
        // The "#p2" fragment is not part of the expected album address, and the server still sees
        // exactly one request for the page.
        Fetch(QString::fromLatin1(kZolItem) + "#p2", site);
        ExpectAlbums({{QStringLiteral("华为 Mate 60"), QString::fromLatin1(kZolItem), QString(), -1}});
        EXPECT_EQ(engine->m_nSubType, 1);
        EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Zol\\"));
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
        // The page request is expected to carry gzip/deflate acceptance and no Referer.
        EXPECT_FALSE(requests[0].HasHeader("Referer"));

        // The thumbnail folder p_120x90 is expected to turn into p, giving the full-size picture.
        ListPhotos(0);
        EXPECT_EQ(JobUrls(), QStringList({"https://2a.zol-img.com.cn/product/p/1.jpg",
                                          "https://2a.zol-img.com.cn/product/p/2.jpg",
                                          "https://2a.zol-img.com.cn/product/p/3.jpg",
                                          "https://2a.zol-img.com.cn/product/p/4.jpg"}));
        EXPECT_EQ(JobNames(), QStringList({"图片.jpg", "图片(2).jpg", "外观图.jpg", "细节图.jpg"}));
        // Listing the pictures sends no request of its own; they come from the page fetched above.
        EXPECT_EQ(requests.size(), server->Requests().size());
    }
}

TEST_F(ZolProductsTest, ZolPagesThatCannotBeTakenApart)
{
    // No title: not understood, no album.
    server->Route("detail.zol.com.cn", "/1/100/pic.shtml",
                  Gbk(QStringLiteral("<html><body>404</body></html>")));
    // A page without the page-title heading gives no album and one message containing 无法识别.
    Fetch(QString::fromLatin1(kZolItem), kZol);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("无法识别")));

    // A title but no picture area: the page goes to log.err.
    const QString page = QStringLiteral("<html><h1 class=\"page-title\">旧款</h1></html>");
    server->Route("detail.zol.com.cn", "/1/100/pic.shtml", Gbk(page));
    Fetch(QString::fromLatin1(kZolItem), kZol);
    // A title alone is enough for an album, but listing it gives no jobs.
    ASSERT_EQ(AlbumCount(), 1);
    ListPhotos(0);
    EXPECT_TRUE(JobUrls().isEmpty());
    // Index 1, because the message from the first fetch is still stored at index 0.
    EXPECT_EQ(host.Messages().value(1),
              QStringLiteral("获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改"));
    // log.err holds a UTF-16 byte order mark followed by the page as UTF-16 bytes.
    EXPECT_EQ(ReadFileBytes(appDir.File("log.err")), QByteArray("\xFF\xFE", 2) + Utf16Bytes(page));
}

} // namespace
} // namespace fixture
