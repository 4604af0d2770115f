// Picture and album identities: what an update recognises a picture by.
#include "PictureIdentity.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureIdentityTest, StableAddressDropsOnlyWhatChanges)
{
    // Query keys are matched as whole names, so "tt" survives while "t" is dropped.
    const std::vector<const char *> keys = {"g_tk", "t"};
    struct Case {
        const char *address;
        const char *identity;
    } cases[] = {
        {"http://Pics.Example.COM/a/1.jpg", "pics.example.com/a/1.jpg"},
        {"https://pics.example.com/a/1.jpg\r\nhttp://thumbs.example.com/1.jpg", "pics.example.com/a/1.jpg"},
        {"http://p.example.com/get?id=7&g_tk=123&t=99", "p.example.com/get?id=7"},
        {"http://p.example.com/get?g_tk=123", "p.example.com/get"},
        {"http://p.example.com/get?tt=1&t=2", "p.example.com/get?tt=1"},
        {"albumid=5&g_tk=1&hostUin=9", "albumid=5&hostUin=9"},
    };
    // The cases show the host lower-cased, the scheme and everything after the first CRLF dropped,
    // and a "?" with no parameters left removed. A bare query string is filtered the same way.
    for (const Case &c : cases)
        EXPECT_EQ(StableAddress(QString::fromUtf8(c.address), keys).toStdString(), c.identity) << c.address;
}

TEST(PictureIdentityTest, AlbumsWithoutAddressAreKnownByName)
{
    AlbumEntry album;
    album.m_strName = QStringLiteral("Trip");
    // With no address the identity is the name after "name:". With an address it is the address
    // without its scheme.
    EXPECT_EQ(AlbumIdentity(nullptr, album), "name:Trip");
    album.m_strUrl = QStringLiteral("https://example.com/album/5");
    EXPECT_EQ(AlbumIdentity(nullptr, album), "example.com/album/5");
}

} // namespace
