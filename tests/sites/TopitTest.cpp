// Topit albums against the loopback server that answers for the site's
// real hosts: the requests sent, the albums and pictures read, paging and
// bad input.
#include "Topit.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Host the routes are registered under; the loopback server answers for it, so the fetch's real
// addresses reach the fixture.
constexpr char kTopitHost[] = "www.topit.me";
constexpr char kTopitPictureHost[] = "i.topitme.com";
// Site number passed to every Fetch and AddListedAlbum in this file.
constexpr int kTopit = 20;

// Text the bad-input test expects as the only message after a non-Topit address.
const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// Empty body with status 404, used to make the bare root page fail.
Reply NotFound()
{
    Reply reply = Reply::Text("");
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
}

std::string TopitAlbumItem(const std::string &id, const std::string &name, int count)
{
    return "<div class=\"albumlist\"><a href=\"http://www.topit.me/album/" + id + "\"><img src=\"http://"
           + kTopitPictureHost + "/cover" + id + ".jpg\"></a><div class=\"albumlist_blk\"><a href=\"/album/"
           + id + "\">" + name + "</a><span> (" + std::to_string(count) + "张)</span></div></div>";
}

// The keyword meta wraps the user name in <b> tags followed by more text; the tests expect only 小明
// to become the save folder. With next set, the page-next link tells the fetch another page
// follows.
std::string TopitUserPage(const std::string &items, bool next)
{
    return "<html><head><meta name=\"keywords\" content=\"<b>小明</b> 专辑\"/></head><body>" + items
           + (next ? "<a id=\"page-next\" href=\"?p=2\">下一页</a>" : "") + "</body></html>";
}

class TopitTest : public fixture::ListingTest {};

// ---- albums ------------------------------------------------------------------

TEST_F(TopitTest, UserAlbumsToTheLastPage)
{
    // Page p=1 lists two albums and links onward; any other page lists one album and has no next
    // link, so the second request is the last.
    server->Route(kTopitHost, "/user/555/albums", [](const RecordedRequest &request) {
        if (QueryValue(request, "p") == "1")
            return Reply::Text(
                TopitUserPage(TopitAlbumItem("1001", "旅行", 12) + TopitAlbumItem("1002", "猫", 3), true));
        return Reply::Text(TopitUserPage(TopitAlbumItem("1003", "狗", 4), false));
    });

    // The input names p=3, yet the requests start at p=1 and stop at p=2, where the page carries
    // no next link.
    Fetch("http://www.topit.me/user/555/albums?p=3", kTopit);
    // Two albums from the first page plus one from the second.
    ASSERT_EQ(AlbumCount(), 3);
    ExpectAlbum(0, "旅行", "http://www.topit.me/album/1001", 12);
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://i.topitme.com/cover1001.jpg");
    ExpectAlbum(2, "狗", "http://www.topit.me/album/1003", 4);
    EXPECT_EQ(engine->m_strSaveSubDir, "小明\\");
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"www.topit.me/user/555/albums?p=1",
                                                   "www.topit.me/user/555/albums?p=2"}));
    ExpectGzipHeaders();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(TopitTest, ItemAddressListsItsAlbum)
{
    // The album page has an earlier stray h2; only the h2 inside the pageheader div is the album
    // name, and the span inside the user link gives the folder.
    server->Route(kTopitHost, "/album/1001",
                  Reply::Text("<a href=\"http://www.topit.me/user/555\"><span>小明</span></a>"
                              "<h2>not this</h2><div class=\"pageheader\"><h2>旅行</h2></div>"));
    // The item part and the query are dropped: only the album page is requested.
    Fetch("http://www.topit.me/album/1001/item/77?x", kTopit);
    // The album page gives no picture count, so it stays -1.
    ExpectAlbum(0, "旅行", "http://www.topit.me/album/1001", -1);
    EXPECT_EQ(engine->m_strSaveSubDir, "小明\\");
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.topit.me/album/1001"});
}

TEST_F(TopitTest, PicturesWithSizeVariantsToTheLastPage)
{
    const int album = AddListedAlbum(kTopit, -1, "旅行", "http://www.topit.me/album/1001");
    // The head image before the /comments link and any image after the footer div are expected to
    // be skipped. On page 1 the image without any address is skipped too, and the page-next link
    // asks for page 2.
    server->Route(kTopitHost, "/broad", [](const RecordedRequest &request) {
        const std::string head =
            "<img class=\"img\" src=\"http://i.topitme.com/head.jpg\"><a href=\"/comments\">";
        if (QueryValue(request, "p") == "1")
            return Reply::Text(
                head
                + "<img class=\"img\" title=\"猫\" original=\"http://i.topitme.com/m/201001/a.jpg\">"
                  "<img class=\"img\" alt=\"狗\" src=\"http://img.topit.me/b_s.jpg\">"
                  "<img class=\"img\" alt=\"none\">"
                  "<a id=\"page-next\">next</a>");
        return Reply::Text(
            head
            + "<img class=\"img\" title=\"鸟\" src=\"http://img.topit.me/c_m.jpg\">"
              "<div id=\"footer\"><img class=\"img\" src=\"http://i.topitme.com/m/foot.jpg\">");
    });

    ListPhotos(album);
    // Each job holds two addresses joined by CRLF, the large variant first. A /m/ folder becomes
    // /o/ then /l/ (…/m/201001/a.jpg gives …/o/201001/a.jpg and …/l/201001/a.jpg). A _s or _m
    // suffix becomes _o then _l (b_s.jpg gives b_o.jpg and b_l.jpg).
    EXPECT_EQ(JobUrls(),
              QStringList({"http://i.topitme.com/o/201001/a.jpg\r\nhttp://i.topitme.com/l/201001/a.jpg",
                           "http://img.topit.me/b_o.jpg\r\nhttp://img.topit.me/b_l.jpg",
                           "http://img.topit.me/c_o.jpg\r\nhttp://img.topit.me/c_l.jpg"}));
    // Names come from the title attribute, or else alt, plus .jpg.
    EXPECT_EQ(JobNames(), QStringList({"猫.jpg", "狗.jpg", "鸟.jpg"}));
    EXPECT_EQ(Headers(), QStringList({"", "", ""}));
    const auto pages = server->RequestsTo("/broad");
    ASSERT_EQ(pages.size(), 2u);
    // The album id 1001 is taken from the album address into the /broad query, with the page
    // counted from 1.
    EXPECT_EQ(pages[0].query, "type=album&id=1001&p=1");
    EXPECT_EQ(pages[1].query, "type=album&id=1001&p=2");
}

// ---- bad input -------------------------------------------------------------------

TEST_F(TopitTest, BadInputGivesTheDispatchersMessage)
{
    // Not a Topit address: the message comes before any request is made.
    Fetch("renren.com/123456", kTopit);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_TRUE(server->Requests().empty());

    // The root page fails with 404; no album is added and no further message is shown, yet the
    // request is still sent.
    server->Route(kTopitHost, "/", NotFound());
    Fetch("http://www.topit.me/", kTopit);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages().size(), 1); // Topit has no message of its own
    EXPECT_EQ(server->Requests().back().target, "/");
}

// ---- a site that repeats its last page ----------------------------------------

// A site that answers every page of a list with the same page, a link to the
// next one included: the list ends after the second request, with what that
// page lists once.
TEST_F(TopitTest, EveryPagedListEndsOnARepeatedPage)
{
    struct Case {
        const char *name;
        std::string path;
        std::string page;
        std::function<QStringList()> list; // album or picture addresses listed
        QStringList listed;
    };
    // User albums are fetched from the bare user address, which the fetch extends to /albums;
    // album pictures come from a listed album.
    const std::vector<Case> cases = {
        {"user albums",
         "/user/555/albums",
         TopitUserPage(TopitAlbumItem("1001", "旅行", 12) + TopitAlbumItem("1002", "猫", 3), true),
         [this] {
             Fetch("http://www.topit.me/user/555", kTopit);
             return AlbumUrls();
         },
         {"http://www.topit.me/album/1001", "http://www.topit.me/album/1002"}},
        {"album pictures",
         "/broad",
         "<a href=\"/comments\"><img class=\"img\" src=\"http://img.topit.me/a_s.jpg\">"
         "<img class=\"img\" src=\"http://img.topit.me/b_s.jpg\"><a id=\"page-next\">next</a>",
         [this] {
             ListPhotos(AddListedAlbum(kTopit, -1, "旅行", "http://www.topit.me/album/1001"));
             return JobUrls();
         },
         {"http://img.topit.me/a_o.jpg\r\nhttp://img.topit.me/a_l.jpg",
          "http://img.topit.me/b_o.jpg\r\nhttp://img.topit.me/b_l.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and albums are cleared so each case counts only its own.
        server->ClearRequests();
        engine->m_pAlbums->Clear();
        // The same page answers every request, next link included.
        server->Route(kTopitHost, c.path, Reply::Text(c.page));
        EXPECT_EQ(c.list(), c.listed);
        // The second answer repeats the first, so the list ends there, with its entries listed
        // once.
        EXPECT_EQ(server->RequestsTo(c.path).size(), 2u);
    }
}

} // namespace
