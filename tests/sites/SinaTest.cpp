// Site 4's list fetch against the fixture server: which family an address
// goes to, and the site's hint when nothing was found.
#include "Sina.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

namespace {

using fixture::Reply;

constexpr char kBlogHost[] = "blog.sina.com.cn";
constexpr char kWeiboHost[] = "weibo.com";
constexpr char kInfoPath[] = "/ajax/profile/info";

const QString kNothingFound =
    QStringLiteral("没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");

// A reply the fetch counts as failed: nothing in the body.
Reply Failed()
{
    return Reply::Text("");
}

class SinaTest : public fixture::SiteTest {};

TEST_F(SinaTest, NothingFoundShowsTheLoginHintForEveryKindOfAddress)
{
    server->Route(kBlogHost, "/u/1", Failed());
    server->Route(kBlogHost, "/s/articlelist_1_0_1.html", Reply::Text("<title>空_新浪博客</title>"));
    server->Route(kWeiboHost, kInfoPath, Reply::Text(R"({"ok":0,"msg":"这里还没有内容"})"));
    const struct {
        const char *input;
        int subType;
        size_t requests;
    } cases[] = {
        {"http://blog.sina.com.cn/u/1", 0, 1},                      // failed blog page
        {"http://blog.sina.com.cn/s/articlelist_1_0_1.html", 1, 1}, // no article
        {"http://blog.sina.com.cn/s/articlelist.html", 1, 0},       // no "_": no list page
        {"https://weibo.com/u/999", 2, 1},                          // user not found
        {"https://weibo.com/", 2, 0},                               // no user
    };
    for (const auto &c : cases) {
        server->ClearRequests();
        FetchList(QString::fromUtf8(c.input), 4, -1);
        EXPECT_EQ(AlbumCount(), 0) << c.input;
        EXPECT_EQ(host.Messages().last(), kNothingFound) << c.input;
        EXPECT_EQ(engine->m_nSubType, c.subType) << c.input;
        EXPECT_EQ(server->Requests().size(), c.requests) << c.input;
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    }
    EXPECT_EQ(host.Messages().size(), 5);
}

TEST_F(SinaTest, InputThatIsNotAnAddressGetsTheDispatchersMessageAndNoRequest)
{
    for (const char *input : {"blog.sina.com.cn/u/1234567890", "weibo.com/u/12345", "   "}) {
        FetchList(QString::fromUtf8(input), 4, -1);
        EXPECT_EQ(AlbumCount(), 0) << input;
    }
    EXPECT_EQ(
        host.Messages(),
        QStringList({QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册"),
                     QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册"),
                     QStringLiteral("请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册")}));
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
