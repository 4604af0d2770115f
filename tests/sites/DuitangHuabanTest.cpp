// Site 18's list case: what it tells the user, and that it asks neither
// interface, when the input names no Duitang user or Huaban board.
#include "DuitangHuaban.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

constexpr int kSite18 = 18;

constexpr char kDuitangHost[] = "www.duitang.com";
constexpr char kDuitangAlbumsPath[] = "/napi/album/list/by_user/";

// The help expected when a Duitang address names no user. It is compared as a whole message, so
// the CRLF line breaks have to match exactly.
const QString kDuitangHelp = QStringLiteral(
    "没有找到堆糖用户，请输入堆糖用户主页或专辑的网址，例如：\r\n"
    "https://www.duitang.com/people/?user_id=12345678\r\n"
    "https://www.duitang.com/album/?id=12345678");
// The Huaban help. The empty line (two CRLFs) before the last sentence is part of the compared
// text.
const QString kHuabanHelp = QStringLiteral(
    "请输入花瓣画板的网址（网址里要有/boards/），例如：\r\n"
    "https://huaban.com/boards/12345678/\r\n\r\n"
    "打开要下载的画板，复制浏览器地址栏里的网址即可");

// An empty 500 reply. It lets a case check that a server failure is reported with its status and
// address instead of the input help.
Reply Failed()
{
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

// One bad input: the address given, what "/blog/" answers, and the full list of messages the host
// must show, in order.
struct BadInputCase {
    const char *name;
    QString input;
    Reply page;
    QStringList messages;
};

// gtest names each parameter in its output with this, so a failure shows the case name instead of
// the struct's bytes.
void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class DuitangHuabanBadInputTest : public fixture::SiteTest,
                                  public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(DuitangHuabanBadInputTest, ListsNothingAndAsksNoInterface)
{
    // Only "/blog/" is routed. The Huaban case routes it too, but its input never reaches that
    // host, so it records no request at all.
    server->Route(kDuitangHost, "/blog/", GetParam().page);

    FetchList(GetParam().input, kSite18, -1);

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), GetParam().messages);
    // The album-list interface must not be reached. The loop below also allows no request other
    // than the page itself, for either site.
    EXPECT_TRUE(server->RequestsTo(kDuitangAlbumsPath).empty());
    for (const RecordedRequest &request : server->Requests())
        EXPECT_EQ(request.path, "/blog/");
}

INSTANTIATE_TEST_SUITE_P(
    DuitangHuaban, DuitangHuabanBadInputTest,
    ::testing::Values(BadInputCase{"Duitang page without its user",
                                   "https://www.duitang.com/blog/?id=5",
                                   Reply::Text("<html>nobody</html>"),
                                   {kDuitangHelp}},
                      // the server failed: that is what is said, and no input help
                      BadInputCase{
                          "Duitang page fails",
                          "https://www.duitang.com/blog/?id=5",
                          Failed(),
                          {QStringLiteral("获取相册列表失败：HTTP 500: https://www.duitang.com/blog/")}},
                      BadInputCase{"Huaban without a board",
                                   "https://huaban.com/user/bob/",
                                   Reply::Text(""),
                                   {kHuabanHelp}}));

} // namespace
