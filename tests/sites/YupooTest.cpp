// Yupoo album lists and picture lists in both page styles, against the
// loopback server that answers for the site's real hosts.
#include "Yupoo.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fixture;

namespace {

// Tests that drive the Yupoo album-list and picture-list readers and check what they leave behind:
// the albums, the job entries, the host's messages, the requests the server recorded, and the
// pauses taken. String builders compose classic and new-style HTML pages. Each test first routes
// those pages on the server, then runs FetchList or ListPhotos, then inspects server->Requests()
// and the engine's state. YupooTest's SetUp puts cookies in the shared store so tests can tell
// which requests carry them. The subclasses also route a whole album in their own SetUp before
// each test runs.
constexpr char kMainHost[] = "www.yupoo.com";
constexpr char kVSiteHost[] = "v.yupoo.com";
constexpr char kUserHost[] = "alice.x.yupoo.com";
constexpr char kPictureHost[] = "photo.yupoo.com";
// Site index passed to FetchList and AddListedAlbum, and used by SetBigPictures to pick the rule
// in m_settings.m_rules. All three uses must agree, or the option bit lands on another site's
// rule.
constexpr int kSite = 7;

// Text the list fetch shows when it finds no album. AddressesAreRebuiltForTheirPageStyle expects
// it once per input because none of its requests is routed. The comparison is exact, so any change
// to the engine's wording must be made here too.
const QString kNothingFound = QStringLiteral(
    "没有获取到相册，如果你输入的网址正确，可能是因为被杀毒软件阻止了\r\n\r\n请按以下步骤操作\r\n\r\n"
    "1、将下载器添加到杀毒软件信任列表里\r\n2、重新打开下载器");
const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
// Expected in host.Questions() when a listed album carries AK_PASSWORD and its page answers with
// the password form.
const QString kPasswordQuestion = QStringLiteral("加密相册,是否输入密码");
// Expected when an original-picture page asks for a login; that ends the classic picture listing.
const QString kLoginMessage = QStringLiteral("请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录");

// ---- classic pages ---------------------------------------------------------

// Classic replies must be longer than 100 bytes; the navigation bar sees to it.
std::string ClassicPage(const std::string &title, const std::string &body)
{
    // The body follows the navigation div directly, so anything a test puts in body sits after the
    // two navigation links, which point at "/" and "/explore/".
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>"
           "<div class=\"nav\"><a href=\"/\">又拍网首页</a> <a href=\"/explore/\">发现</a></div>"
           + body + "</body></html>";
}

// Builds one classic album entry. itemClass lets tests switch between "set-case" and the v-site's
// "SetCase". coverAttributes is raw, so a test can give a lazy src_data next to src. counts is raw
// HTML inside the <p>; for example "<b>0</b> <strong>7</strong>" is expected to read as 7 pictures
// with AK_PASSWORD.
std::string ClassicItem(const std::string &itemClass, const std::string &href,
                        const std::string &coverAttributes, const std::string &name,
                        const std::string &counts)
{
    return "<li class=\"" + itemClass + "\"><a href=\"" + href + "\"><img " + coverAttributes + " alt=\""
           + name + "\" /></a><p>" + counts + "</p></li>";
}

// Only entries inside this list count. ClassicListReadsEveryPageUpToTheFooter puts set-case
// entries before it and after a footer, and expects neither of them to be listed.
std::string AlbumsList(const std::string &items)
{
    return "<ul id=\"albumsList\">" + items + "</ul>";
}

// One picture cell of a classic album page.
std::string ClassicPhoto(const std::string &cellClass, const std::string &key, const std::string &script,
                         const std::string &small)
{
    // The script fills photos['key'] with a literal whose title or description fields become the
    // file name. The link always names user alice. The classic tests expect the original page at
    // /photos/alice/<key>/zoom/original/ and the big picture at the small URL with small.jpg
    // replaced by big.jpg.
    return "<td class=\"" + cellClass + "\"><script>photos['" + key + "'] = {" + script
           + "};</script><a href=\"/photos/alice/" + key + "/\"><img src=\"" + small + "\" /></a></td>";
}

// The logo image comes first and is also https. Because the tests expect the image after the
// heading, the reader must not simply take the first https image on the page.
std::string OriginalPage(const std::string &image)
{
    return ClassicPage("照片",
                       "<img src=\"https://www.yupoo.com/images/logo.png\" /><h2>原图</h2>"
                       "<img src=\""
                           + image + "\" />");
}

// ---- new-style pages -------------------------------------------------------

std::string NewAlbumItem(const std::string &href, const std::string &cover, const std::string &name,
                         const std::string &count)
{
    // One new-style album entry. Tests feed relative, "/photos/..." and protocol-relative hrefs
    // and covers, and their expectations show how each one is made absolute.
    return "<div class=\"showindex__children\"><a class=\"album__main\" href=\"" + href + "\"><img src=\""
           + cover + "\" /><div class=\"album__title\">" + name + "</div><span class=\"album__photonumber\">"
           + count + "</span></a></div>";
}

// Disabled next button. New-style list and picture pages treat it as the last-page marker, except
// on a password form (see NewStyleAlbumAsksOnlyForPasswordAlbums).
constexpr char kNextDisabled[] =
    "<a class=\"pagination__button pagination__disabled\" title=\"后一页\">&gt;</a>";

std::string NewListPage(const std::string &items, bool last)
{
    // The alert__title text becomes the save subfolder; with this text, m_strSaveSubDir is
    // expected to be "Alice 的店\\". When last is true the page ends with kNextDisabled.
    return "<html><body><div class=\"alert__title\">Alice 的店</div><div class=\"showindex__main\">" + items
           + "</div>" + (last ? kNextDisabled : "") + "</body></html>";
}

// One picture cell of a new-style album page; the data path stands first.
std::string NewPhoto(const std::string &path, const std::string &sources, const std::string &title)
{
    // The title goes into both the h3 attribute and its text. sources is raw, so a test can give
    // data-origin-src, data-src, or a data: placeholder.
    return "<div class=\"showalbum__children image__main\"><div class=\"image__imagewrap\">"
           "<img data-path=\""
           + path + "\" " + sources + " /></div><h3 title=\"" + title + "\">" + title + "</h3></div>";
}

std::string NewPhotoPage(const std::string &head, const std::string &photos, bool last)
{
    // head lets a test add a meta description, which the picture listing writes to the description
    // file.
    return "<html><head>" + head + "</head><body>" + photos + (last ? kNextDisabled : "") + "</body></html>";
}

std::string Https(const std::string &hostAndPath)
{
    return "https://" + hostAndPath;
}

// The same page for every request, up to a point: a list that misses the
// repeat still ends, after more requests than it should have made.
std::function<Reply(const RecordedRequest &)> SamePageTenTimes(const std::string &page)
{
    // The counter sits behind a shared_ptr, so every copy of the returned function counts against
    // one total. That holds even when it is routed to ten paths. The first ten requests in all get
    // page and the eleventh gets a 404.
    auto served = std::make_shared<std::atomic<int>>(0);
    return [=](const RecordedRequest &) {
        return ++*served <= 10 ? Reply::Text(page) : Reply{.status = 404, .reason = "Not Found"};
    };
}

// Adds to SiteTest's engine, host and server the helpers these tests share: the big-picture
// switch, per-host request filters, the page-header check, and access to the Yupoo state and
// description file.
class YupooTest : public SiteTest {
protected:
    void SetUp() override
    {
        // Runs first because the engine and the cookie store must exist before cookies are set.
        // The "store=1" cookie later shows up only on original-picture requests, never on page
        // requests.
        SiteTest::SetUp();
        // Cookies in the shared store, which page requests must not send.
        for (const char *host : {kMainHost, kVSiteHost, kUserHost})
            SetUrlCookie(QStringLiteral("https://%1/").arg(QLatin1String(host)), "store=1");
    }

    void SetBigPictures(bool big)
    {
        // A reference into the engine's settings, so the change acts on the next fetch. Only the
        // OPT_YUPOO_BIG bit is set or cleared and other option bits keep their values.
        quint16 &options = engine->m_settings.m_rules[kSite].m_nOptions;
        options = big ? (options | OPT_YUPOO_BIG) : (options & ~OPT_YUPOO_BIG);
    }

    std::vector<RecordedRequest> RequestsToHost(const std::string &hostName) const
    {
        // Keeps the server's recording order, so callers can index the result by attempt.
        std::vector<RecordedRequest> found;
        for (const RecordedRequest &request : server->Requests())
            if (request.host == hostName)
                found.push_back(request);
        return found;
    }

    // Every page request names itself as Referer, asks for gzip and carries
    // no cookie of the shared store.
    static void ExpectPageHeaders(const RecordedRequest &request)
    {
        SCOPED_TRACE(request.target);
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.Header("Referer"), Https(request.host + request.target));
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_FALSE(request.HasHeader("Cookie"));
    }

    // Per-engine Yupoo state held through SiteContext. Tests read m_strCategorySuffix and
    // m_strUserBase from it after a fetch.
    YupooState &State() { return SiteContext(*engine).Family<YupooState>(); }

    QByteArray DescriptionFile() const
    {
        // The folder is joined by plain concatenation, so m_strFolder must end with a separator.
        // Tests expect the bytes FF FE followed by UTF-16 text.
        return ReadFileBytes(engine->m_job.m_strFolder + QStringLiteral("相册描述.txt"));
    }
};

// ---- the list-fetch case ---------------------------------------------------

TEST_F(YupooTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    // The input lacks a scheme, so the dispatcher rejects it before any Yupoo code sends a
    // request.
    FetchList(QStringLiteral("www.yupoo.com/photos/alice/albums/"), kSite, -1);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
    // The last phase status must still report a finished list with a count of zero.
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
}

TEST_F(YupooTest, AddressesAreRebuiltForTheirPageStyle)
{
    // Each case gives the input and where its first request must go: host, path and query.
    struct Case {
        const char *input;
        std::string host;
        std::string path;
        std::string query;
    };
    const Case cases[] = {
        // A user's own v-site host, also without TLS and with "www" in front.
        {"https://bob.v.yupoo.com/", kVSiteHost, "/photos/bob/albums/page1/", ""},
        {"http://bob.v.yupoo.com/collections", kVSiteHost, "/photos/bob/albums/page1/", ""},
        {"https://www.v.yupoo.com/photos/erin/collections/page4/", kVSiteHost, "/photos/erin/albums/page1/",
         ""},
        // A user's own host under the main domain.
        {"https://carol.yupoo.com/", kMainHost, "/photos/carol/albums/page1/", ""},
        {"https://www.yupoo.com/photos/dave/albums/page2/", kMainHost, "/photos/dave/albums/page1/", ""},
        {"https://yupoo.com/photos/gina/albums", "yupoo.com", "/photos/gina/albums/page1/", ""},
        // One classic album.
        {"https://www.yupoo.com/photos/fay/albums/123", kMainHost, "/photos/fay/albums/123/", ""},
        // New style: the category suffix survives the cut before "?".
        {"https://alice.x.yupoo.com/categories/9?isSubCate=true&page=3", kUserHost, "/categories/9",
         "tab=gallery&page=1&isSubCate=true"},
        {"https://alice.x.yupoo.com/albums?page=2", kUserHost, "/albums", "tab=gallery&page=1"},
    };
    // Messages are never cleared between cases, so each unanswered input must add exactly one
    // kNothingFound to the running count.
    int shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        // Only the requests are cleared, so front() is this case's first request.
        server->ClearRequests();
        FetchList(QString::fromUtf8(c.input), kSite, -1);
        const std::vector<RecordedRequest> requests = server->Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().host, c.host);
        EXPECT_EQ(requests.front().path, c.path);
        EXPECT_EQ(requests.front().query, c.query);
        EXPECT_EQ(host.Messages().size(), ++shown);
        EXPECT_EQ(host.Messages().last(), kNothingFound);
        // New-style addresses carry a query and set subtype 1; classic ones set -1.
        EXPECT_EQ(engine->m_nSubType, c.query.empty() ? -1 : 1);
    }
}

// ---- classic album lists ---------------------------------------------------

TEST_F(YupooTest, ClassicListReadsEveryPageUpToTheFooter)
{
    // A set-case entry outside albumsList, for album 999. The footer entry for 998 follows the
    // list. Neither may be listed, which shows reading stops at the footer.
    const std::string decoy = "<div class=\"set-case\"><a href=\"/photos/alice/albums/999/\">推荐</a></div>";
    const std::string footer =
        "<div id=\"footer\">"
        + ClassicItem("set-case", "/photos/alice/albums/998/", "src=\"x\"", "页脚", "<b>1</b>");
    // The first entry's cover must come from src_data rather than loading.gif. The second keeps
    // the default cover, and its bold zero plus strong 7 mark a password album with 7 pictures.
    const std::string page1 = ClassicPage(
        "alice的相册 - 又拍网",
        decoy
            + AlbumsList(
                ClassicItem("set-case", "/photos/alice/albums/101/",
                            "src_data=\"https://pic.yupoo.com/alice/c1/square.jpg\" src=\"loading.gif\"",
                            "春游", "<b>12</b> 张")
                + ClassicItem("set-case", "https://www.yupoo.com/photos/alice/albums/102/",
                              "src=\"https://www.yupoo.com/images/default_set_photo.gif\"", "秘密",
                              "<b>0</b> <strong>7</strong>"))
            + footer);
    // The count sits among spaces and text inside the bold tag and is still expected to read as 5.
    const std::string page2 =
        ClassicPage("alice的相册 - 又拍网",
                    AlbumsList(ClassicItem("set-case", "/photos/alice/albums/103/",
                                           "src=\"https://pic.yupoo.com/c3.jpg\"", "秋游", "<b> 5 张</b>")));
    server->Route(kMainHost, "/photos/alice/albums/page1/", Reply::Text(page1));
    server->Route(kMainHost, "/photos/alice/albums/page2/", Reply::Text(page2));
    // Page 3 has the list but no entry, so the listing ends there after exactly three requests.
    server->Route(kMainHost, "/photos/alice/albums/page3/",
                  Reply::Text(ClassicPage("alice的相册 - 又拍网", AlbumsList("<li>这一页没有相册了</li>"))));

    FetchList(QStringLiteral("https://www.yupoo.com/photos/alice/albums/"), kSite, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"春游", "https://www.yupoo.com/photos/alice/albums/101/",
         "https://pic.yupoo.com/alice/c1/square.jpg", 12, 0},
        {"秘密", "https://www.yupoo.com/photos/alice/albums/102/",
         "https://www.yupoo.com/images/default_set_photo.gif", 7, AK_PASSWORD},
        {"秋游", "https://www.yupoo.com/photos/alice/albums/103/", "https://pic.yupoo.com/c3.jpg", 5, 0},
    }));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_TRUE(host.Messages().isEmpty());

    const std::vector<RecordedRequest> requests = server->Requests();
    // One request per page: none is retried, and the empty third page ends the loop.
    ASSERT_EQ(requests.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].path, "/photos/alice/albums/page" + std::to_string(i + 1) + "/");
        ExpectPageHeaders(requests[i]);
    }
}

TEST_F(YupooTest, ClassicListOnTheVSiteTakesTheOtherItemClassAndHomeTitle)
{
    // A v-site page: its entries use class SetCase and its title is a home-page title, yet the
    // album is still read and the subfolder is bob.
    const std::string page1 =
        ClassicPage("bob的主页 - 又拍网",
                    AlbumsList(ClassicItem("SetCase", "/photos/bob/albums/7/",
                                           "src=\"https://pic.yupoo.com/b7.jpg\"", "旧相册", "<b>3</b>")));
    server->Route(kVSiteHost, "/photos/bob/albums/page1/", Reply::Text(page1));
    // Page 2 gives no reply long enough to count: the list ends quietly.
    server->Route(kVSiteHost, "/photos/bob/albums/page2/", Reply::Text("<html></html>"));

    FetchList(QStringLiteral("https://bob.v.yupoo.com/"), kSite, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("旧相册"));
    // The album URL is built on v.yupoo.com, the host the requests went to, not bob.v.yupoo.com.
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("https://v.yupoo.com/photos/bob/albums/7/"));
    EXPECT_EQ(Album(0).m_nPicCount, 3);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("bob\\"));
    EXPECT_TRUE(host.Messages().isEmpty());
    // Four attempts four seconds apart at the short page.
    EXPECT_EQ(server->RequestsTo("/photos/bob/albums/page2/").size(), 4u);
    // 16000 ms is four pauses of 4000 ms, one for each of the four attempts at the short page.
    EXPECT_EQ(SleptMs(), 4 * 4000);
}

TEST_F(YupooTest, ClassicSingleAlbumIsReadFromItsPage)
{
    // The name is the text after the slash in the h1, and the count comes from the bracketed text:
    // 23.
    const std::string page =
        ClassicPage("海边 - 又拍_fay的相册 - 又拍网",
                    "<h1><a href=\"/photos/fay/\">fay的相册</a> / 海边</h1><p>(23张照片)</p>");
    server->Route(kMainHost, "/photos/fay/albums/123/", Reply::Text(page));

    // The query after the album path is dropped, both in the request and in the stored URL.
    FetchList(QStringLiteral("https://www.yupoo.com/photos/fay/albums/123/?from=home"), kSite, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("海边"));
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("https://www.yupoo.com/photos/fay/albums/123/"));
    EXPECT_EQ(Album(0).m_nPicCount, 23);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("fay\\"));
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "");
    // A single album page is requested with the site root as Referer, unlike list pages, which
    // name themselves.
    EXPECT_EQ(requests[0].Header("Referer"), "https://www.yupoo.com/");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
}

TEST_F(YupooTest, ClassicSingleAlbumNameFromTheOwnerSpanAndTheLengthLimit)
{
    // A page without the h1, so the name must come from the albumOwner span.
    const auto page = [](const std::string &name) {
        return ClassicPage("fay的相册", "<span class=\"albumOwner\">" + name + "</span> (4张)");
    };
    server->Route(kMainHost, "/photos/fay/albums/1/", Reply::Text(page("花")));
    // 301 characters, one over the limit, so no album is made.
    server->Route(kMainHost, "/photos/fay/albums/2/", Reply::Text(page(std::string(301, 'x'))));

    FetchList(QStringLiteral("https://www.yupoo.com/photos/fay/albums/1/"), kSite, -1);
    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("花"));
    EXPECT_EQ(Album(0).m_nPicCount, 4);

    // A name longer than 300 characters is no album.
    engine->m_pAlbums->Clear();
    FetchList(QStringLiteral("https://www.yupoo.com/photos/fay/albums/2/"), kSite, -1);
    EXPECT_EQ(AlbumCount(), 0);
    // Only one message: the first fetch showed none, and the too-long name yields kNothingFound.
    EXPECT_EQ(host.Messages(), QStringList{kNothingFound});
}

// ---- new-style album lists -------------------------------------------------

TEST_F(YupooTest, NewStyleListPagesUntilTheLastPageMarker)
{
    // Answers by page number: page 1 holds two albums, page 2 holds one plus the last-page marker,
    // and any other page is empty.
    server->Route(kUserHost, "/albums", [](const RecordedRequest &request) {
        if (QueryValue(request, "page") == "1")
            return Reply::Text(NewListPage(
                NewAlbumItem("/albums/1?uid=1", "//photo.yupoo.com/alice/c1/medium.jpg", "春游", "12")
                    + NewAlbumItem("/photos/alice/albums/2?uid=1",
                                   "https://photo.yupoo.com/images/default_set_photo.gif", "密", "3"),
                false));
        if (QueryValue(request, "page") != "2")
            return Reply::Text(NewListPage("", false));
        return Reply::Text(NewListPage(NewAlbumItem("//alice.x.yupoo.com/albums/3?uid=1",
                                                    "//photo.yupoo.com/alice/c3/medium.jpg", "秋游", "0"),
                                       true));
    });

    FetchList(QStringLiteral("https://alice.x.yupoo.com/albums?isSubCate=true"), kSite, -1);

    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春游"));
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("https://alice.x.yupoo.com/albums/1?uid=1"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("https://photo.yupoo.com/alice/c1/medium.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 12);
    EXPECT_EQ(Album(0).m_nKind, 0);
    // An href starting with /photos/ is expected on x.yupoo.com, without the user's subdomain.
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("https://x.yupoo.com/photos/alice/albums/2?uid=1"));
    EXPECT_EQ(Album(1).m_nKind, AK_PASSWORD);
    EXPECT_EQ(Album(2).m_strUrl, QStringLiteral("https://alice.x.yupoo.com/albums/3?uid=1"));
    EXPECT_EQ(Album(2).m_nPicCount, 0);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Alice 的店\\"));
    // The isSubCate part of the input is kept as a suffix and appended to every list request.
    EXPECT_EQ(State().m_strCategorySuffix, QStringLiteral("&isSubCate=true"));

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Query order matters: tab, page, then the category suffix.
        EXPECT_EQ(requests[i].query, "tab=gallery&page=" + std::to_string(i + 1) + "&isSubCate=true");
        ExpectPageHeaders(requests[i]);
    }
    // One pause between the two pages, none after the last.
    EXPECT_EQ(SleepCount(), 1);
    EXPECT_EQ(SleptMs(), 1000);
}

TEST_F(YupooTest, NewStyleListEndsWhenTheSiteWrapsAroundOrHasOnePage)
{
    // Two entries that every single-digit page repeats.
    const std::string items = NewAlbumItem("/albums/1?uid=1", "//p/1.jpg", "一", "1")
                              + NewAlbumItem("/albums/2?uid=1", "//p/2.jpg", "二", "2");
    // Every page number answered with the first page (up to a point, so
    // that a list that missed the repeat still ends).
    server->Route(kUserHost, "/albums", [&](const RecordedRequest &request) {
        // Pages 1 to 9 repeat page 1 and page 10 is empty. A list that missed the repeat would
        // stop only after ten requests instead of two.
        return Reply::Text(NewListPage(QueryValue(request, "page").size() == 1 ? items : "", false));
    });
    FetchList(QStringLiteral("https://alice.x.yupoo.com/albums"), kSite, -1);
    EXPECT_EQ(AlbumCount(), 2);
    // Page 2 repeats page 1, so the listing ends after two requests with each album listed once.
    EXPECT_EQ(server->Requests().size(), 2u);

    server->ClearRequests();
    engine->m_pAlbums->Clear();
    // Now the only page carries the last-page marker, so one request is enough.
    server->Route(kUserHost, "/albums", Reply::Text(NewListPage(items, true)));
    FetchList(QStringLiteral("https://alice.x.yupoo.com/albums"), kSite, -1);
    EXPECT_EQ(AlbumCount(), 2);
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(YupooTest, NewStyleSingleAlbumHasAnUnknownCount)
{
    // The name is read from the pre inside the gallery title span, and the subfolder from the
    // nickname link.
    server->Route(kUserHost, "/albums/55",
                  Reply::Text("<html><body><span class=\"showalbumheader__gallerytitle alert__title\">"
                              "<pre>海边</pre></span><a class=\"showalbumheader__nickname\">Alice</a>"
                              "</body></html>"));
    const QString input = QStringLiteral("https://alice.x.yupoo.com/albums/55?uid=1&isSubCate=true");
    FetchList(input, kSite, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("海边"));
    // The stored URL keeps uid but drops isSubCate, and no category suffix is saved.
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("https://alice.x.yupoo.com/albums/55?uid=1"));
    // A single new-style album is listed with a count of -1.
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("Alice\\"));
    EXPECT_TRUE(State().m_strCategorySuffix.isEmpty());
    EXPECT_EQ(engine->m_nSubType, 1);
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request carries only uid=1, but its Referer is the input as typed, isSubCate included.
    EXPECT_EQ(requests[0].query, "uid=1");
    EXPECT_EQ(requests[0].Header("Referer"), input.toStdString());
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
}

// ---- classic picture lists -------------------------------------------------

class YupooClassicPhotosTest : public YupooTest {
protected:
    // Page 1 has a description block and two pictures; page 2 has one picture with no title or
    // description; page 3 has none and ends the album. Only k1 and k2 have original pages routed,
    // and k2's image is plain http.
    void SetUp() override
    {
        YupooTest::SetUp();
        const std::string page1 =
            ClassicPage("春游", "<div class=\"adescription\"> 第一行<br />第二行 </div><table><tr>"
                                    + ClassicPhoto("photo", "k1", "title:'海浪', description:'不用'", kSmall1)
                                    + ClassicPhoto("photo", "k2", "title:'', description:'沙滩'", kSmall2)
                                    + "</tr></table>");
        const std::string page2 = ClassicPage(
            "春游", "<table><tr>" + ClassicPhoto("photo", "k3", "id:3", kSmall3) + "</tr></table>");
        server->Route(kMainHost, "/photos/alice/albums/101/page1/", Reply::Text(page1));
        server->Route(kMainHost, "/photos/alice/albums/101/page2/", Reply::Text(page2));
        server->Route(kMainHost, "/photos/alice/albums/101/page3/",
                      Reply::Text(ClassicPage("春游", "<p>没有更多照片了</p>")));
        server->Route(kMainHost, "/photos/alice/k1/zoom/original/", Reply::Text(OriginalPage(kOriginal1)));
        // An original without "https" is not taken; k3's page is not served.
        server->Route(kMainHost, "/photos/alice/k2/zoom/original/",
                      Reply::Text(OriginalPage("http://photo.yupoo.com/alice/k2/original.jpg")));
        // Index of the listed classic album, with subtype -1.
        album = AddListedAlbum(kSite, -1, "春游", "https://www.yupoo.com/photos/alice/albums/101/");
    }

    static constexpr char kSmall1[] = "https://photo.yupoo.com/alice/k1/small.jpg";
    static constexpr char kSmall2[] = "https://photo.yupoo.com/alice/k2/small.jpg";
    static constexpr char kSmall3[] = "https://photo.yupoo.com/alice/k3/small.jpg";
    static constexpr char kOriginal1[] = "https://photo.yupoo.com/alice/k1/original.jpg";
    int album = 0;
};

TEST_F(YupooClassicPhotosTest, OriginalsReplaceSmallPicturesWhereTheirPageHasThem)
{
    SetBigPictures(false);
    ListPhotos(album);

    // k2's http original is refused and k3 has no original page, so both fall back to their small
    // pictures.
    EXPECT_EQ(JobUrls(), QStringList({kOriginal1, kSmall2, kSmall3}));
    // Title, else description, else the album's name.
    EXPECT_EQ(JobNames(), QStringList({"海浪.jpg", "沙滩.jpg", "春游.jpg"}));
    // Every job entry is sent with the album URL as Referer.
    for (const QString &headers : engine->m_job.m_arrHeaders)
        EXPECT_EQ(headers, QStringLiteral("Referer: https://www.yupoo.com/photos/alice/albums/101/"));
    EXPECT_EQ(State().m_strUserBase, QStringLiteral("https://www.yupoo.com/photos/alice/"));
    // Edge spaces are trimmed and <br /> becomes CRLF.
    EXPECT_EQ(DescriptionFile(), QByteArray("\xFF\xFE") + Utf16Bytes(QStringLiteral("第一行\r\n第二行")));
    EXPECT_TRUE(host.Messages().isEmpty());

    // Each page is asked once with style=detail and passes the common page-header check.
    for (int page = 1; page <= 3; ++page) {
        const auto requests =
            server->RequestsTo("/photos/alice/albums/101/page" + std::to_string(page) + "/");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].query, "style=detail");
        ExpectPageHeaders(requests[0]);
    }
    // Original pages go with the shared cookies (a login) and name themselves.
    const auto original = server->RequestsTo("/photos/alice/k1/zoom/original/");
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0].Header("Referer"), "https://www.yupoo.com/photos/alice/k1/zoom/original/");
    EXPECT_EQ(original[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(original[0].Header("Cookie"), "store=1");
    // The unrouted k3 original page is tried four times, as a short list page is, before its small
    // picture is kept.
    EXPECT_EQ(server->RequestsTo("/photos/alice/k3/zoom/original/").size(), 4u);
}

TEST_F(YupooClassicPhotosTest, BigPictureOptionSkipsTheOriginalPages)
{
    // With the option set, big.jpg is derived from each small URL and no original page is
    // requested.
    SetBigPictures(true);
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"https://photo.yupoo.com/alice/k1/big.jpg",
                                      "https://photo.yupoo.com/alice/k2/big.jpg",
                                      "https://photo.yupoo.com/alice/k3/big.jpg"}));
    for (const RecordedRequest &request : server->Requests())
        EXPECT_EQ(request.path.find("/zoom/original/"), std::string::npos) << request.path;
}

TEST_F(YupooClassicPhotosTest, OriginalsForLoggedInUsersOnlyEndTheAlbum)
{
    SetBigPictures(false);
    // k2's original page now asks for a login. The listing keeps k1, shows kLoginMessage and never
    // requests page 2.
    server->Route(kMainHost, "/photos/alice/k2/zoom/original/",
                  Reply::Text(ClassicPage("原图", "<p>无法查看该照片的原图，请先登录</p>")));
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList{kOriginal1});
    EXPECT_EQ(host.Messages(), QStringList{kLoginMessage});
    EXPECT_TRUE(server->RequestsTo("/photos/alice/albums/101/page2/").empty());
}

// ---- password albums -------------------------------------------------------

class YupooPasswordTest : public YupooTest {
protected:
    // The album page answers with the password form until the request
    // carries the cookie that typing the password leaves.
    static Reply Gate(const RecordedRequest &request, const std::string &album, const std::string &locked)
    {
        // The unlocked page is served only when the Cookie header contains pw=ok.
        return Reply::Text(request.Header("Cookie").find("pw=ok") != std::string::npos ? album : locked);
    }

    void UnlockOnPage(const QString &root)
    {
        // When the engine asks the host to open a page, the pw=ok cookie is stored for root, as
        // typing the password would leave it. The next album request then passes the gate.
        host.m_onPage = [root](const QString &) { SetUrlCookie(root, "pw=ok"); };
    }
};

TEST_F(YupooPasswordTest, ClassicAlbumAsksThenReadsThePageAgain)
{
    const std::string locked =
        ClassicPage("加密相册", "<div class=\"album_password\">访问密码：<input type=\"password\" /></div>");
    const std::string unlocked = ClassicPage(
        "bob", "<table><tr>"
                   + ClassicPhoto("Photo", "p1", "title:'一'", "https://photo.yupoo.com/bob/p1/small.jpg")
                   + "</tr></table>");
    server->Route(kVSiteHost, "/photos/bob/albums/7/page1/",
                  [=](const RecordedRequest &request) { return Gate(request, unlocked, locked); });
    UnlockOnPage(QStringLiteral("https://v.yupoo.com/"));
    SetBigPictures(true);
    const int index = AddListedAlbum(kSite, -1, QStringLiteral("加密"),
                                     QStringLiteral("https://v.yupoo.com/photos/bob/albums/7/"), AK_PASSWORD);

    // Declining the question: no page is opened, no job entry is made, and only the first request
    // is sent.
    host.m_bYes = false;
    ListPhotos(index);
    EXPECT_EQ(host.Questions(), QStringList{kPasswordQuestion});
    EXPECT_TRUE(host.Pages().isEmpty());
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->Requests().size(), 1u);

    server->ClearRequests();
    host.m_bYes = true;
    ListPhotos(index);
    // The page handed to the host is the album's page-1 URL with style=detail, followed by " 0".
    EXPECT_EQ(host.Pages(), QStringList{"https://v.yupoo.com/photos/bob/albums/7/page1/?style=detail 0"});
    // The v-site's cells are "Photo".
    EXPECT_EQ(JobUrls(), QStringList{"https://photo.yupoo.com/bob/p1/big.jpg"});
    const auto requests = server->RequestsTo("/photos/bob/albums/7/page1/");
    ASSERT_EQ(requests.size(), 2u);
    // Only the retry carries the password cookie, and both requests send the same Referer.
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_NE(requests[1].Header("Cookie").find("pw=ok"), std::string::npos);
    EXPECT_EQ(requests[1].Header("Referer"), requests[0].Header("Referer"));
}

TEST_F(YupooPasswordTest, NewStyleAlbumAsksOnlyForPasswordAlbums)
{
    // The password form also carries the last-page marker.
    const std::string locked = "<html><body><div class=\"album_password\">访问密码</div>"
                               + std::string(kNextDisabled) + "</body></html>";
    const std::string unlocked = NewPhotoPage(
        "", NewPhoto("/alice/a1/x.jpg", "data-src=\"//photo.yupoo.com/alice/a1/small.jpg\"", "一"), false);
    // Any page other than 1 is an empty last page.
    server->Route(kUserHost, "/albums/9", [=](const RecordedRequest &request) {
        if (QueryValue(request, "page") != "1")
            return Reply::Text(NewPhotoPage("", "", true));
        return Gate(request, unlocked, locked);
    });
    UnlockOnPage(QStringLiteral("https://alice.x.yupoo.com/"));
    SetBigPictures(true);

    // Without the password bit the form is just a page without pictures.
    ListPhotos(AddListedAlbum(kSite, 1, "公开", "https://alice.x.yupoo.com/albums/9?uid=1"));
    EXPECT_TRUE(host.Questions().isEmpty());
    EXPECT_EQ(engine->m_job.Count(), 0);

    server->ClearRequests();
    ListPhotos(AddListedAlbum(kSite, 1, "加密", "https://alice.x.yupoo.com/albums/9?uid=1", AK_PASSWORD));
    EXPECT_EQ(host.Questions(), QStringList{kPasswordQuestion});
    // New-style albums open page 1 with tab=min for the password.
    EXPECT_EQ(host.Pages(), QStringList{"https://alice.x.yupoo.com/albums/9?uid=1&page=1&tab=min 0"});
    EXPECT_EQ(JobUrls(), QStringList{"https://photo.yupoo.com/alice/a1/small.jpg"});
    // The last-page marker of the password form does not end the album.
    EXPECT_EQ(server->Requests().size(), 3u);
}

// ---- new-style picture lists -----------------------------------------------

class YupooNewPhotosTest : public YupooTest {
protected:
    void SetUp() override
    {
        YupooTest::SetUp();
        // The meta description carries spaces and a <br /> and is expected back as trimmed CRLF
        // text.
        const std::string head = "<meta name=\"description\" content=\" 海边的<br />照片 \">";
        // The gallery cover's folder, cov9, matches a later picture, and that picture's name is
        // expected to get the cover prefix.
        const std::string cover =
            "<div class=\"showalbumheader__gallerycover\"><img src=\"//photo.yupoo.com/alice/cov9/medium.jpg\" />"
            "</div><div class=\"showalbumheader__main\"></div>";
        const std::string page1 = NewPhotoPage(
            head,
            cover
                + NewPhoto("/alice/a1/x.jpg",
                           "data-origin-src=\"//photo.yupoo.com/alice/a1/x.jpg\" "
                           "data-src=\"//photo.yupoo.com/alice/a1/small.jpg\"",
                           "第一张")
                // A video before any real one: nothing to take its folder from.
                + NewPhoto("/alice/v0/v.mp4", "data-src=\"data:image/png;base64,AAAA\"", "视频零")
                + NewPhoto("/alice/v1/v.mp4", "data-src=\"//photo.yupoo.com/alice/v1/small.jpg\"", "视频一")
                + NewPhoto("/alice/v2/v.mp4", "data-src=\"data:image / png; base64,BBBB\"", "视频二")
                + NewPhoto("/alice/p3/x.jpg", "data-src=\"data:image/png;base64,CCCC\"", "占位")
                + NewPhoto("/alice/cov9/y.jpg",
                           "data-origin-src=\"//photo.yupoo.com/alice/cov9/y.jpg\" "
                           "data-src=\"//photo.yupoo.com/alice/cov9/small.jpg\"",
                           "封面图"),
            false);
        // The video folder of page 1 is not carried over.
        const std::string page2 =
            NewPhotoPage("",
                         NewPhoto("/alice/v3/v.mp4", "data-src=\"data:image/png;base64,DDDD\"", "视频三")
                             + NewPhoto("/alice/a2/z.jpg",
                                        "data-src=\"https://photo.yupoo.com/alice/a2/small.jpg\"", "第二页"),
                         true);
        // Page 1 and page 2 are served by number; any other page is empty without the last-page
        // marker.
        server->Route(kUserHost, "/albums/55", [=](const RecordedRequest &request) {
            const std::string page = QueryValue(request, "page");
            return Reply::Text(page == "1" ? page1 : page == "2" ? page2 : NewPhotoPage("", "", false));
        });
        // A new-style listed album, with subtype 1.
        album = AddListedAlbum(kSite, 1, "海边", "https://alice.x.yupoo.com/albums/55?uid=1");
    }

    int album = 0;
};

TEST_F(YupooNewPhotosTest, ListsPicturesAndVideosToTheLastPage)
{
    SetBigPictures(false);
    ListPhotos(album);

    // Videos take the folder of a real picture source: v1 from its own data-src and v2 after v1,
    // both under /720p/. v0, v3 and the jpg placeholder are dropped. a2 has no data-origin-src, so
    // its small picture is kept.
    EXPECT_EQ(JobUrls(),
              QStringList(
                  {"https://photo.yupoo.com/alice/a1/x.jpg", "https://photo.yupoo.com/720p/alice/v1/v.mp4",
                   "https://photo.yupoo.com/720p/alice/v2/v.mp4", "https://photo.yupoo.com/alice/cov9/y.jpg",
                   "https://photo.yupoo.com/alice/a2/small.jpg"}));
    // Video entries are still named with .jpg.
    EXPECT_EQ(JobNames(),
              QStringList({"第一张.jpg", "视频一.jpg", "视频二.jpg", "［封面］ 封面图.jpg", "第二页.jpg"}));
    for (const QString &headers : engine->m_job.m_arrHeaders)
        EXPECT_EQ(headers, QStringLiteral("Referer: https://alice.x.yupoo.com/albums/55?uid=1"));
    EXPECT_EQ(State().m_strUserBase, QStringLiteral("https://alice.x.yupoo.com/"));
    EXPECT_EQ(DescriptionFile(), QByteArray("\xFF\xFE") + Utf16Bytes(QStringLiteral("海边的\r\n照片")));

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].path, "/albums/55");
        // Picture pages keep uid and add page and tab=min.
        EXPECT_EQ(requests[i].query, "uid=1&page=" + std::to_string(i + 1) + "&tab=min");
        ExpectPageHeaders(requests[i]);
    }
    // Unlike new-style list pages, picture pages are read without pauses.
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(YupooNewPhotosTest, BigPictureOptionTakesTheDisplayedSize)
{
    // With the option set, data-src is taken instead of data-origin-src.
    SetBigPictures(true);
    ListPhotos(album);
    ASSERT_EQ(engine->m_job.Count(), 5);
    EXPECT_EQ(JobUrls().first(), QStringLiteral("https://photo.yupoo.com/alice/a1/small.jpg"));
    EXPECT_EQ(JobUrls()[3], QStringLiteral("https://photo.yupoo.com/alice/cov9/small.jpg"));
}

TEST_F(YupooNewPhotosTest, EmptyOrFailedPagesEndTheListingQuietly)
{
    SetBigPictures(false);
    // An empty reply ends the listing after one request, with no retry.
    server->Route(kUserHost, "/albums/55", Reply::Text(""));
    ListPhotos(album);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->Requests().size(), 1u);

    server->ClearRequests();
    // The body is shorter than the announced length and the connection closes. That is one failed
    // request, ended without any message.
    server->Route(kUserHost, "/albums/55", [](const RecordedRequest &) -> Reply {
        Reply cut = Reply::Text("<html>");
        cut.announcedLength = 5000; // the connection ends before the body does
        cut.closeAfter = true;
        return cut;
    });
    ListPhotos(album);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- the embedded browser's cookies, and stopping ---------------------------

TEST_F(YupooTest, BrowserCookiesGoInTheirOwnHeaderLine)
{
    // A separate host and engine whose browser cookies replace the shared store for Yupoo
    // requests.
    RecordingHost browser;
    browser.m_strBrowserCookies = QStringLiteral("sid=abc; uid=1");
    CGleanerEngine cookieEngine(browser, appDir.Path());
    cookieEngine.m_bReady = 1;
    server->Route(kUserHost, "/albums",
                  Reply::Text(NewListPage(NewAlbumItem("/albums/55?uid=1", "//p/1.jpg", "海边", "1"), true)));
    server->Route(kUserHost, "/albums/55", [](const RecordedRequest &request) {
        const bool first = QueryValue(request, "page") == "1";
        return Reply::Text(NewPhotoPage(
            "", first ? NewPhoto("/a/x.jpg", "data-src=\"//p.yupoo.com/a/x.jpg\"", "一") : "", true));
    });

    // The list and picture readers are called directly on a SiteContext over the second engine.
    SiteContext site(cookieEngine);
    ListYupooAlbums(site, QStringLiteral("https://alice.x.yupoo.com/albums"));
    ASSERT_EQ(cookieEngine.m_pAlbums->Count(), 1);
    // Needs the trailing slash because file paths are joined to the folder by concatenation.
    cookieEngine.m_job.m_strFolder = saveDir.Path() + QLatin1Char('/');
    ListYupooPhotos(site, 0);
    EXPECT_EQ(cookieEngine.m_job.Count(), 1);

    // The browser cookies are asked once for each page URL: the album list, then the album.
    EXPECT_EQ(browser.BrowserAsked(),
              QStringList({"https://alice.x.yupoo.com/albums", "https://alice.x.yupoo.com/albums/55?uid=1"}));
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest &request : requests) {
        // The header holds exactly the browser cookies, with no "store=1" from the shared store.
        EXPECT_EQ(request.Header("Cookie"), "sid=abc; uid=1");
        EXPECT_EQ(request.Header("Referer"), Https(request.host + request.target));
    }
}

// A site that answers every page with the first, next link and all: each
// list holds that page's entries once and asks for it twice.
TEST_F(YupooTest, APageRepeatedForEverEndsEachList)
{
    // Collects album names in list order, so a repeated entry would show up twice.
    const auto albumNames = [this] {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    };
    // Classic lists number pages in the path, so the same reply is routed to pages 1 to 10.
    const auto pagePaths = [](const std::string &prefix) {
        std::vector<std::string> paths;
        for (int n = 1; n <= 10; ++n)
            paths.push_back(prefix + "page" + std::to_string(n) + "/");
        return paths;
    };
    SetBigPictures(true);
    // Each case names the host and paths to route, the page every request gets, how to run the
    // listing, and what it must list.
    const struct {
        const char *name;
        const char *host;
        std::vector<std::string> paths;
        std::string page;
        std::function<QStringList()> list;
        QStringList listed;
    } cases[] = {
        {"classic album list",
         kMainHost,
         pagePaths("/photos/alice/albums/"),
         ClassicPage("alice的相册 - 又拍网",
                     AlbumsList(ClassicItem("set-case", "/photos/alice/albums/101/",
                                            "src=\"https://pic.yupoo.com/c1.jpg\"", "春游", "<b>12</b>"))),
         [&] {
             FetchList(QStringLiteral("https://www.yupoo.com/photos/alice/albums/"), kSite, -1);
             return albumNames();
         },
         {"春游"}},
        {"new-style album list",
         kUserHost,
         {"/albums"},
         NewListPage(NewAlbumItem("/albums/1?uid=1", "//p/1.jpg", "一", "1"), false),
         [&] {
             FetchList(QStringLiteral("https://alice.x.yupoo.com/albums"), kSite, -1);
             return albumNames();
         },
         {"一"}},
        {"classic pictures",
         kMainHost,
         pagePaths("/photos/alice/albums/101/"),
         ClassicPage("春游", "<table><tr>"
                                 + ClassicPhoto("photo", "k1", "title:'海浪'",
                                                "https://photo.yupoo.com/alice/k1/small.jpg")
                                 + "</tr></table>"),
         [&] {
             ListPhotos(AddListedAlbum(kSite, -1, "春游", "https://www.yupoo.com/photos/alice/albums/101/"));
             return JobUrls();
         },
         {"https://photo.yupoo.com/alice/k1/big.jpg"}},
        {"new-style pictures",
         kUserHost,
         {"/albums/55"},
         NewPhotoPage("", NewPhoto("/alice/a1/x.jpg", "data-src=\"//photo.yupoo.com/alice/a1/x.jpg\"", "浪"),
                      false),
         [&] {
             ListPhotos(AddListedAlbum(kSite, 1, "海边", "https://alice.x.yupoo.com/albums/55?uid=1"));
             return JobUrls();
         },
         {"https://photo.yupoo.com/alice/a1/x.jpg"}},
    };
    // Each case gets a fresh SamePageTenTimes counter and cleared albums and requests. Two
    // requests means the repeat was seen on page 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine->m_pAlbums->Clear();
        server->ClearRequests();
        const auto reply = SamePageTenTimes(c.page);
        for (const std::string &path : c.paths)
            server->Route(c.host, path, reply);
        EXPECT_EQ(c.list(), c.listed);
        EXPECT_EQ(server->Requests().size(), 2u);
    }
}

TEST_F(YupooTest, StopRequestsEndListingAfterTheCurrentEntry)
{
    const std::string page = ClassicPage(
        "alice的相册",
        AlbumsList(ClassicItem("set-case", "/photos/alice/albums/1/", "src=\"a\"", "一", "<b>1</b>")
                   + ClassicItem("set-case", "/photos/alice/albums/2/", "src=\"b\"", "二", "<b>1</b>")));
    // Stopping during the first page's request lets the listing finish the entry it is on but take
    // no second entry and send no further request.
    server->Route(kMainHost, "/photos/alice/albums/page1/", [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(page);
    });
    FetchList(QStringLiteral("https://www.yupoo.com/photos/alice/albums/"), kSite, -1);
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);

    const std::string photos = NewPhotoPage("",
                                            NewPhoto("/a/1.jpg", "data-src=\"//p/1.jpg\"", "一")
                                                + NewPhoto("/a/2.jpg", "data-src=\"//p/2.jpg\"", "二"),
                                            true);
    server->Route(kUserHost, "/albums/5", [&](const RecordedRequest &) {
        // Setting DOWN_STOP during the picture page leaves one job entry of two and no request for
        // a second page.
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(photos);
    });
    server->ClearRequests();
    ListPhotos(AddListedAlbum(kSite, 1, "新", "https://alice.x.yupoo.com/albums/5?uid=1"));
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

// ---- a whole download --------------------------------------------------------

TEST_F(YupooTest, DownloadsANewStyleAlbumEndToEnd)
{
    // The bare uid=1 query answers the list fetch with a single-album page, and the paged queries
    // answer picture listing.
    server->Route(kUserHost, "/albums/55", [](const RecordedRequest &request) {
        if (request.query == "uid=1")
            return Reply::Text(
                "<html><body><span class=\"alert__title\">海边</span>"
                "<a class=\"showalbumheader__nickname\">Alice</a></body></html>");
        if (QueryValue(request, "page") != "1")
            return Reply::Text(NewPhotoPage("", "", true));
        return Reply::Text(NewPhotoPage(
            "<meta name=\"description\" content=\"夏天\">",
            NewPhoto("/alice/a1/x.jpg", "data-src=\"//photo.yupoo.com/alice/a1/x.jpg\"", "浪")
                + NewPhoto("/alice/a2/y.jpg", "data-src=\"//photo.yupoo.com/alice/a2/y.jpg\"", "沙"),
            true));
    });
    // Each picture body starts with FF D8 followed by its path, so each saved file can be matched
    // to its URL.
    for (const char *path : {"/alice/a1/x.jpg", "/alice/a2/y.jpg"})
        server->Route(kPictureHost, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(QStringLiteral("https://alice.x.yupoo.com/albums/55?uid=1"), kSite, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Marks album 0 as checked so StartDownload takes it.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    // Blocks until the download finishes, so the files can be read right after.
    engine->WaitForDownload();

    // The folder is the nickname and then the album name taken from the single-album page.
    const QString folder = saveDir.Path() + QStringLiteral("/Alice/海边/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("浪.jpg")), QByteArray("\xFF\xD8/alice/a1/x.jpg"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("沙.jpg")), QByteArray("\xFF\xD8/alice/a2/y.jpg"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("相册描述.txt")),
              QByteArray("\xFF\xFE") + Utf16Bytes(QStringLiteral("夏天")));
    // Two pictures saved and none failed, and the page's meta description is written next to them.
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    const auto pictures = server->RequestsTo("/alice/a1/x.jpg");
    ASSERT_EQ(pictures.size(), 1u);
    // Picture downloads send the album URL as Referer.
    EXPECT_EQ(pictures[0].Header("Referer"), "https://alice.x.yupoo.com/albums/55?uid=1");
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
