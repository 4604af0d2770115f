// Babytree album lists and picture lists, in the current form and the
// older one, against the loopback server that answers for the site's real
// hosts.
#include "Babytree.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fixture;

namespace {

constexpr char kBabyHome[] = "home.babytree.com";
constexpr char kBabyMain[] = "www.babytree.com";
// The family number that FetchList and AddListedAlbum use for this site.
constexpr int kBabytree = 13;

const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// A reply whose connection ends before the body does: the fetch fails.
Reply Broken()
{
    // The reply announces 5000 bytes, sends six and closes, so the fetch fails partway.
    Reply cut = Reply::Text("<html>");
    cut.announcedLength = 5000;
    cut.closeAfter = true;
    return cut;
}

// The same page for every request, up to a point: a list that misses the
// repeat still ends, after more requests than it should have made.
std::function<Reply(const RecordedRequest &)> SamePageTenTimes(const std::string &page)
{
    // The counter sits behind a shared pointer so every copy of the returned function counts
    // together. The first ten requests get the page and later ones a 404, which caps a list that
    // never notices the repeat.
    auto served = std::make_shared<std::atomic<int>>(0);
    return [=](const RecordedRequest &) {
        return ++*served <= 10 ? Reply::Text(page) : Reply{.status = 404, .reason = "Not Found"};
    };
}

// ---- Babytree pages ----------------------------------------------------------

// One album of the current list's JSON, with the page's escaped slashes.
std::string BabyAlbum(const std::string &id, const std::string &title, const std::string &sum)
{
    return R"({"id":")" + id + R"(","title":")" + title
           + R"(","album_url":"https:\/\/home.babytree.com\/u123\/album\/)" + id + R"(","sum":")" + sum
           + R"(","cover_url":"https:\/\/pic.babytree.com\/c)" + id + R"(.jpg"})";
}

// A current list page: the pager stands before the stop marker, tail after it.
std::string BabyListPage(const std::string &albums, bool next, const std::string &tail = "")
{
    // The title ends in a suffix that the tests expect stripped from the folder name. The img with
    // vertical-align:middle is the stop marker; tail lands after it, and the next-page link before
    // it.
    return "<html><head><title>宝宝妈的相册_宝宝树</title></head><body><div id=\"albums\"></div>"
           "<script>var album_list = ["
           + albums + "];</script>" + (next ? "<a href=\"?pg=2\">下一页</a>" : "")
           + "<img style=\"vertical-align:middle\" src=\"x.gif\" />" + tail + "</body></html>";
}

// One thumbnail cell of the older pages.
std::string OldThumb(const std::string &href, const std::string &src, const std::string &rest)
{
    // rest closes the img tag and anchor and may add cell text or attributes.
    return "<div class=\"thumb\"><a href=\"" + href + "\"><img src=\"" + src + "\"" + rest + "</div>";
}

std::string OldAlbum(const std::string &id, const std::string &name, const std::string &count)
{
    // The href uses &amp; entities, which the tests expect decoded in m_strUrl. count is text, so
    // " 2 " checks that spaces around the number are ignored.
    return OldThumb("/user/showuser.php?uid=u123456&amp;tab=photo&amp;view=album&amp;album_id=" + id,
                    "https://pic.babytree.com/c" + id + ".jpg",
                    " /></a><p><strong>" + name + "</strong>(" + count + ")</p>");
}

std::string OldPhoto(const std::string &id, const std::string &alt)
{
    // The href ends in #detail; the expected photo query drops the fragment and adds show=big.
    return OldThumb("/user/showuser.php?uid=u123456&amp;tab=photo&amp;view=photo_detail&amp;photo_id=" + id
                        + "#detail",
                    "https://pic.babytree.com/s" + id + ".jpg", " alt=\"" + alt + "\" /></a>");
}

// An older page: the pager writes its next link as "&gt;"; the list ends at
// the stop marker of the photo pages, which also ends the album lists.
std::string OldPage(const std::string &cells, bool next, const std::string &tail = "")
{
    // Like the current form, the title's suffix is expected stripped, leaving 小米妈 as the folder.
    return "<html><head><title>小米妈的相册</title></head><body>" + cells
           + (next ? "<ul class=\"pager\"><li><a href=\"?pg=2\">&gt;</a></li></ul>" : "")
           + "<span style=\"vertical-align:middle;\"></span>" + tail + "</body></html>";
}

class BabytreeTest : public SiteTest {
protected:
    // The user code the list fetch kept.
    QString User() { return SiteContext(*engine).Family<BabytreeState>().m_strUser; }

    // The query strings of every recorded request to path, in the order they arrived.
    std::vector<std::string> QueriesTo(const std::string &path) const
    {
        std::vector<std::string> queries;
        for (const RecordedRequest &request : server->RequestsTo(path))
            queries.push_back(request.query);
        return queries;
    }

    // Every request of the family asks for compressed replies.
    void ExpectGzipWelcome() const
    {
        for (const RecordedRequest &request : server->Requests())
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
    }

    // Every picture job of this family must carry empty extra headers.
    void ExpectPictureHeadersEmpty() const
    {
        for (const QString &headers : engine->m_job.m_arrHeaders)
            EXPECT_TRUE(headers.isEmpty()) << headers.toStdString();
    }
};

TEST_F(BabytreeTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    // Without a scheme the address is refused before any request.
    FetchList(QStringLiteral("home.babytree.com/u123"), kBabytree, -1);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(BabytreeTest, ListsTheCurrentFormToTheLastPage)
{
    Reply first = Reply::Text(
        BabyListPage(BabyAlbum("11", R"(\u6625\u6e38)", "12") + "," + BabyAlbum("12", "满月", "3"), true));
    // Gzip on the first page checks that the stop marker is looked for after inflating.
    first.gzip = true; // the stop marker applies to the inflated page
    // Past the stop marker: a pager that must never be read.
    const std::string second =
        BabyListPage(BabyAlbum("13", "周岁", "0"), false, "<a href=\"?pg=3\">下一页</a>");
    server->Route(kBabyHome, "/u123/photo/list", [=](const RecordedRequest &request) {
        const std::string page = QueryValue(request, "pg");
        // Any page other than 1 or 2 gets an empty body.
        return page == "1" ? first : Reply::Text(page == "2" ? second : "");
    });

    // The address asks for page 3, but the expected queries start at pg=1: the list always begins
    // at the first page.
    FetchList(QStringLiteral("https://home.babytree.com/u123/photo/list?pg=3"), kBabytree, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"春游", "https://home.babytree.com/u123/album/11", "https://pic.babytree.com/c11.jpg", 12},
        {"满月", "https://home.babytree.com/u123/album/12", "https://pic.babytree.com/c12.jpg", 3},
        {"周岁", "https://home.babytree.com/u123/album/13", "https://pic.babytree.com/c13.jpg", 0},
    }));
    // Sub type 0 marks the current form and 1 the older one.
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(User(), QStringLiteral("u123"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("宝宝妈\\"));
    // The second page's next link lies past the stop marker, so pg=3 is never asked for.
    EXPECT_EQ(QueriesTo("/u123/photo/list"), (std::vector<std::string>{"pg=1", "pg=2"}));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(BabytreeTest, OlderFormIsFoundAndDownloadedWithItsOwnPhotoListing)
{
    // The current list is empty for this user, which sends the fetch to the older form on the main
    // host with uid u123456.
    server->Route(kBabyHome, "/123456/photo/list", Reply::Text(BabyListPage("", false)));
    server->Route(kBabyMain, "/user/showuser.php", [](const RecordedRequest &request) {
        const std::string view = QueryValue(request, "view");
        const bool first = QueryValue(request, "pg") == "1";
        // The second album page carries album 99 past the stop marker, so only three albums are
        // expected.
        if (view == "album_list")
            return Reply::Text(
                first ? OldPage(OldAlbum("7", "游乐园", "8") + OldAlbum("8", "海边", " 2 "), true)
                      : OldPage(OldAlbum("9", "公园", "1"), false, OldAlbum("99", "页尾", "1")));
        if (view == "album")
            return Reply::Text(first ? OldPage(OldPhoto("71", "滑梯") + OldPhoto("72", "秋千"), true)
                                     : OldPage(OldPhoto("73", "沙坑"), false, OldPhoto("79", "页尾")));
        const std::string photo = QueryValue(request, "photo_id");
        // Photo 72's page breaks and photo 73 shows its large picture only past the marker; the
        // job list falls back to both thumbnails.
        if (photo == "72")
            return Broken();
        if (photo == "73") // the large picture only past the stop marker
            return Reply::Text(OldPage("", false, "<img src=\"https://pic.babytree.com/b73.jpg\" />"));
        return Reply::Text("<div class=\"photo\"><img src=\"https://pic.babytree.com/b" + photo
                           + ".jpg\" /></div>" + OldPage("", false));
    });

    FetchList(QStringLiteral("https://home.babytree.com/123456/"), kBabytree, -1);

    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(User(), QStringLiteral("123456"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("小米妈\\"));
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("游乐园"));
    EXPECT_EQ(Album(0).m_strUrl,
              QStringLiteral("/user/showuser.php?uid=u123456&tab=photo&view=album&album_id=7"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("https://pic.babytree.com/c7.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 8);
    EXPECT_EQ(Album(1).m_nPicCount, 2);
    EXPECT_EQ(Album(2).m_strName, QStringLiteral("公园"));
    EXPECT_EQ(QueriesTo("/123456/photo/list"), std::vector<std::string>{"pg=1"});
    EXPECT_EQ(QueriesTo("/user/showuser.php"),
              (std::vector<std::string>{"uid=u123456&tab=photo&view=album_list&order=&pg=1",
                                        "uid=u123456&tab=photo&view=album_list&order=&pg=2"}));

    server->ClearRequests();
    ListPhotos(0);
    // The large picture where its page shows one, else the thumbnail.
    EXPECT_EQ(JobUrls(), QStringList({"https://pic.babytree.com/b71.jpg", "https://pic.babytree.com/s72.jpg",
                                      "https://pic.babytree.com/s73.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"滑梯.jpg", "秋千.jpg", "沙坑.jpg"}));
    ExpectPictureHeadersEmpty();
    // Five requests in this order: album page 1, photos 71 and 72, album page 2, photo 73. Each
    // page's photos are fetched before the next page.
    const std::vector<std::string> queries = QueriesTo("/user/showuser.php");
    ASSERT_EQ(queries.size(), 5u);
    EXPECT_EQ(queries[0], "uid=u123456&tab=photo&view=album&album_id=7&pg=1");
    EXPECT_EQ(queries[1], "uid=u123456&tab=photo&view=photo_detail&photo_id=71&show=big");
    EXPECT_EQ(queries[3], "uid=u123456&tab=photo&view=album&album_id=7&pg=2");
    ExpectGzipWelcome();
}

class BabytreePhotosTest : public BabytreeTest {
protected:
    static std::string Photo(const std::string &id, const std::string &title)
    {
        // One picture entry of the JSON list, with the page's escaped slashes.
        return R"({"href":"https:\/\/home.babytree.com\/u123\/photo\/)" + id
               + R"(","img":"https:\/\/pic.babytree.com\/s)" + id + R"(.jpg","title":")" + title + R"("})";
    }

    static std::string Page(const std::string &photos) { return R"({"list":[)" + photos + "]}"; }
};

TEST_F(BabytreePhotosTest, ListsEveryPageUntilOneBringsNothingNew)
{
    const std::string page1 = Page(Photo("91", "洗澡") + "," + Photo("92", "睡觉"));
    const std::string page2 = Page(Photo("93", "吃饭"));
    // Past the last page the site shows the last page again.
    server->Route(kBabyHome, "/u123/albumAjax/11", [=](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "pg") == "1" ? page1 : page2);
    });
    server->Route(
        kBabyHome, "/u123/photo/91",
        Reply::Text(
            R"(<script>var photo = {"big":{"url":"https:\/\/pic.babytree.com\/b91.jpg"}};</script>)"));
    // The test expects the thumbnail for 92, so the large address after this marker is not taken.
    server->Route(
        kBabyHome, "/u123/photo/92",
        Reply::Text(
            R"(<div class="mytree-tooltips"></div>{"big":{"url":"https:\/\/pic.babytree.com\/b92.jpg"}})"));
    server->Route(kBabyHome, "/u123/photo/93", Broken());

    ListPhotos(AddListedAlbum(kBabytree, 0, "春游", "https://home.babytree.com/u123/album/11"));

    EXPECT_EQ(JobUrls(), QStringList({"https://pic.babytree.com/b91.jpg", "https://pic.babytree.com/s92.jpg",
                                      "https://pic.babytree.com/s93.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"洗澡.jpg", "睡觉.jpg", "吃饭.jpg"}));
    ExpectPictureHeadersEmpty();
    EXPECT_EQ(QueriesTo("/u123/albumAjax/11"),
              (std::vector<std::string>{"format=json&pg=1", "format=json&pg=2", "format=json&pg=3"}));
    // The broken picture page is asked for once, with no retry.
    EXPECT_EQ(server->RequestsTo("/u123/photo/93").size(), 1u);
    ExpectGzipWelcome();
}

TEST_F(BabytreePhotosTest, EmptyOrFailedPagesEndTheAlbum)
{
    const int album = AddListedAlbum(kBabytree, 0, "春游", "https://home.babytree.com/u123/album/11");
    // Each ending is tried in turn: an empty list, an empty body and a broken reply. Each must
    // stop at exactly two list requests and keep the one picture.
    for (const Reply &end : {Reply::Text(Page("")), Reply::Text(""), Broken()}) {
        server->ClearRequests();
        // end is captured by value so the route keeps its own copy after this iteration.
        server->Route(kBabyHome, "/u123/albumAjax/11", [end](const RecordedRequest &request) {
            return QueryValue(request, "pg") == "1" ? Reply::Text(Page(Photo("91", "洗澡"))) : end;
        });
        ListPhotos(album);
        EXPECT_EQ(JobUrls(), QStringList{"https://pic.babytree.com/s91.jpg"});
        EXPECT_EQ(server->RequestsTo("/u123/albumAjax/11").size(), 2u);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

// A site that answers every page number with the first page, next link and
// all: each list holds that page's entries once and asks for it twice.
TEST_F(BabytreeTest, APageRepeatedForEverEndsEachList)
{
    const auto albumNames = [this] {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    };
    // Each case names the host and path it repeats, the page served, a call that lists, what it
    // should find, and how many requests to path are allowed.
    const struct {
        const char *name;
        const char *host;
        std::string path;
        std::string page;
        std::function<QStringList()> list;
        QStringList listed;
        size_t requests;
    } cases[] = {
        {"current album list",
         kBabyHome,
         "/u123/photo/list",
         BabyListPage(BabyAlbum("11", "春游", "1"), true),
         [&] {
             FetchList(QStringLiteral("https://home.babytree.com/u123"), kBabytree, -1);
             return albumNames();
         },
         {"春游"},
         2},
        {"older album list",
         kBabyMain,
         "/user/showuser.php",
         OldPage(OldAlbum("7", "游乐园", "8"), true),
         [&] {
             // The empty current list is routed first so the fetch falls through to the repeated
             // older page.
             server->Route(kBabyHome, "/123456/photo/list", Reply::Text(BabyListPage("", false)));
             FetchList(QStringLiteral("https://home.babytree.com/123456/"), kBabytree, -1);
             return albumNames();
         },
         {"游乐园"},
         2},
        {"current pictures",
         kBabyHome,
         "/u123/albumAjax/11",
         R"({"list":[{"href":"https:\/\/home.babytree.com\/u123\/photo\/91","img":"https:\/\/pic.babytree.com\/s91.jpg","title":"洗澡"}]})",
         [&] {
             ListPhotos(AddListedAlbum(kBabytree, 0, "春游", "https://home.babytree.com/u123/album/11"));
             return JobUrls();
         },
         {"https://pic.babytree.com/s91.jpg"},
         2},
        // The album's pages and its pictures' pages share the path: two
        // album pages and the one picture's page.
        {"older pictures",
         kBabyMain,
         "/user/showuser.php",
         OldPage(OldPhoto("71", "滑梯"), true),
         [&] {
             ListPhotos(AddListedAlbum(kBabytree, 1, "游乐园",
                                       "/user/showuser.php?uid=u123456&tab=photo&view=album&album_id=7"));
             return JobUrls();
         },
         {"https://pic.babytree.com/s71.jpg"},
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the albums keeps a previous case's albums out of this case's count.
        engine->m_pAlbums->Clear();
        server->ClearRequests();
        // Routing again for each case puts this case's page on its path.
        server->Route(c.host, c.path, SamePageTenTimes(c.page));
        EXPECT_EQ(c.list(), c.listed);
        EXPECT_EQ(server->RequestsTo(c.path).size(), c.requests);
    }
}

TEST_F(BabytreeTest, AStopEndsTheListAfterTheAlbumInHand)
{
    const std::string list =
        BabyListPage(BabyAlbum("11", "一", "1") + "," + BabyAlbum("12", "二", "1"), true);
    // The handler stops the fetch while the first page is being served. The expected count of one
    // shows the stop takes effect after the album in hand, even though the page holds two, and no
    // second page is requested.
    server->Route(kBabyHome, "/u123/photo/list", [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(list);
    });
    FetchList(QStringLiteral("https://home.babytree.com/u123"), kBabytree, -1);
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

} // namespace
