// Sina blog categories and articles against the fixture server: the
// requests sent, the albums and pictures read, paging, retries and stops.
#include "SinaBlog.h"
#include "Sina.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

// The fixture server routes by host and path together, so the blog pages and the category list
// service are told apart by host as well as by path.
constexpr char kBlogHost[] = "blog.sina.com.cn";
constexpr char kPhotoHost[] = "photo.blog.sina.com.cn";
constexpr char kCategoryListPath[] = "/services/ctg_list_ctg.php";

// A reply the fetch counts as failed: nothing in the body.
Reply Failed()
{
    // Used both as a fixed route and as the return of counting handlers, so a test can choose
    // exactly which tries of a page fail.
    return Reply::Text("");
}

// Helpers read back what the engine listed and what the fixture server was asked, in the order it
// happened.
class SinaBlogTest : public fixture::SiteTest {
protected:
    // Ready to list pictures of a site-4 album without a list fetch.
    int PhotoAlbum(int subType, const QString &name, const QString &url)
    {
        // Site 4 is the index every list fetch in this file passes for Sina; the returned index is
        // what ListPhotos and Album take, and a repeated name comes back suffixed, as in "无题 (1)".
        return AddListedAlbum(4, subType, name, url);
    }

    // Album names in list order, so one comparison checks both which albums were kept and their
    // order.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    // One entry per queued picture, in step with JobUrls and JobNames, so an empty string means
    // that picture is sent without an extra header.
    QStringList Headers() const { return engine->m_job.m_arrHeaders; }

    // Requests to other hosts are filtered out; the order of arrival is kept, so an extra or
    // repeated page fails the exact vector comparisons.
    std::vector<std::string> Paths(const std::string &host) const
    {
        std::vector<std::string> paths;
        for (const RecordedRequest &request : server->Requests())
            if (request.host == host)
                paths.push_back(request.path);
        return paths;
    }
};

// ---- Sina blog categories ---------------------------------------------

// A blog home page of the user 1234567890.
std::string BlogPage()
{
    // The title ends in "_新浪博客" and the tests expect the save folder "小王的博客\\", the part before
    // it; the link carries the uid 1234567890 that the category request must send.
    return "<html><head><title>小王的博客_新浪博客</title></head><body>"
           R"(<a href="http://blog.sina.com.cn/s/articlelist_1234567890_0_1.html">博文目录</a>)"
           "</body></html>";
}

// The escaped address of category n of the blog.
std::string CategoryUrl(int n)
{
    // Slashes are escaped as JSON writes them, and the listed album address is expected with them
    // unescaped.
    return R"(http:\/\/photo.blog.sina.com.cn\/category\/u\/1234567890\/s\/)" + std::to_string(n);
}

// Categories with a name in escapes, without a name, with a count that is
// no number, and cut short.
const std::string kCategories =
    R"({"code":"A00006","data":[{"category":"\u65c5\u884c","pic_cnt":"12","ctg_url":")" + CategoryUrl(1)
    + R"(","big_url":"http:\/\/s1.sinaimg.cn\/bmiddle\/cover1"},)"
    + R"({"category":"","pic_cnt":"3","ctg_url":")" + CategoryUrl(2) + R"("},)"
    + R"({"category":"Family","pic_cnt":"0x","ctg_url":")" + CategoryUrl(3)
    + R"(","big_url":"http:\/\/s1.sinaimg.cn\/bmiddle\/cover3"},)" + R"({"category":"broken"}]})";

// Expected: the category with an empty name and the entry cut short are dropped, and the count
// "0x" reads as 0 rather than failing the album.
TEST_F(SinaBlogTest, BlogAddressListsThePhotoCategoriesOfTheBlog)
{
    server->Route(kBlogHost, "/u/1234567890", Reply::Text(BlogPage()));
    server->Route(kPhotoHost, kCategoryListPath, Reply::Text(kCategories, "application/json"));

    // The trailing -1 is passed the same way by every list fetch in this file.
    FetchList(QStringLiteral("http://blog.sina.com.cn/u/1234567890"), 4, -1);

    ASSERT_EQ(Names(), QStringList({QStringLiteral("旅行"), QStringLiteral("Family")}));
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("http://photo.blog.sina.com.cn/category/u/1234567890/s/1"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("http://s1.sinaimg.cn/bmiddle/cover1"));
    EXPECT_EQ(Album(0).m_nPicCount, 12);
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("http://photo.blog.sina.com.cn/category/u/1234567890/s/3"));
    EXPECT_EQ(Album(1).m_nPicCount, 0);
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(SiteContext(*engine).Family<SinaBlogState>().m_strUid, QStringLiteral("1234567890"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("小王的博客\\"));
    EXPECT_TRUE(host.Messages().isEmpty());

    // Exactly one category list request, over plain http, with the format and uid in the query.
    const auto asked = server->RequestsTo(kCategoryListPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].tls);
    EXPECT_EQ(QueryValue(asked[0], "format"), "gsonv");
    EXPECT_EQ(QueryValue(asked[0], "uid"), "1234567890");
    EXPECT_EQ(asked[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(server->RequestsTo("/u/1234567890").at(0).Header("Accept-Encoding"), "gzip, deflate");
}

// The handler flips the state while the request is served, so the stop can only be seen after the
// reply; the first category is still added and the second is not.
TEST_F(SinaBlogTest, CategoryListStopsAfterTheAlbumWhenAskedTo)
{
    server->Route(kBlogHost, "/u/1234567890", Reply::Text(BlogPage()));
    server->Route(kPhotoHost, kCategoryListPath, [this](const RecordedRequest &) {
        engine->m_nListState = LIST_STOP;
        return Reply::Text(kCategories);
    });
    // The lister is called directly, not through FetchList, so the running state is set by hand;
    // the only change to stop then comes from the handler.
    engine->m_nListState = LIST_RUNNING;
    SiteContext site(*engine);
    ListSinaBlogAlbums(site, QStringLiteral("http://blog.sina.com.cn/u/1234567890"));
    EXPECT_EQ(Names(), QStringList({QStringLiteral("旅行")}));
}

// ---- Sina blog category pictures --------------------------------------

const QString kCategoryUrl = QStringLiteral("http://photo.blog.sina.com.cn/category/u/1234567890/s/1");
// Category pages are asked for as this path plus "/page1", "/page2" and so on.
constexpr char kCategoryPath[] = "/category/u/1234567890/s/1";

// The id becomes the picture's path segment and the title its file name.
struct Thumbnail {
    std::string id;
    std::string title;
};

// A category page with one thumbnail per picture; the link to the next page
// when more is set.
std::string CategoryPage(const std::vector<Thumbnail> &thumbnails, bool more)
{
    std::string page = "<html><body>";
    for (const Thumbnail &thumbnail : thumbnails)
        page += R"(<div class="pt_border"><a href="#"><img src="http://s1.sinaimg.cn/small/)" + thumbnail.id
                + R"(&amp;690" alt="" title=")" + thumbnail.title + R"(" /></a></div>)";
    // Paging follows the "下一页&gt;" link; a page without it is the last one asked.
    if (more)
        page += R"(<a href="http://photo.blog.sina.com.cn/next">下一页&gt;</a>)";
    return page + "</body></html>";
}

TEST_F(SinaBlogTest, BlogPicturesArePagedToThePageWithoutANextLink)
{
    // No list fetch runs here, so only the requests ListPhotos makes reach the server.
    const int album = PhotoAlbum(SINA_BLOG_CATEGORIES, QStringLiteral("旅行"), kCategoryUrl);
    const std::string base = kCategoryPath;
    server->Route(kPhotoHost, base + "/page1",
                  Reply::Text(CategoryPage({{"sea", "sea"}, {"hill", "hill"}}, true)));
    server->Route(kPhotoHost, base + "/page2", Reply::Text(CategoryPage({{"lake", "lake"}}, false)));

    ListPhotos(album);

    EXPECT_EQ(JobUrls(),
              QStringList({"http://s1.sinaimg.cn/orignal/sea&690", "http://s1.sinaimg.cn/orignal/hill&690",
                           "http://s1.sinaimg.cn/orignal/lake&690"}));
    EXPECT_EQ(JobNames(), QStringList({"sea.jpg", "hill.jpg", "lake.jpg"}));
    // Category pictures get no extra header, unlike article pictures, which carry the article as
    // Referer.
    EXPECT_EQ(Headers(), QStringList({"", "", ""}));
    // Page 2 has no next link, so no page 3 is asked.
    EXPECT_EQ(Paths(kPhotoHost), (std::vector<std::string>{base + "/page1", base + "/page2"}));
    for (const RecordedRequest &request : server->Requests()) {
        // Every page request sends its own address as Referer.
        EXPECT_EQ(request.Header("Referer"), "http://" + request.host + request.path);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
    // Two pages give one pause of 2000 ms between them.
    EXPECT_EQ(SleepCount(), 1); // after each page but the last
    EXPECT_EQ(SleptMs(), 2000);
}

TEST_F(SinaBlogTest, BlogPictureAddressesLoseOnlyEscapedAmpersands)
{
    const int album = PhotoAlbum(SINA_BLOG_CATEGORIES, QStringLiteral("旅行"), kCategoryUrl);
    // A double escape survives the page decoding once; an "amp" that is part
    // of the name stays.
    server->Route(
        kPhotoHost, std::string(kCategoryPath) + "/page1",
        Reply::Text(R"(<div class="pt_border"><img src="http://s1.sinaimg.cn/small/campus&amp;amp;690")"
                    R"( title="campus" />)"));
    // Both escape layers are removed, while the "amp" inside "campus" is left untouched.
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://s1.sinaimg.cn/orignal/campus&690"}));
}

TEST_F(SinaBlogTest, FailedBlogPageIsAskedAgainAfterAPauseUpToThreeTimes)
{
    const int album = PhotoAlbum(SINA_BLOG_CATEGORIES, QStringLiteral("旅行"), kCategoryUrl);
    const std::string page1 = std::string(kCategoryPath) + "/page1";
    const std::string page2 = std::string(kCategoryPath) + "/page2";
    // Atomic because the handler may run on the server's thread while the test thread waits in
    // ListPhotos.
    std::atomic<int> asked = 0;
    // Page 1 arrives at the third try; page 2 never does.
    server->Route(kPhotoHost, page1, [&asked](const RecordedRequest &) {
        // Tries 1 and 2 get the empty reply and try 3 gets the page, so page 1 is asked three
        // times.
        return ++asked < 3 ? Failed() : Reply::Text(CategoryPage({{"sea", "sea"}}, true));
    });
    // Page 2 never succeeds; the listing ends after its tries and keeps only page 1's picture.
    server->Route(kPhotoHost, page2, Failed());

    ListPhotos(album);

    EXPECT_EQ(JobUrls(), QStringList({"http://s1.sinaimg.cn/orignal/sea&690"}));
    EXPECT_EQ(server->RequestsTo(page1).size(), 3u);
    EXPECT_EQ(server->RequestsTo(page2).size(), 4u); // its three repeats count from 0 again
    // Each failed fetch also waits its own second before giving up.
    EXPECT_EQ(SleepCount(), 6 + 2 + 1 + 3);
    EXPECT_EQ(SleptMs(), 6 * 1000 + 2 * 4000 + 2000 + 3 * 4000);
}

// ---- Sina blog articles -----------------------------------------------

constexpr char kListPrefix[] = "/s/articlelist_1234567890_0_";

// The marker is the span's class text and ends with the '>' that closes the span; the attributes
// go inside the anchor.
std::string ArticleLink(const std::string &marker, const std::string &attributes, const std::string &text)
{
    return R"(<span )" + marker + R"(<a )" + attributes + ">" + text + "</a></span>";
}

TEST_F(SinaBlogTest, ArticleListIsReadPageByPageToTheLastPage)
{
    // The older list style marks each article span with this class.
    const std::string atc = R"(class="atc_title">)";
    server->Route(
        kBlogHost, std::string(kListPrefix) + "1.html",
        Reply::Text(
            "<title>小王的博客_新浪博客</title>"
            + ArticleLink(atc, R"(title="春游" href="http://blog.sina.com.cn/s/blog_a1.html")", "春游")
            + ArticleLink(atc, R"(href="http://blog.sina.com.cn/s/blog_a2.html")", "夏至")
            + ArticleLink(atc, R"(href="http://blog.sina.com.cn/s/blog_a3.html")", "")
            + R"(<a href="_2.html">下一页&gt;</a>)"));
    server->Route(
        kBlogHost, std::string(kListPrefix) + "2.html",
        Reply::Text(
            "<title>other_新浪博客</title>"
            + ArticleLink(atc, R"(title="秋叶" href="http://blog.sina.com.cn/s/blog_a4.html")", "x")));

    // The address asks for page 3, yet paging is expected to start from page 1.
    FetchList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234567890_0_3.html"), 4, -1);

    // The title attribute is preferred over the link text, so "x" on page 2 gives "秋叶". A link
    // with neither a title nor text (blog_a3) is dropped.
    ASSERT_EQ(Names(), QStringList({QStringLiteral("春游"), QStringLiteral("夏至"), QStringLiteral("秋叶")}));
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("http://blog.sina.com.cn/s/blog_a2.html"));
    EXPECT_EQ(Album(2).m_strUrl, QStringLiteral("http://blog.sina.com.cn/s/blog_a4.html"));
    // Article albums have no known picture count and are listed with -1.
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    // Sub type 1 marks an article list, where a category list gives 0.
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("小王的博客\\")); // from page 1 only
    EXPECT_EQ(Paths(kBlogHost), (std::vector<std::string>{std::string(kListPrefix) + "1.html",
                                                          std::string(kListPrefix) + "2.html"}));
    EXPECT_EQ(server->Requests().at(1).Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_TRUE(host.Messages().isEmpty());
}

// The style seen on page 1 is the one read on every later page, so page 2's older-style link is
// not listed.
TEST_F(SinaBlogTest, ArticleListInTheNewerStyleIsReadSoOnEveryPage)
{
    const std::string line = R"(class="SG_j_linedot1">)";
    server->Route(
        kBlogHost, std::string(kListPrefix) + "1.html",
        Reply::Text("<title>新版_新浪博客</title>"
                    + ArticleLink(line, R"(title="一" href="http://blog.sina.com.cn/s/blog_b1.html")", "一")
                    + R"(<a href="_2.html">下一页&gt;</a>)"));
    // Page 2 also shows an older-style link (a side box); it is no article
    // of this list.
    server->Route(
        kBlogHost, std::string(kListPrefix) + "2.html",
        Reply::Text(ArticleLink(line, R"(title="二" href="http://blog.sina.com.cn/s/blog_b2.html")", "二")
                    + ArticleLink(R"(class="atc_title">)",
                                  R"(title="推荐" href="http://blog.sina.com.cn/s/blog_x.html")", "推荐")));

    FetchList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234567890_0_1.html"), 4, -1);

    EXPECT_EQ(Names(), QStringList({QStringLiteral("一"), QStringLiteral("二")}));
}

TEST_F(SinaBlogTest, ArticleListStopsAfterTheAlbumWhenAskedTo)
{
    const std::string atc = R"(class="atc_title">)";
    // The page lists two articles and a next link; stopping while it is served keeps only the
    // first and asks for no second page.
    server->Route(kBlogHost, std::string(kListPrefix) + "1.html", [&, this](const RecordedRequest &) {
        engine->m_nListState = LIST_STOP;
        return Reply::Text(ArticleLink(atc, R"(title="a" href="u1")", "a")
                           + ArticleLink(atc, R"(title="b" href="u2")", "b")
                           + R"(<a href="_2.html">下一页&gt;</a>)");
    });
    engine->m_nListState = LIST_RUNNING;
    SiteContext site(*engine);
    // The address has no page part, and the first page asked is still _1.html.
    ListSinaArticleAlbums(site, QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234567890_0"));
    EXPECT_EQ(Names(), QStringList({"a"}));
    EXPECT_EQ(server->Requests().size(), 1u);
}

// ---- Sina blog article pictures ---------------------------------------

const QString kArticleUrl = QStringLiteral("http://blog.sina.com.cn/s/blog_a1.html");

// An article whose pictures link to their originals; after the share bar a
// link that belongs to the comments.
std::string LinkedArticle(const std::string &title)
{
    // The title sits in the titName heading and the pictures in the articalContent div. Each img
    // is wrapped in a showpic link whose url= parameter names the original.
    std::string page = "<html><h2 class=\"titName SG_txta\">" + title
                       + "</h2>"
                         R"(<div class="articalContent newfont_family">)";
    const std::string show = R"(<a href="http://photo.blog.sina.com.cn/showpic.html#blogid=a1)";
    for (const char *name : {"first", "second"})
        page += show + R"(&amp;url=http://s1.sinaimg.cn/orignal/)" + name
                + R"(" target="_blank"><img real_src ="http://s1.sinaimg.cn/mw690/)" + name
                + R"(lazy&amp;690" /></a>)";
    // The shareUp box comes after the content, and its url= link belongs to no picture.
    return page + R"(</div><div class="shareUp">)"
           + R"(<a href="x&amp;url=http://s1.sinaimg.cn/orignal/comment"></a></div>)";
}

TEST_F(SinaBlogTest, ArticleAddsOnlyItsFirstPictureAndTakesTheArticleTitle)
{
    const int album = PhotoAlbum(SINA_BLOG_ARTICLES, QStringLiteral("旧名"), kArticleUrl);
    server->Route(kBlogHost, "/s/blog_a1.html", Reply::Text(LinkedArticle("春游:西湖")));

    ListPhotos(album);

    // The comment link after the share bar is never read: it would make
    // the link count differ from the picture count.
    EXPECT_EQ(JobUrls(), QStringList({"http://s1.sinaimg.cn/orignal/first"}));
    EXPECT_EQ(JobNames(), QStringList({QStringLiteral("春游西湖.jpg")}));
    // Article pictures are sent with the article as Referer.
    EXPECT_EQ(Headers(), QStringList({"Referer:" + kArticleUrl}));
    EXPECT_EQ(Album(album).m_strName, QStringLiteral("春游西湖"));
    EXPECT_EQ(server->Requests().at(0).Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(SinaBlogTest, ArticleWithoutLinksForEveryPictureUsesTheirSourcesAndKeepsTheAlbumName)
{
    const int album = PhotoAlbum(SINA_BLOG_ARTICLES, QStringLiteral("夏至"), kArticleUrl);
    // Three pictures but one link: the link and picture counts differ, so sources are used, and
    // "bmiddle/one" becomes "orignal/one".
    server->Route(kBlogHost, "/s/blog_a1.html",
                  Reply::Text(R"(<div class="articalContent">)"
                              R"(<img real_src ="http://s1.sinaimg.cn/bmiddle/one" />)"
                              R"(<a href="y&amp;url=http://s1.sinaimg.cn/orignal/linked">)"
                              R"(<img real_src ="http://s1.sinaimg.cn/middle/two" /></a>)"
                              R"(<img real_src ="http://s1.sinaimg.cn/middle/three" /></div>)"));
    ListPhotos(album);
    EXPECT_EQ(JobUrls(), QStringList({"http://s1.sinaimg.cn/orignal/one"}));
    // The page has no titName heading, so the album keeps its name and the file takes it.
    EXPECT_EQ(JobNames(), QStringList({QStringLiteral("夏至.jpg")}));
    EXPECT_EQ(Album(album).m_strName, QStringLiteral("夏至"));
}

TEST_F(SinaBlogTest, ArticleThatShowsNoPictureOrFailsAddsNothing)
{
    const int album = PhotoAlbum(SINA_BLOG_ARTICLES, QStringLiteral("夏至"), kArticleUrl);
    // The content holds text only, so there is no picture to queue.
    server->Route(kBlogHost, "/s/blog_a1.html",
                  Reply::Text(R"(<h2 class="titName">夏至</h2><div class="articalContent">只有文字</div>)"));
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());

    // The same album is routed again to an empty reply, which must also queue nothing.
    server->Route(kBlogHost, "/s/blog_a1.html", Failed());
    ListPhotos(album);
    EXPECT_TRUE(JobUrls().isEmpty());
}

TEST_F(SinaBlogTest, ArticleTitleOfAnotherAlbumDoesNotMergeTheFolders)
{
    // The first album takes the plain name "无题", so the second is renamed on adding.
    PhotoAlbum(SINA_BLOG_ARTICLES, QStringLiteral("无题"),
               QStringLiteral("http://blog.sina.com.cn/s/blog_a0.html"));
    const int second = PhotoAlbum(SINA_BLOG_ARTICLES, QStringLiteral("无题"), kArticleUrl);
    ASSERT_EQ(Album(second).m_strName, QStringLiteral("无题 (1)"));
    server->Route(kBlogHost, "/s/blog_a1.html", Reply::Text(LinkedArticle("无题")));

    ListPhotos(second);

    // The title "无题" equals the first album's name, so the rename is kept and the two folders stay
    // apart; the file name still comes from the title.
    EXPECT_EQ(Album(second).m_strName, QStringLiteral("无题 (1)"));
    EXPECT_EQ(JobNames(), QStringList({QStringLiteral("无题.jpg")}));
}

// ---- a whole download --------------------------------------------------

TEST_F(SinaBlogTest, BlogCategoryDownloadsWithItsNameFile)
{
    server->Route(kBlogHost, "/u/1234567890", Reply::Text(BlogPage()));
    server->Route(kPhotoHost, kCategoryListPath,
                  Reply::Text(R"({"data":[{"category":"\u65c5\u884c","pic_cnt":"2","ctg_url":")"
                              + CategoryUrl(1) + R"("}]})"));
    server->Route(kPhotoHost, std::string(kCategoryPath) + "/page1",
                  Reply::Text(CategoryPage({{"p1", "海边"}, {"p2", "山/顶"}}, false)));
    for (const char *path : {"/orignal/p1&690", "/orignal/p2&690"})
        server->Route("s1.sinaimg.cn", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
    // Site 4 with OPT_NAME_FILE also writes a text file of the picture titles beside the pictures.
    engine->m_settings.m_rules[4].m_nOptions = OPT_NAME_FILE;

    FetchList(QStringLiteral("http://blog.sina.com.cn/u/1234567890"), 4, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Checks album 0 for the download.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // The folder is the save directory, then the blog name from the page title, then the category
    // name.
    const QString folder = saveDir.Path() + QStringLiteral("/小王的博客/旅行/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("海边.jpg")), QByteArray("\xFF\xD8/orignal/p1&690"));
    // The slash in "山/顶" is removed from the file name.
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("山顶.jpg")), QByteArray("\xFF\xD8/orignal/p2&690"));
    const QByteArray names = ReadFileBytes(folder + QStringLiteral("旅行.txt"));
    // The names file is UTF-16 with a byte order mark and CRLF lines, and it keeps the titles as
    // listed, slash included.
    EXPECT_EQ(names, QByteArray("\xFF\xFE") + Utf16Bytes(QStringLiteral("海边\r\n山/顶\r\n")));
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- a blog that repeats its last page ------------------------------------

// A blog that answers every page of a list with the same page, the link to
// the next one included: the list ends after the second request, with what
// that page lists once.
TEST_F(SinaBlogTest, EveryPagedListEndsOnARepeatedPage)
{
    // All eight pages are served, so stopping after two shows that the repeat ends the list, not a
    // missing page.
    constexpr int kPagesServed = 8;
    struct Case {
        const char *name;
        const char *host;
        std::function<std::string(int)> path; // of page n
        std::string page;
        std::function<QStringList()> list; // album or picture addresses listed
        QStringList listed;
    };
    const std::string atc = R"(class="atc_title">)";
    const std::vector<Case> cases = {
        {"category pictures",
         kPhotoHost,
         [](int n) { return std::string(kCategoryPath) + "/page" + std::to_string(n); },
         CategoryPage({{"sea", "sea"}, {"hill", "hill"}}, true),
         [this] {
             // The album is added inside the lambda so that it follows the Clear of each run and
             // is listed fresh.
             ListPhotos(PhotoAlbum(SINA_BLOG_CATEGORIES, QStringLiteral("旅行"), kCategoryUrl));
             return JobUrls();
         },
         {"http://s1.sinaimg.cn/orignal/sea&690", "http://s1.sinaimg.cn/orignal/hill&690"}},
        {"article list",
         kBlogHost,
         [](int n) { return std::string(kListPrefix) + std::to_string(n) + ".html"; },
         "<title>小王的博客_新浪博客</title>"
             + ArticleLink(atc, R"(title="春游" href="http://blog.sina.com.cn/s/blog_a1.html")", "春游")
             + ArticleLink(atc, R"(title="夏至" href="http://blog.sina.com.cn/s/blog_a2.html")", "夏至")
             + R"(<a href="_2.html">下一页&gt;</a>)",
         [this] {
             FetchList(QStringLiteral("http://blog.sina.com.cn/s/articlelist_1234567890_0_1.html"), 4, -1);
             QStringList urls;
             for (int i = 0; i < AlbumCount(); ++i)
                 urls.append(Album(i).m_strUrl);
             return urls;
         },
         {"http://blog.sina.com.cn/s/blog_a1.html", "http://blog.sina.com.cn/s/blog_a2.html"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and albums are cleared so each case counts only its own.
        server->ClearRequests();
        engine->m_pAlbums->Clear();
        // Every page number gets the same page, next link included.
        for (int n = 1; n <= kPagesServed; ++n)
            server->Route(c.host, c.path(n), Reply::Text(c.page));
        EXPECT_EQ(c.list(), c.listed);
        // The second request returns the page already seen, which ends the list, and its entries
        // are not added twice.
        EXPECT_EQ(Paths(c.host), (std::vector<std::string>{c.path(1), c.path(2)}));
    }
}

} // namespace
