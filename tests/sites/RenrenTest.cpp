// Renren albums, public pages and sites against the loopback server that
// answers for the site's real hosts: the requests sent, the albums and
// pictures read, paging, fallbacks and bad input.
#include "Renren.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Host names the loopback server answers for; routes and request lookups below are keyed on these
// together with a path.
constexpr char kHomeHost[] = "www.renren.com";
constexpr char kPhotoHost[] = "photo.renren.com";
constexpr char kPageHost[] = "page.renren.com";
constexpr char kSiteHost[] = "zhan.renren.com";
constexpr char kPictureHost[] = "fmn.rrimg.com";
// Site number passed to every Fetch and AddListedAlbum call in this file.
constexpr int kRenren = 3;

// Message expected whenever a user list, a classic list or a single album yields no album,
// including a page that names no id.
const QString kNothingFound = QStringLiteral(
    "错误原因：\n1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)\n"
    "2.你没有该相册的访问权限.");
// Message expected when a site page carries no site_id; listing then stops after that one request.
const QString kSiteNothingFound =
    QStringLiteral("1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取");
const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
// Question expected for a locked album; it is asked once per address form tried.
const QString kPasswordQuestion = QStringLiteral("加密相册,是否输入密码");

// An empty 404 reply; tests use it to make a profile lookup fail and to end month, tag and
// large-picture paging.
Reply NotFound()
{
    Reply reply = Reply::Text("");
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
}

// ---- Renren replies ----------------------------------------------------------

struct V7Album {
    // Used both as albumId and in the cover name, so album "11" has the cover
    // fmn.rrimg.com/c11.jpg.
    std::string id;
    // An escaped name such as the one in the first test must come back unescaped in the album
    // list.
    std::string name; // as the script writes it (escapes allowed)
    // Written as photoCount; the listed album's count must match it.
    int count;
    // Written as sourceControl 4 when set and 99 otherwise; only the 4 case is listed as locked.
    bool locked;
};

// Builds the new-style list page: the owner goes into the title and the albums into a script's
// albumList array, followed by a quoted "cover" after the script that must not become an extra
// album.
std::string V7ListPage(const std::string &owner, const std::vector<V7Album> &albums)
{
    // Every entry ends with a comma, the last one too, so the reader must accept a trailing comma
    // before the closing bracket.
    std::string list;
    for (const V7Album &album : albums)
        list += R"({"cover":"http:\/\/fmn.rrimg.com\/c)" + album.id + R"(.jpg","albumName":")" + album.name
                + R"(","albumId":")" + album.id + R"(","sourceControl":)" + (album.locked ? "4" : "99")
                + R"(,"photoCount":)" + std::to_string(album.count) + ",\"type\":1},";
    // The tests expect the save folder to be the owner text before 的相册, so owner 张三 gives
    // m_strSaveSubDir "张三\\".
    return "<html><head><title>" + owner
           + "的相册 - 人人网</title></head><body><script>nx.data = {'albumList': [" + list
           + "]};</script><div>\"cover\" outside the script</div></body></html>";
}

// One album of the classic list; `inner` stands before the name.
std::string ClassicItem(const std::string &id, const std::string &inner, const std::string &name, int count)
{
    // The link gives the album address without a trailing slash, the data-src gives the cover
    // k<id>.jpg, photo-num gives the count, and the album-name span gives the name after `inner`.
    return "<li><a href=\"http://photo.renren.com/photo/123456/album-" + id + "\"><img data-src=\"http://"
           + kPictureHost + "/k" + id + ".jpg\"></a><div class=\"photo-num\">" + std::to_string(count)
           + "</div><span class=\"album-name\">" + inner + name + "</span></li>";
}

std::string ClassicPage(const std::string &items, bool withPager = true)
{
    // With `withPager` a first-page div holding a stray li is added; its presence selects the
    // paged relatives/ajax passes, and its absence selects the single ajax request with limit 500.
    return "<html><head><title>李四的相册</title></head><body><div class=\"album-list\"><ul>" + items
           + "</ul>" + (withPager ? "<div class=\"first-page clearfix\"><li>not an album</li></div>" : "")
           + "</body></html>";
}

std::string PageAlbumItem(const std::string &id, const std::string &name, int count)
{
    // The relative link /601234567/album/<id> must be listed as
    // photo.renren.com/photo/601234567/album-<id>/; the count is read from the text before 张.
    return "<div class=\"picitem\"><a href=\"/601234567/album/" + id + "\"><img data-src=\"http://"
           + kPictureHost + "/p" + id + ".jpg\"/><b>" + name + "</b></a><span class=\"piccount\">"
           + std::to_string(count) + "张</span></div>";
}

std::string PageAlbumsPage(const std::string &items, bool next)
{
    // The next link points at curpage=9, yet the tests expect curpage to count up from 0, so the
    // link's own target is never followed.
    return "<html><title>某公共主页的相册</title><body>" + items
           + (next ? "<a href=\"?curpage=9\">下一页</a>" : "") + "</body></html>";
}

// A classic album page: the heading gives the album's name.
std::string AlbumPage(const std::string &name, const std::string &rest = "")
{
    // The nav tab 王五 is the owner folder in the download test; the heading text before the num
    // span is the album name, and the span itself must be left out of it.
    return "<html><body><ul class=\"nav-tabs\"><li><a>王五</a></li></ul><div class=\"ablum-infor\"><h1>"
           + name + "<span class=\"num\">\">(3张)</span></h1></div>" + rest + "</body></html>";
}

// A by-link reply holding the given positions; picture k links to photo-k.
std::string LinkReply(const std::vector<int> &positions)
{
    // Position 3 gets an empty originTitle and position 2 an empty xLargeUrl; the tests expect the
    // album name and the largeurl to stand in for them.
    std::string list;
    for (int pos : positions) {
        const std::string n = std::to_string(pos);
        // Each entry links to photo-<pos>, so following a reply's entries leads to the next reply
        // route below.
        list += R"({"position":)" + n + R"(,"originTitle":")" + (pos == 3 ? "" : "\\u56fe" + n)
                + R"(","largeurl":"http:\/\/fmn.rrimg.com\/large)" + n
                + R"(.jpg","link":"http:\/\/photo.renren.com\/photo\/123\/photo-)" + n + R"(","xLargeUrl":")"
                + (pos == 2 ? "" : "http:\\/\\/fmn.rrimg.com\\/xlarge" + n + ".jpg") + R"("},)";
    }
    // The list array also ends with a trailing comma.
    return R"({"album":{"name":"x"},"list":[)" + list + "]}";
}

// Adds nothing of its own; server, engine, host and the Fetch and Expect helpers come from
// fixture::ListingTest.
class RenrenTest : public fixture::ListingTest {};

// ---- Renren users: new-style list ------------------------------------------------

TEST_F(RenrenTest, UserAddressesOfEveryFormListTheNewStyleAlbums)
{
    // Two albums: one with an escaped name that must be unescaped, and one locked through
    // sourceControl 4.
    Reply list =
        Reply::Text(V7ListPage("张三", {{"11", "\\u65c5\\u884c", 12, false}, {"12", "secret", 3, true}}));
    // The list is sent gzip-compressed; ExpectGzipHeaders at the end checks the requests sent.
    list.gzip = true;
    server->Route(kPhotoHost, "/photo/123456/albumlist/v7", list);
    // Profile, profile.do, albumlist and bare-id addresses all name user 123456 and must end at
    // the same v7 list.
    for (const char *input :
         {"http://www.renren.com/123456/profile?ref=x", "http://www.renren.com/profile.do?id=123456",
          "http://photo.renren.com/photo/123456/albumlist/v7#!/", "http://www.renren.com/123456"}) {
        SCOPED_TRACE(input);
        // Cleared per form so each form is held to exactly one request.
        server->ClearRequests();
        Fetch(input, kRenren);
        ASSERT_EQ(AlbumCount(), 2);
        ExpectAlbum(0, "旅行", "http://photo.renren.com/photo/123456/album-11/", 12);
        EXPECT_EQ(Album(0).m_strCoverUrl, "http://fmn.rrimg.com/c11.jpg");
        ExpectAlbum(1, "secret", "http://photo.renren.com/photo/123456/album-12/", 3, 1);
        // Subtype 0 for user albums; sites set 10 instead.
        EXPECT_EQ(engine->m_nSubType, 0);
        EXPECT_EQ(engine->m_strSaveSubDir, "张三\\");
        // A numeric id needs no profile lookup: the v7 list is the only request.
        ASSERT_EQ(server->Requests().size(), 1u);
        EXPECT_EQ(Query(server->Requests()[0], "showAll"), "1");
    }
    ExpectGzipHeaders();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(RenrenTest, ProfileNameIsLookedUpOnItsPageFirst)
{
    // A profile name that is not a number is first fetched to read profile_owner, and the id found
    // there drives the list.
    server->Route(kHomeHost, "/zhangsan", Reply::Text("<script>var profile_owner = 123456 ;</script>"));
    // A public page name is resolved through its script's pid before its album pages are read.
    server->Route(kPageHost, "/somepage", Reply::Text("<script>pid: '601234567', x</script>"));
    server->Route(kPhotoHost, "/photo/123456/albumlist/v7",
                  Reply::Text(V7ListPage("张三", {{"11", "a", 1, false}})));
    server->Route(kPageHost, "/601234567/album",
                  Reply::Text(PageAlbumsPage(PageAlbumItem("9", "p", 2), false)));

    Fetch("http://www.renren.com/zhangsan", kRenren);
    // The lookup drops nothing here; the list request then carries showAll=1.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"www.renren.com/zhangsan",
                                                   "photo.renren.com/photo/123456/albumlist/v7?showAll=1"}));
    ExpectAlbum(0, "a", "http://photo.renren.com/photo/123456/album-11/", 1);

    server->ClearRequests();
    Fetch("http://page.renren.com/somepage?x=1", kRenren);
    // The query x=1 is dropped from the lookup, and the album pages start at curpage=0.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"page.renren.com/somepage",
                                                   "page.renren.com/601234567/album?curpage=0"}));
    ExpectAlbum(0, "p", "http://photo.renren.com/photo/601234567/album-9/", 2);
    ExpectGzipHeaders();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(RenrenTest, FailedProfileLookUpEndsTheCaseSilently)
{
    // A 404 on the lookup ends the fetch with no list request, no album and no message.
    server->Route(kHomeHost, "/nobody", NotFound());
    Fetch("http://www.renren.com/nobody", kRenren);
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.renren.com/nobody"});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(RenrenTest, ListStopsAfterTheAlbumDuringWhichStopWasPressed)
{
    // The stop flag is set while the list reply is being served; the first album is still added,
    // and the count of 1 out of 2 shows the loop checks the flag after each album.
    server->Route(kPhotoHost, "/photo/123456/albumlist/v7", [this](const RecordedRequest &) {
        engine->m_nListState = LIST_STOP;
        return Reply::Text(V7ListPage("张三", {{"11", "a", 1, false}, {"12", "b", 1, false}}));
    });
    Fetch("http://www.renren.com/123456", kRenren);
    EXPECT_EQ(AlbumCount(), 1);
}

// ---- Renren users: classic list --------------------------------------------------

TEST_F(RenrenTest, EmptyNewStyleListFallsBackToTheClassicPagesToTheLastPass)
{
    // An empty v7 list sends the reader to the classic relatives page.
    server->Route(kPhotoHost, "/photo/123456/albumlist/v7", Reply::Text(V7ListPage("李四", {})));
    server->Route(kPhotoHost, "/photo/123456/album/relatives",
                  Reply::Text(ClassicPage(ClassicItem("1", "<i class=\"userhead\"></i>", "x", 5)
                                          + ClassicItem("2", "<i class=\"phone\"></i>", "y", 6))));
    // Passes from offset 40 return more items; any other offset returns no item, which ends the
    // passes, so offset 80 is the last request.
    server->Route(kPhotoHost, "/photo/123456/album/relatives/ajax", [](const RecordedRequest &request) {
        if (QueryValue(request, "offset") == "40")
            return Reply::Text(ClassicItem("3", "<i class=\"password\"></i>", "z", 0)
                               + ClassicItem("4", "<b>", "夏天</b>", 7));
        return Reply::Text("<div>no more</div>");
    });

    Fetch("http://www.renren.com/123456", kRenren);
    ASSERT_EQ(AlbumCount(), 4);
    ExpectAlbum(0, "头像相册", "http://photo.renren.com/photo/123456/album-1", 5);
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://fmn.rrimg.com/k1.jpg");
    ExpectAlbum(1, "手机相册", "http://photo.renren.com/photo/123456/album-2", 6);
    ExpectAlbum(2, "加密相册", "http://photo.renren.com/photo/123456/album-3", 0, 1);
    ExpectAlbum(3, "夏天", "http://photo.renren.com/photo/123456/album-4", 7);
    EXPECT_EQ(engine->m_strSaveSubDir, "李四\\");
    // The first relatives page covers the first 40, so the passes start at offset 40 and step by
    // 40.
    const auto passes = server->RequestsTo("/photo/123456/album/relatives/ajax");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].query, "offset=40&limit=40");
    EXPECT_EQ(passes[1].query, "offset=80&limit=40");
    // The classic relatives page itself is asked for as curpage=1.
    EXPECT_EQ(server->RequestsTo("/photo/123456/album/relatives")[0].query, "curpage=1");
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(RenrenTest, ClassicPageWithoutPagerReadsTheWholeListInOneReply)
{
    // A relatives page with no pager and no items switches to the single ajax request.
    server->Route(kPhotoHost, "/photo/123456/album/relatives", Reply::Text(ClassicPage("", false)));
    server->Route(kPhotoHost, "/photo/123456/ajax",
                  Reply::Text(ClassicPage(ClassicItem("1", "", "春", 1) + ClassicItem("2", "", "秋", 2))));

    Fetch("http://www.renren.com/123456", kRenren);
    ASSERT_EQ(AlbumCount(), 2);
    ExpectAlbum(1, "秋", "http://photo.renren.com/photo/123456/album-2", 2);
    const auto oneShot = server->RequestsTo("/photo/123456/ajax");
    ASSERT_EQ(oneShot.size(), 1u);
    // One request asks for up to 500 albums at offset 0; no paged passes follow.
    EXPECT_EQ(oneShot[0].query, "__view=async-html&offset=0&limit=500");
    EXPECT_TRUE(server->RequestsTo("/photo/123456/album/relatives/ajax").empty());
}

TEST_F(RenrenTest, NothingFoundShowsTheLoginMessage)
{
    server->Route(kPhotoHost, "/photo/123456/album/relatives", Reply::Text(ClassicPage("", false)));
    // An ajax reply with no album item ends in the login message after that one request.
    server->Route(kPhotoHost, "/photo/123456/ajax", Reply::Text("<p>login first</p>"));
    Fetch("http://www.renren.com/123456", kRenren);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kNothingFound});
    EXPECT_EQ(server->RequestsTo("/photo/123456/ajax").size(), 1u);
}

// ---- Renren one album ----------------------------------------------------------

TEST_F(RenrenTest, OneNewStyleAlbumKeepsTheSlashBeforeV7)
{
    // The script gives the owner name and the album's name and count in loose quoting; the
    // fd-nav-item anchor after it gives the folder when it is not the viewer's own page.
    const std::string page =
        "<script>user = {name : \"赵六\"}; album = {albumName':'海边', photoCount':17, x:1};"
        "</script><li class=\"fd-nav-item\"><a href=\"/profile\">";
    server->Route(kPhotoHost, "/photo/123/album-456/v7", Reply::Text(page + "<b>赵六的主页</b></a></li>"));
    server->Route(kPhotoHost, "/photo/123/album-789/v7", Reply::Text(page + "我的主页</a></li>"));

    Fetch("http://photo.renren.com/photo/123/album-456/v7?x=1#y", kRenren);
    ExpectAlbum(0, "海边", "http://photo.renren.com/photo/123/album-456/", 17);
    EXPECT_EQ(engine->m_strSaveSubDir, "赵六的主页\\");
    // Query and fragment are dropped from the request but /v7 is kept, while the listed album
    // address drops v7 and keeps the slash.
    EXPECT_EQ(server->Requests()[0].target, "/photo/123/album-456/v7");

    Fetch("http://photo.renren.com/photo/123/album-789/v7", kRenren);
    // An anchor reading 我的主页 leaves the nav text unused, and the folder comes from the script's
    // user name.
    EXPECT_EQ(engine->m_strSaveSubDir, "赵六\\"); // one's own album: the name from the script
    EXPECT_EQ(engine->m_nSubType, 0);
}

TEST_F(RenrenTest, OneClassicAlbumAndANonAlbumPage)
{
    // When the nav tab reads 我的相册, the guestName input supplies the folder name.
    server->Route(
        kPhotoHost, "/photo/123/album-456",
        Reply::Text(
            "<input id=\"guestName\" value=\"钱七\"><ul class=\"nav-tabs\"><li><a>我的相册</a></li></ul>"
            "<div class=\"ablum-infor\"><h1>春游<span>\">(12张)</span></h1>"));
    // A 301-character heading makes the page count as no album, and the login message is shown.
    server->Route(kPhotoHost, "/photo/123/album-999", Reply::Text(AlbumPage(std::string(301, 'n'))));

    Fetch("http://photo.renren.com/photo/123/album-456?from=x", kRenren);
    ExpectAlbum(0, "春游", "http://photo.renren.com/photo/123/album-456", 12);
    EXPECT_EQ(engine->m_strSaveSubDir, "钱七\\");

    Fetch("http://photo.renren.com/photo/123/album-999", kRenren);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kNothingFound});
}

// ---- Renren public pages ---------------------------------------------------------

TEST_F(RenrenTest, PublicPageAlbumsEndAtAPageWithOneAlbum)
{
    // curpage 0 returns two albums and every later page one; the page with a single album ends the
    // listing even though it still has a next link.
    server->Route(kPageHost, "/601234567/album", [](const RecordedRequest &request) {
        if (QueryValue(request, "curpage") == "0")
            return Reply::Text(
                PageAlbumsPage(PageAlbumItem("1", "<i>一</i>", 10) + PageAlbumItem("2", "二", 20), true));
        return Reply::Text(PageAlbumsPage(PageAlbumItem("3", "三", 30), true));
    });

    Fetch("http://page.renren.com/601234567/album?x", kRenren);
    ASSERT_EQ(AlbumCount(), 3);
    ExpectAlbum(0, "一", "http://photo.renren.com/photo/601234567/album-1/", 10);
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://fmn.rrimg.com/p1.jpg");
    ExpectAlbum(2, "三", "http://photo.renren.com/photo/601234567/album-3/", 30);
    // The folder is the title text before 的相册.
    EXPECT_EQ(engine->m_strSaveSubDir, "某公共主页\\");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"page.renren.com/601234567/album?curpage=0",
                                                   "page.renren.com/601234567/album?curpage=1"}));
}

TEST_F(RenrenTest, EmptyPublicPageFallsBackToTheNewStyleList)
{
    // A public page with no album item falls back to the page id's v7 list after one page request.
    server->Route(kPageHost, "/601234567/album", Reply::Text(PageAlbumsPage("", true)));
    server->Route(kPhotoHost, "/photo/601234567/albumlist/v7",
                  Reply::Text(V7ListPage("页", {{"5", "v", 4, false}})));
    Fetch("http://page.renren.com/601234567", kRenren);
    ExpectAlbum(0, "v", "http://photo.renren.com/photo/601234567/album-5/", 4);
    EXPECT_EQ(server->RequestsTo("/601234567/album").size(), 1u);
}

// ---- Renren sites ----------------------------------------------------------------

// An archive reply with one post per id.
std::string Posts(const std::vector<std::string> &ids)
{
    // Builds the JSON archive reply: the post HTML sits inside a string with escaped quotes and
    // slashes, and each title is an escaped 帖 followed by the id, as the expected names show.
    std::string posts;
    for (const std::string &id : ids)
        posts += R"(<div id=\"feed)" + id + R"(\" class=\"post\"><h3 class=\"title\">\u5e16)" + id
                 + R"(<\/h3><\/div>)";
    // A reply whose html string is empty, or a 404, ends a month's or a tag's paging.
    return "{\"html\":\"" + posts + "\"}";
}

// Routes the site page every site test starts from: the script gives the site name and site_id
// 777, and the s-class anchor gives the tag folder name.
class RenrenSiteTest : public RenrenTest {
protected:
    void SetUp() override
    {
        RenrenTest::SetUp();
        server->Route(
            kSiteHost, "/mysite",
            Reply::Text("<script>var site = {name:'我的小站', x:1}; url=\"/x?site_id=777\";</script>"
                        "<ul><li><a class=\"s\" href=\"#\">风景</a></li></ul>"));
    }
};

TEST_F(RenrenSiteTest, ListsEveryMonthToItsLastPage)
{
    // Only marks inside the time_control section are months; the marks "no" and "later" outside it
    // must not be asked for.
    server->Route(kSiteHost, "/archive",
                  Reply::Text("<a mark=\"no\"><section class=\"time_control\"><a mark=\"2013-05\">五月</a>"
                              "<a mark=\"2013-04\">四月</a></section><a mark=\"later\">"));
    // Each month is paged from 0: 2013-05 ends on an empty html string at page 1, and 2013-04 ends
    // on a 404 at page 1.
    server->Route(kSiteHost, "/archive/archiveByTime", [](const RecordedRequest &request) {
        const std::string key = QueryValue(request, "month") + "/" + QueryValue(request, "page");
        if (key == "2013-05/0")
            return Reply::Text(Posts({"1", "2"}));
        if (key == "2013-04/0")
            return Reply::Text(Posts({"3"}));
        if (key == "2013-05/1")
            return Reply::Text("{\"html\":\"\"}");
        return NotFound();
    });

    Fetch("http://zhan.renren.com/mysite?from=home", kRenren);
    ASSERT_EQ(AlbumCount(), 3);
    // Posts are listed as site address plus gid and ajax=true, with count -1.
    ExpectAlbum(0, "帖1", "http://zhan.renren.com/mysite?gid=1&ajax=true", -1);
    ExpectAlbum(2, "帖3", "http://zhan.renren.com/mysite?gid=3&ajax=true", -1);
    EXPECT_EQ(engine->m_nSubType, 10);
    EXPECT_EQ(engine->m_strSaveSubDir, "我的小站\\");
    // A month listing leaves the second folder level empty; a tag listing fills it.
    EXPECT_EQ(engine->m_strSaveSubDir2, "");
    EXPECT_EQ(Query(server->RequestsTo("/archive")[0], "site_id"), "777");
    std::vector<std::string> asked;
    for (const RecordedRequest &request : server->RequestsTo("/archive/archiveByTime"))
        asked.push_back(request.query);
    // Months are read in page order, each month paged to its end before the next begins.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "site_id=777&month=2013-05&page=0", "site_id=777&month=2013-05&page=1",
                         "site_id=777&month=2013-04&page=0", "site_id=777&month=2013-04&page=1"}));
    ExpectGzipHeaders();
}

TEST_F(RenrenSiteTest, TagAddressReadsTheTagArchiveWithoutMonths)
{
    server->Route(kSiteHost, "/archive/archiveByTag", [](const RecordedRequest &request) {
        // A tag address skips the month archive: page 0 has one post and page 1 is a 404, which
        // ends the paging after two requests.
        return QueryValue(request, "page") == "0" ? Reply::Text(Posts({"8"})) : NotFound();
    });
    Fetch("http://zhan.renren.com/mysite?tagId=7&x=1", kRenren);
    ExpectAlbum(0, "帖8", "http://zhan.renren.com/mysite?gid=8&ajax=true", -1);
    EXPECT_EQ(engine->m_strSaveSubDir2, "风景\\");
    EXPECT_TRUE(server->RequestsTo("/archive").empty());
    const auto asked = server->RequestsTo("/archive/archiveByTag");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].query, "site_id=777&tag_id=7&page=0");
}

TEST_F(RenrenSiteTest, SiteWithoutIdShowsTheSiteMessage)
{
    // Overrides the SetUp route with a page that has no site_id.
    server->Route(kSiteHost, "/mysite", Reply::Text("<p>no site here</p>"));
    Fetch("http://zhan.renren.com/mysite", kRenren);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kSiteNothingFound});
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(RenrenSiteTest, PostGivesItsFirstPictureOfTheMainPart)
{
    // Posts are added straight to the list as site albums, then read one by one with ListPhotos.
    const int post =
        AddListedAlbum(kRenren, RENREN_SITE, "帖1", "http://zhan.renren.com/mysite?gid=1&ajax=true");
    const int plain =
        AddListedAlbum(kRenren, RENREN_SITE, "帖2", "http://zhan.renren.com/mysite?gid=2&ajax=true");
    server->Route(kSiteHost, "/mysite", [](const RecordedRequest &request) {
        // The logo before main-wrap and the footer image after ccagreement lie outside the main
        // part and must not be taken.
        const std::string head = "<img src=\"http://fmn.rrimg.com/logo.jpg\"><div id=\"main-wrap\">";
        const std::string tail =
            "</div><div class=\"ccagreement\"><img src=\"http://fmn.rrimg.com/foot.jpg\">";
        // In post 1 only the first photo paragraph's data-src counts, not the bare img before it
        // or the second photo.
        if (QueryValue(request, "gid") == "1")
            return Reply::Text(
                head
                + "<img src=\"a\"><p class=\"photo\"><img data-src=\"http://fmn.rrimg.com/1.jpg\">"
                  "<p class=\"photo\"><img data-src=\"http://fmn.rrimg.com/1b.jpg\">"
                + tail);
        // Without a photo paragraph, the first img src inside the main part is taken.
        return Reply::Text(head + "<p>text</p><img alt=\"\" src=\"http://fmn.rrimg.com/2.jpg\">" + tail);
    });

    ListPhotos(post);
    EXPECT_EQ(JobUrls(), QStringList{"http://fmn.rrimg.com/1.jpg"});
    EXPECT_EQ(Headers(), QStringList{"Referer: http://zhan.renren.com/mysite?gid=1&ajax=true"});
    // The picture is named after the post.
    EXPECT_EQ(JobNames(), QStringList{"帖1.jpg"});
    ListPhotos(plain);
    EXPECT_EQ(JobUrls(), QStringList{"http://fmn.rrimg.com/2.jpg"});
}

// ---- Renren pictures -------------------------------------------------------------

TEST_F(RenrenTest, NewStylePicturesAreNumberedToTheLastPage)
{
    // A new-style album address ends in a slash, and its pictures come from bypage/ajax/v7.
    const int album =
        AddListedAlbum(kRenren, RENREN_ALBUMS, "旅行", "http://photo.renren.com/photo/123456/album-11/");
    const std::string path = "/photo/123456/album-11/bypage/ajax/v7";
    server->Route(kPhotoHost, path, [](const RecordedRequest &request) {
        const std::string page = QueryValue(request, "page");
        // Pages 1 and 2 hold pictures; the empty page 3 ends the paging, which is why three
        // requests are expected.
        if (page == "1")
            return Reply::Text(R"({"photoList":[{"position":1,"url":"http:\/\/fmn.rrimg.com\/a.jpg"},)"
                               R"({"position":2,"url":"http:\/\/fmn.rrimg.com\/b.jpg"}]})");
        if (page == "2")
            return Reply::Text(R"({"photoList":[{"position":3,"url":"http:\/\/fmn.rrimg.com\/c.jpg"}]})");
        return Reply::Text(R"({"photoList":[]})");
    });

    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://fmn.rrimg.com/a.jpg", "http://fmn.rrimg.com/b.jpg",
                                      "http://fmn.rrimg.com/c.jpg"}));
    // Names are the positions from the reply.
    EXPECT_EQ(JobNames(), QStringList({"1.jpg", "2.jpg", "3.jpg"}));
    const QString referer = "Referer: http://photo.renren.com" + QString::fromStdString(path);
    // Each picture's Referer is the page request it was read from, with pageSize 40.
    EXPECT_EQ(Headers(), QStringList({referer + "?page=1&pageSize=40", referer + "?page=1&pageSize=40",
                                      referer + "?page=2&pageSize=40"}));
    EXPECT_EQ(server->RequestsTo(path).size(), 3u);
    EXPECT_TRUE(host.Questions().isEmpty());
    ExpectGzipHeaders();
}

TEST_F(RenrenTest, PasswordAlbumAsksInEveryFormAndOpensThePageOnYes)
{
    // The trailing 1 adds the album as locked.
    const int album =
        AddListedAlbum(kRenren, RENREN_ALBUMS, "secret", "http://photo.renren.com/photo/1/album-2/", 1);
    // With every question answered no, nothing is requested and no page is opened.
    host.m_bYes = false;
    ListPhotos(album);
    EXPECT_EQ(host.Questions(), QStringList({kPasswordQuestion, kPasswordQuestion, kPasswordQuestion}));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(host.Pages().isEmpty());

    host.m_bYes = true;
    ListPhotos(album);
    // With yes, the album page is opened first and then its /private form twice; the doubled slash
    // comes from the album address already ending in one.
    EXPECT_EQ(host.Pages(), QStringList({"http://photo.renren.com/photo/1/album-2/ 0",
                                         "http://photo.renren.com/photo/1/album-2//private 0",
                                         "http://photo.renren.com/photo/1/album-2//private 0"}));
}

// Adds one classic album, without a trailing slash, for each test of this group.
class RenrenClassicPhotoTest : public RenrenTest {
protected:
    void SetUp() override
    {
        RenrenTest::SetUp();
        album =
            AddListedAlbum(kRenren, RENREN_ALBUMS, "old name", "http://photo.renren.com/photo/123/album-456");
    }

    // Index of that album in the list.
    int album = 0;
};

TEST_F(RenrenClassicPhotoTest, ByPageRenamesTheAlbumAndReadsLargePicturePages)
{
    // The album page is read before the pictures, and its heading replaces the listed name.
    server->Route(kPhotoHost, "/photo/123/album-456", Reply::Text(AlbumPage("新名字")));
    // Only curPage 0 has pictures; the empty list at the next page ends the paging after two
    // requests.
    server->Route(kPhotoHost, "/photo/123/album-456/bypage/ajax", [](const RecordedRequest &request) {
        if (QueryValue(request, "curPage") != "0")
            return Reply::Text(R"({"list":[]})");
        return Reply::Text(
            R"({"list":[{"position":1,"photoId":"91","largeUrl":"http:\/\/fmn.rrimg.com\/original_1.jpg","title":"\u4e00"},)"
            R"({"position":2,"photoId":"92","largeUrl":"http:\/\/fmn.rrimg.com\/large_2.jpg","title":""},)"
            R"({"position":3,"photoId":"93","largeUrl":"http:\/\/fmn.rrimg.com\/large_3.jpg","title":"three"}]})");
    });
    // Position 2 has a large_ address, so its large page is read and the photoes-box image
    // replaces it; position 1's original_ address is used as is.
    server->Route(
        kPhotoHost, "/photo/123/photo-92/large",
        Reply::Text(
            "<img src=\"x\"><div class=\"photoes-box\"><img src=\"http://fmn.rrimg.com/big_2.jpg\">"));
    // When the large page fails, position 3 keeps its large_ address.
    server->Route(kPhotoHost, "/photo/123/photo-93/large", NotFound());

    ListPhotos(album);
    EXPECT_EQ(Album(album).m_strName, "新名字");
    EXPECT_EQ(JobUrls(), QStringList({"http://fmn.rrimg.com/original_1.jpg", "http://fmn.rrimg.com/big_2.jpg",
                                      "http://fmn.rrimg.com/large_3.jpg"}));
    // An empty title falls back to the album's new name.
    EXPECT_EQ(JobNames(), QStringList({"一.jpg", "新名字.jpg", "three.jpg"}));
    const QString referer =
        "Referer: http://photo.renren.com/photo/123/album-456/bypage/ajax?curPage=0&pagenum=65535";
    EXPECT_EQ(Headers().value(0), referer);
    // The large page is requested with xtype=album.
    EXPECT_EQ(Query(server->RequestsTo("/photo/123/photo-92/large")[0], "xtype"), "album");
    EXPECT_TRUE(server->RequestsTo("/photo/123/photo-91/large").empty());
    EXPECT_EQ(server->RequestsTo("/photo/123/album-456/bypage/ajax").size(), 2u);
    EXPECT_EQ(server->RequestsTo("/photo/123/album-456").size(), 1u);
    ExpectGzipHeaders();
}

TEST_F(RenrenClassicPhotoTest, ByLinkFollowsTheLinksDownToTheFirstPicture)
{
    // The album page carries data-info and a link to photo-5, which is where link following starts
    // once bypage lists nothing.
    server->Route(
        kPhotoHost, "/photo/123/album-456",
        Reply::Text(AlbumPage(
            "链相册",
            "<div data-info=\"{album:'456'}\"><a href=\"http://photo.renren.com/photo/123/photo-5\">")));
    server->Route(kPhotoHost, "/photo/123/album-456/bypage/ajax", Reply::Text(R"({"list":[]})"));
    // Each reply is followed through its last new position: photo-5 gives 5 and 4, photo-4 adds 3
    // and 2, and photo-2 adds 1.
    server->Route(kPhotoHost, "/photo/123/photo-5", Reply::Text(LinkReply({5, 4})));
    server->Route(kPhotoHost, "/photo/123/photo-4", Reply::Text(LinkReply({5, 4, 3, 2})));
    // This reply ends with position 0; position 0 is not listed, and photo-1 is never requested.
    server->Route(kPhotoHost, "/photo/123/photo-2", Reply::Text(LinkReply({2, 1, 0})));

    ListPhotos(album);
    // Position 2 has no xLargeUrl, so its largeurl is used; all the others use xLargeUrl.
    EXPECT_EQ(JobUrls(), QStringList({"http://fmn.rrimg.com/xlarge5.jpg", "http://fmn.rrimg.com/xlarge4.jpg",
                                      "http://fmn.rrimg.com/xlarge3.jpg", "http://fmn.rrimg.com/large2.jpg",
                                      "http://fmn.rrimg.com/xlarge1.jpg"}));
    EXPECT_EQ(JobNames().value(2), "链相册.jpg"); // no title of its own
    EXPECT_EQ(JobNames().value(0), "图5.jpg");
    // Picture 3 came from the photo-4 reply, so that page is its Referer.
    EXPECT_EQ(Headers().value(2), "Referer: http://photo.renren.com/photo/123/photo-4");
    for (const char *path : {"/photo/123/photo-5", "/photo/123/photo-4", "/photo/123/photo-2"})
        EXPECT_EQ(server->RequestsTo(path).size(), 1u) << path;
    EXPECT_TRUE(server->RequestsTo("/photo/123/photo-1").empty());
}

TEST_F(RenrenClassicPhotoTest, ByLinkEndsWhenAReplyHasNothingNew)
{
    server->Route(
        kPhotoHost, "/photo/123/album-456",
        Reply::Text(AlbumPage(
            "链相册",
            "<div data-info=\"{album:'456'}\"><a href=\"http://photo.renren.com/photo/123/photo-5\">")));
    server->Route(kPhotoHost, "/photo/123/photo-5", Reply::Text(LinkReply({5, 4})));
    // photo-4 repeats positions 5 and 4, so nothing new is found and following stops after that
    // one request.
    server->Route(kPhotoHost, "/photo/123/photo-4", Reply::Text(LinkReply({5, 4})));

    ListPhotos(album);
    EXPECT_EQ(JobUrls().size(), 2);
    EXPECT_EQ(server->RequestsTo("/photo/123/photo-4").size(), 1u);
}

TEST_F(RenrenClassicPhotoTest, AlbumPageWithoutHeadingKeepsTheName)
{
    // With no heading the album keeps its listed name, and no picture job is made.
    server->Route(kPhotoHost, "/photo/123/album-456", Reply::Text("<p>please log in</p>"));
    ListPhotos(album);
    EXPECT_EQ(Album(album).m_strName, "old name");
    EXPECT_EQ(engine->m_job.Count(), 0);
}

TEST_F(RenrenTest, ClassicAlbumDownloadsIntoItsRenamedFolder)
{
    // The nav tab here is a bare li, and the heading gives the name 旧名 at listing time.
    server->Route(kPhotoHost, "/photo/123/album-456",
                  Reply::Text("<ul class=\"nav-tabs\"><li>王五</li></ul><div "
                              "class=\"ablum-infor\"><h1>旧名<span>\">(1张)</span>"));
    server->Route(kPhotoHost, "/photo/123/album-456/bypage/ajax", [](const RecordedRequest &request) {
        if (QueryValue(request, "curPage") != "0")
            return Reply::Text("{}");
        return Reply::Text(
            R"({"list":[{"position":1,"largeUrl":"http:\/\/fmn.rrimg.com\/original_1.jpg","title":"p"}]})");
    });
    // The picture bytes that must land in the saved file.
    server->Route(kPictureHost, "/original_1.jpg", Reply::Text("\xFF\xD8picture", "image/jpeg"));

    Fetch("http://photo.renren.com/photo/123/album-456", kRenren);
    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, "旧名");
    // By the time of the download the album carries another name.
    server->Route(kPhotoHost, "/photo/123/album-456", Reply::Text(AlbumPage("新名")));
    // Checks album 0 for download.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Folders are owner then the renamed album; the file is named after the picture title.
    EXPECT_EQ(fixture::ReadFileBytes(saveDir.Path() + "/王五/新名/p.jpg"), "\xFF\xD8picture");
    EXPECT_EQ(engine->RunPictures(), 1);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- bad input -------------------------------------------------------------------

TEST_F(RenrenTest, BadInputGivesTheDispatchersMessages)
{
    // No scheme: the address message is shown and nothing is requested.
    Fetch("renren.com/123456", kRenren);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_TRUE(server->Requests().empty());

    // A page that names no id: nothing is listed under an empty id.
    server->Route(kHomeHost, "/home", Reply::Text("<p>welcome</p>"));
    // A page with no id ends in the login message, and nothing is listed.
    Fetch("http://www.renren.com/home", kRenren);
    EXPECT_EQ(host.Messages().last(), kNothingFound);
}

// ---- a site that repeats its last page ----------------------------------------

// A site that answers every page of a list with the same page: the list ends
// after the second request, with what that page lists once.
TEST_F(RenrenTest, EveryPagedListEndsOnARepeatedPage)
{
    // One paged listing: how to serve it, how to run it, which paths to count and what must be
    // listed.
    struct Case {
        const char *name;
        // Routes the same reply for every page, so page two repeats page one.
        std::function<void()> serve;       // the one page, for every page request
        // Runs the fetch or picture listing and returns the addresses listed, in order.
        std::function<QStringList()> list; // album or picture addresses listed
        // Paths whose requests together must total two.
        std::vector<std::string> paths;    // the pages asked for
        // Expected addresses: each entry from the repeated page appears once.
        QStringList listed;
    };
    // Used both as the first relatives page and as every ajax pass, so the first pass repeats it.
    const std::string classic = ClassicPage(ClassicItem("1", "", "春", 1) + ClassicItem("2", "", "秋", 2));
    // Positions come in the order 2 then 1, and the expected listing keeps that order.
    const std::string byPage =
        R"({"list":[{"position":2,"largeUrl":"http:\/\/fmn.rrimg.com\/original_2.jpg","title":"b"},)"
        R"({"position":1,"largeUrl":"http:\/\/fmn.rrimg.com\/original_1.jpg","title":"a"}]})";
    const std::vector<Case> cases = {
        {"classic passes",
         [&] {
             server->Route(kPhotoHost, "/photo/123456/albumlist/v7", Reply::Text(V7ListPage("李四", {})));
             server->Route(kPhotoHost, "/photo/123456/album/relatives", Reply::Text(classic));
             server->Route(kPhotoHost, "/photo/123456/album/relatives/ajax", Reply::Text(classic));
         },
         [this] {
             Fetch("http://www.renren.com/123456", kRenren);
             return AlbumUrls();
         },
         {"/photo/123456/album/relatives", "/photo/123456/album/relatives/ajax"},
         {"http://photo.renren.com/photo/123456/album-1", "http://photo.renren.com/photo/123456/album-2"}},
        {"public page albums",
         [this] {
             server->Route(kPageHost, "/601234567/album",
                           Reply::Text(PageAlbumsPage(
                               PageAlbumItem("1", "一", 1) + PageAlbumItem("2", "二", 2), true)));
         },
         [this] {
             Fetch("http://page.renren.com/601234567", kRenren);
             return AlbumUrls();
         },
         {"/601234567/album"},
         {"http://photo.renren.com/photo/601234567/album-1/",
          "http://photo.renren.com/photo/601234567/album-2/"}},
        {"site month",
         [this] {
             server->Route(kSiteHost, "/mysite", Reply::Text("<script>url=\"/x?site_id=777\";</script>"));
             server->Route(
                 kSiteHost, "/archive",
                 Reply::Text("<section class=\"time_control\"><a mark=\"2013-05\">五月</a></section>"));
             server->Route(kSiteHost, "/archive/archiveByTime", Reply::Text(Posts({"1", "2"})));
         },
         [this] {
             Fetch("http://zhan.renren.com/mysite", kRenren);
             return AlbumUrls();
         },
         {"/archive/archiveByTime"},
         {"http://zhan.renren.com/mysite?gid=1&ajax=true", "http://zhan.renren.com/mysite?gid=2&ajax=true"}},
        {"new-style pictures",
         [this] {
             server->Route(
                 kPhotoHost, "/photo/123456/album-11/bypage/ajax/v7",
                 Reply::Text(R"({"photoList":[{"position":1,"url":"http:\/\/fmn.rrimg.com\/a.jpg"},)"
                             R"({"position":2,"url":"http:\/\/fmn.rrimg.com\/b.jpg"}]})"));
         },
         [this] {
             ListPhotos(AddListedAlbum(kRenren, RENREN_ALBUMS, "旅行",
                                       "http://photo.renren.com/photo/123456/album-11/"));
             return JobUrls();
         },
         {"/photo/123456/album-11/bypage/ajax/v7"},
         {"http://fmn.rrimg.com/a.jpg", "http://fmn.rrimg.com/b.jpg"}},
        {"classic pictures by page",
         [&] {
             server->Route(kPhotoHost, "/photo/123/album-456", Reply::Text(AlbumPage("春游")));
             server->Route(kPhotoHost, "/photo/123/album-456/bypage/ajax", Reply::Text(byPage));
         },
         [this] {
             ListPhotos(AddListedAlbum(kRenren, RENREN_ALBUMS, "春游",
                                       "http://photo.renren.com/photo/123/album-456"));
             return JobUrls();
         },
         {"/photo/123/album-456/bypage/ajax"},
         {"http://fmn.rrimg.com/original_2.jpg", "http://fmn.rrimg.com/original_1.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Routes, requests and albums are reset per case, so counts and album indexes start fresh.
        server->ClearRoutes();
        server->ClearRequests();
        engine->m_pAlbums->Clear();
        c.serve();
        // The second request returns a page already seen, and nothing from it is listed again.
        EXPECT_EQ(c.list(), c.listed);
        size_t asked = 0;
        for (const std::string &path : c.paths)
            asked += server->RequestsTo(path).size();
        // The repeated page ends the listing right after the second request.
        EXPECT_EQ(asked, 2u);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
