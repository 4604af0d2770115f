// Site 0's case of the list fetch: which family the sub-type box and the
// address send the input to.
#include "SiteContext.h"
#include "SiteTest.h"
#include "TencentWeibo.h"

using namespace fixture;

namespace {

class QqTest : public SiteTest {};

TEST_F(QqTest, TencentWeiboAddressWinsOverTheGroupChoice)
{
    FetchList(QStringLiteral("http://t.qq.com/someone?preview"), 0, 1);
    EXPECT_FALSE(server->RequestsTo("/app/qzphoto/someone").empty());
    EXPECT_EQ(SiteContext(*engine).Family<TencentWeiboState>().m_strUser, QStringLiteral("someone"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("someone\\"));
    EXPECT_EQ(engine->m_nSubType, 2);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("腾讯微博")));
}

TEST_F(QqTest, TheQzoneChoiceTakesEvenATencentWeiboAddressAsAQqNumber)
{
    FetchList(QStringLiteral("http://t.qq.com/someone"), 0, 0);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(host.Messages(), QStringList{QStringLiteral("请直接输入QQ号进行下载")});
}

} // namespace
