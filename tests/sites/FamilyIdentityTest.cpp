// Each family's picture and album identities: two listings of the same
// album whose addresses differ only in what the site varies give the same
// identities, and different pictures never share one.
#include "PictureIdentity.h"
#include "SiteRegistry.h"

#include <gtest/gtest.h>

namespace {

// One site with three addresses: a listing of a picture, the same picture as another listing gives
// it, and a different picture.
struct Case {
    Site site;
    const char *first;
    const char *second; // the same picture in another listing
    const char *other;  // another picture
};

TEST(FamilyIdentityTest, ListingsDifferingInVolatilePartsGiveTheSamePicture)
{
    // The first Qzone entry holds two addresses joined by CRLF. Its second differs in host, in one
    // path letter and in "bo", while the other picture differs in the "Xy.Z" part. Sina differs
    // only in the numbered host, Instagram in host and query, and Yupoo in scheme.
    const Case cases[] = {
        {Site::Qzone,
         "http://a1.qpic.cn/psb?/V11ab/Xy.Z/b/dGYAAA&bo=AAA&rf=viewer_4\r\nhttp://a1.qpic.cn/psb?/V11ab/Xy.Z/a/dGYAAA",
         "http://r.photo.store.qq.com/psb?/V11ab/Xy.Z/r/dGYAAA&bo=BBB",
         "http://a1.qpic.cn/psb?/V11ab/Qq.R/b/dGYAAA&bo=AAA"},
        {Site::Qzone, "http://pics.qq.com/1.jpg?t=1", "https://pics.qq.com/1.jpg?t=2",
         "http://pics.qq.com/2.jpg?t=1"},
        {Site::Sina, "https://wx2.sinaimg.cn/large/abc.jpg", "https://wx4.sinaimg.cn/large/abc.jpg",
         "https://wx2.sinaimg.cn/large/abd.jpg"},
        {Site::Instagram, "https://scontent-a.cdninstagram.com/v/t51/1_2_n.jpg?stp=dst&oh=00&oe=65",
         "https://scontent-b.cdninstagram.com/v/t51/1_2_n.jpg?oh=11&oe=66",
         "https://scontent-a.cdninstagram.com/v/t51/1_3_n.jpg?oh=00"},
        {Site::Yupoo, "http://photo.yupoo.com/u/a/big.jpg", "https://photo.yupoo.com/u/a/big.jpg",
         "http://photo.yupoo.com/u/b/big.jpg"},
    };
    for (const Case &c : cases) {
        // The family is found from the site's index in the family table. The identity is then
        // taken for each address with that family.
        const SiteFamily *family = FamilyOf(SiteFamilyTable(), SiteIndex(c.site));
        const QString first = PictureIdentity(family, QString::fromUtf8(c.first));
        // Streaming the first address names the failing row among the five.
        EXPECT_EQ(first, PictureIdentity(family, QString::fromUtf8(c.second))) << c.first;
        EXPECT_NE(first, PictureIdentity(family, QString::fromUtf8(c.other))) << c.first;
    }
}

TEST(FamilyIdentityTest, QqGroupAlbumIsTheSameUnderAnotherLogin)
{
    const SiteFamily *qq = FamilyOf(SiteFamilyTable(), SiteIndex(Site::Qzone));
    AlbumEntry first, second, other;
    // The two logins differ in qzonetoken, uin, hostUin and g_tk but share qunId and albumId. The
    // third changes only albumId, so only that should change the identity.
    first.m_strUrl = "qzonetoken=aa&qunId=123&albumId=A1&uin=1&hostUin=1&g_tk=5";
    second.m_strUrl = "qzonetoken=bb&qunId=123&albumId=A1&uin=2&hostUin=2&g_tk=6";
    other.m_strUrl = "qzonetoken=aa&qunId=123&albumId=A2&uin=1&hostUin=1&g_tk=5";
    EXPECT_EQ(AlbumIdentity(qq, first), AlbumIdentity(qq, second));
    EXPECT_NE(AlbumIdentity(qq, first), AlbumIdentity(qq, other));
}

} // namespace
