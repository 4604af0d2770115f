// Site 1's case of the list fetch: input that reaches neither family.
#include "BaiduSiteTest.h"

#include <gtest/gtest.h>

namespace {

using fixture::Reply;

class BaiduTest : public fixture::BaiduSiteTest {};

TEST_F(BaiduTest, BadInputEndsWithTheDispatchersMessageAndNoAlbum)
{
    // Not a web address: the dispatcher refuses it before any request.
    Fetch(QStringLiteral("xiangce.baidu.com/u/12345"));
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("http://")));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));

    // An address of no known form: its page names no user, nothing is found.
    server->Route("www.example.com", "/nothing", Reply::Text("<html>nothing here</html>"));
    Fetch(QStringLiteral("http://www.example.com/nothing"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages().size(), 1);
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));
}

} // namespace
