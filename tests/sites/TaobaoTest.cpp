// Taobao and Tmall items: the desktop program's browser is needed, and the
// head images and description pictures come from the captured replies.
#include "Taobao.h"
#include "ShopItemsTest.h"
#include "SiteContext.h"

#include <gtest/gtest.h>

namespace fixture {
namespace {

class TaobaoTest : public ShopItemsTest {
protected:
    // What the list fetch captured for the photo listing.
    TaobaoState &Captured() { return SiteContext(*engine).Family<TaobaoState>(); }
};

// A Taobao item page, a Tmall item page and a Taobao shop page are each expected to add no album
// and exactly one message, kBrowserNeeded.
TEST_F(TaobaoTest, TaobaoAndTmallNeedTheDesktopProgram)
{
    for (const char *input : {"https://item.taobao.com/item.htm?id=123",
                              "https://detail.tmall.com/item.htm?id=123", "https://shop1.taobao.com/"}) {
        SCOPED_TRACE(input);
        // host.Messages() builds up over the loop, so the count taken before each fetch lets
        // mid(before) check only what this input added.
        const qsizetype before = host.Messages().size();
        Fetch(QString::fromLatin1(input), kShops);
        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_EQ(host.Messages().mid(before), QStringList({kBrowserNeeded}));
    }
    // The refusal has to come before any network use: none of the three inputs may reach the
    // fixture server.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(TaobaoTest, InputWithoutAddressGetsTheDispatcherMessage)
{
    // The input has no scheme, so it is refused before any site handling: one message and no
    // request.
    Fetch(QStringLiteral("item.taobao.com/item.htm?id=1"), kShops);
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_EQ(host.Messages()[0],
              QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册"));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(TaobaoTest, TaobaoHeadImagesAndDescriptionPictures)
{
    const int album = AddListedAlbum(kShops, -1, QStringLiteral("连衣裙"),
                                     QStringLiteral("https://item.taobao.com/item.htm?id=123"));
    // The detail holds both item.images and componentsVO.headImageVO.images. Only the head images
    // appear in the expected jobs, so the small item image is not listed.
    Captured().m_strDetail = QStringLiteral(
        R"({"data":{"item":{"images":["//img.alicdn.com/x.jpg"]},"componentsVO":{"headImageVO":)"
        R"({"images":["https://img.alicdn.com/h1.jpg","https://img.alicdn.com/h2.jpg"],"videos":[]}}}})");
    // The second description image has a protocol-relative src after another attribute. The
    // expected list completes it with http:, while the first keeps its https.
    Captured().m_strDescription = QStringLiteral(
        R"({"data":{"components":{"componentData":{"desc_richtext_pc":{"model":{"text":)"
        R"("<p><img src=\"https://img.alicdn.com/imgextra/d1.jpg\" /><img align=\"top\" src=\"//img.alicdn.com/imgextra/d2.png\"></p>"}}}}}})");
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"https://img.alicdn.com/h1.jpg", "https://img.alicdn.com/h2.jpg",
                                      "https://img.alicdn.com/imgextra/d1.jpg",
                                      "http://img.alicdn.com/imgextra/d2.png"}));
    // Head images get 主图_ names with a three-digit counter and no extension. Description pictures
    // get 描述_ names ending in .jpg, even d2, whose address ends in .png.
    EXPECT_EQ(JobNames().mid(0, 2), QStringList({"主图_001", "主图_002"}));
    EXPECT_EQ(JobNames().mid(2), QStringList({"描述_001.jpg", "描述_002.jpg"}));
    for (const QString &header : JobHeaders())
        EXPECT_TRUE(header.isEmpty());

    // Options is assigned rather than OR-ed, so each run uses exactly one filter. Main-only gives
    // the two head images; description-only gives the two description pictures.
    Options(kShops) = OPT_MAIN_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"主图_001", "主图_002"}));
    Options(kShops) = OPT_DESC_PICS_ONLY;
    ListPhotos(album);
    EXPECT_EQ(JobNames(), QStringList({"描述_001.jpg", "描述_002.jpg"}));

    // One head image is one picture.
    Options(kShops) = 0;
    // Here headImageVO sits at the top level, not under data.componentsVO, and its one image is
    // still found.
    Captured().m_strDetail =
        QStringLiteral(R"({"headImageVO":{"images":["https://img.alicdn.com/only.jpg"]}})");
    Captured().m_strDescription.clear();
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"https://img.alicdn.com/only.jpg"}));
    // Nothing captured: nothing listed.
    Captured().m_strDetail.clear();
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());
}

} // namespace
} // namespace fixture
