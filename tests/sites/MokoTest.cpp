// Moko posts against the fixture server: the list fetch's cuts of the
// input, the user page's post lists in either layout (UTF-8), the posts'
// pictures (GBK), and failures.
#include "PagedAlbumsTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {
namespace {

// Runs the Moko list fetch and picture listing through the test server, using the shared
// PagedAlbumsTest checks. The builders below make the pages those tests serve. One is a user page
// whose logo title gives the owner and whose list box links the post lists. The others are
// post-list pages in two item layouts, with an optional next-page link. Tests route list pages as
// UTF-8 and post pages as GBK, call FetchList or ListPhotos, then check the albums, the save
// folder and the addresses in Targets() in the order they were asked.
constexpr char kMokoHost[] = "www.moko.cc";
// The site number passed to FetchList and to the shared checks.
constexpr int kMoko = 12;

// A next-page link to 2.html. A list page that carries it makes the fetch go on to the following
// page; a page without it ends that list.
const QString kMokoNext = QStringLiteral("<a href=\"2.html\" class=\"b bC\">&gt;</a>");

// The "show" layout puts the count first, in the mC span, then the post's title and link. The
// cover is in src2 rather than src.
QString MokoShowItem(const QString &count, const QString &name, const QString &href, const QString &cover)
{
    return QStringLiteral(
               "<li class=\"show\"><span class=\"mC\">%1</span><a title=\"%2\" href=\"%3\">"
               "<img src2=\"%4\" /></a></li>")
        .arg(count, name, href, cover);
}

// Here the count follows everything else.
QString MokoTwItem(const QString &href, const QString &name, const QString &cover, const QString &count)
{
    return QStringLiteral("<li class=\"twShow\"><a href=\"%1\" title=\"%2\"><img src2=\"%3\" />(%4)</a></li>")
        .arg(href, name, cover, count);
}

// Title and pager may be empty QStrings; they leave the title tag empty or add nothing after the
// list.
QString MokoListPage(const QString &title, const QString &items, const QString &pager)
{
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><ul>") + items
           + QStringLiteral("</ul>") + pager + QStringLiteral("</body></html>");
}

// The logo title's text before "'s" names the owner. Only the links in the mwC box are followed;
// the nav link and the sBox link are there to prove they are not.
QString MokoUserPage()
{
    return QStringLiteral(
        "<html><body><div class=\"imgUserLogo\"><img title=\"爱丽丝's logo\" src=\"/logo.jpg\"/></div>"
        "<div class=\"nav\"><a href=\"/post/alice/new/1.html\">最新</a></div>"
        "<div class=\"mwC\"><a href=\"/post/alice/category/11/1.html\">旅行</a>"
        "<a href=\"/post/alice/category/22/1.html\">人像</a>"
        "<a href=\"/post/alice/category/11/2.html\">旅行</a></div>"
        "<div class=\"sBox\"><a href=\"/post/alice/category/99/1.html\">推荐</a></div></body></html>");
}

using MokoTest = PagedAlbumsTest;

// Input with no web address gets the dispatcher's shared message, not a Moko one.
TEST_F(MokoTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    ExpectDispatcherMessage(kMoko);
}

TEST_F(MokoTest, InputsAreCutToThePostList)
{
    // Each case gives an input and the first page address it must be cut to, without its scheme. A
    // user address becomes post/<user>/list.html, and a new/ page number is reset to 1.
    ExpectInputsCut(kMoko,
                    {
                        {"https://www.moko.cc/alice/", "www.moko.cc/post/alice/list.html", -1},
                        {"http://www.moko.cc/erin", "www.moko.cc/post/erin/list.html", -1},
                        // A post list is read as it is.
                        {"https://www.moko.cc/post/frank/list.html", "www.moko.cc/post/frank/list.html", -1},
                        {"https://www.moko.cc/post/gina/new/3.html", "www.moko.cc/post/gina/new/1.html", -1},
                    });
    // The site has no message of its own for an empty list.
    EXPECT_TRUE(host.Messages().isEmpty());
    ExpectPageRequests();
}

TEST_F(MokoTest, MokoUserPageGivesThePostListsInEitherLayout)
{
    // Served at list.html, the page every user address is cut to.
    server->Route(kMokoHost, "/post/alice/list.html", Utf8(MokoUserPage()));
    // The "show" layout, two pages.
    server->Route(kMokoHost, "/post/alice/category/11/1.html",
                  Utf8(MokoListPage(QStringLiteral("别人's posts"),
                                    MokoShowItem(QStringLiteral("12"), QStringLiteral("海边"),
                                                 QStringLiteral("/post/alice/1001.html"),
                                                 QStringLiteral("https://img.moko.cc/c1.jpg"))
                                        + MokoShowItem(QStringLiteral("3"), QStringLiteral("森林"),
                                                       QStringLiteral("/post/alice/1002.html"),
                                                       QStringLiteral("https://img.moko.cc/c2.jpg")),
                                    kMokoNext)));
    // Asked only once, although both the mwC box and page 1's next link point to it.
    server->Route(kMokoHost, "/post/alice/category/11/2.html",
                  Utf8(MokoListPage(QString(),
                                    MokoShowItem(QStringLiteral("8"), QStringLiteral("雪山"),
                                                 QStringLiteral("/post/alice/1003.html"),
                                                 QStringLiteral("https://img.moko.cc/c3.jpg")),
                                    QString())));
    // The other layout, one page.
    server->Route(
        kMokoHost, "/post/alice/category/22/1.html",
        Utf8(MokoListPage(QString(),
                          MokoTwItem(QStringLiteral("/post/alice/2001.html"), QStringLiteral("街头"),
                                     QStringLiteral("https://img.moko.cc/c4.jpg"), QStringLiteral("7")),
                          QString())));

    FetchList(QStringLiteral("https://www.moko.cc/alice/"), kMoko, -1);

    // Albums come in the order their lists are read: category 11's two pages, then category 22.
    // The count is found wherever each layout puts it.
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"海边", "/post/alice/1001.html", "https://img.moko.cc/c1.jpg", 12},
        {"森林", "/post/alice/1002.html", "https://img.moko.cc/c2.jpg", 3},
        {"雪山", "/post/alice/1003.html", "https://img.moko.cc/c3.jpg", 8},
        {"街头", "/post/alice/2001.html", "https://img.moko.cc/c4.jpg", 7},
    }));
    // The owner from the user page; the list page's title does not replace it.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("爱丽丝\\"));
    EXPECT_EQ(engine->m_nSubType, -1);
    // Each post list once; links outside the list box are not followed.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"www.moko.cc/post/alice/list.html",
                                                   "www.moko.cc/post/alice/category/11/1.html",
                                                   "www.moko.cc/post/alice/category/11/2.html",
                                                   "www.moko.cc/post/alice/category/22/1.html"}));
    ExpectPageRequests();
}

TEST_F(MokoTest, MokoCategoryAddressIsTheOnlyPostList)
{
    server->Route(
        kMokoHost, "/post/alice/category/11/1.html",
        Utf8(MokoListPage(QStringLiteral("爱丽丝's 旅行"),
                          MokoTwItem(QStringLiteral("/post/alice/2001.html"), QStringLiteral("街头"),
                                     QStringLiteral("https://img.moko.cc/c4.jpg"), QStringLiteral("7")),
                          QString())));

    // A category address at page 5 is cut back to page 1, and no user page is asked.
    FetchList(QStringLiteral("https://www.moko.cc/post/alice/category/11/5.html"), kMoko, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("街头"));
    EXPECT_EQ(Album(0).m_nPicCount, 7);
    // Without a user page the owner comes from the list page's title.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("爱丽丝\\"));
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.moko.cc/post/alice/category/11/1.html"});
}

TEST_F(MokoTest, MokoPicturesAreNamedAfterTheirPost)
{
    server->Route(kMokoHost, "/post/alice/category/11/1.html",
                  Utf8(MokoListPage(QStringLiteral("爱丽丝's"),
                                    MokoShowItem(QStringLiteral("2"), QStringLiteral("海边"),
                                                 QStringLiteral("/post/alice/1001.html"),
                                                 QStringLiteral("https://img.moko.cc/c1.jpg")),
                                    QString())));
    // This fetch makes the album whose post page is routed below.
    FetchList(QStringLiteral("https://www.moko.cc/post/alice/category/11/1.html"), kMoko, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Post pages come GBK-encoded while list pages are UTF-8. Each picBox image's src2 is one
    // picture.
    server->Route(
        kMokoHost, "/post/alice/1001.html",
        Gbk(QStringLiteral(
            "<html><title>海边</title><div class=\"picBox\"><img src2=\"https://img.moko.cc/p1.jpg\" />"
            "</div><div class=\"picBox\"><img src2=\"https://img.moko.cc/p2.jpg\" /></div></html>")));
    // Clears the list fetch's requests, so Targets holds only what the picture listing asked.
    server->ClearRequests();

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://img.moko.cc/p1.jpg", "https://img.moko.cc/p2.jpg"}));
    ASSERT_EQ(JobNames().size(), 2);
    EXPECT_EQ(JobNames()[0], QStringLiteral("海边.jpg"));
    // The second name must differ from the first and still start with the post's name; its exact
    // form is not fixed here.
    EXPECT_TRUE(JobNames()[1].startsWith(QStringLiteral("海边"))) << JobNames()[1].toStdString();
    EXPECT_NE(JobNames()[1], JobNames()[0]);
    // No picture job carries an extra header.
    EXPECT_EQ(JobHeaders(), QStringList(2, QString()));
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.moko.cc/post/alice/1001.html"});
    ExpectPageRequests();
}

TEST_F(MokoTest, RepeatedPageEndsThePostList)
{
    const QString posts = MokoListPage(QStringLiteral("爱丽丝's"),
                                       MokoShowItem(QStringLiteral("2"), QStringLiteral("海边"),
                                                    QStringLiteral("/post/alice/1001.html"),
                                                    QStringLiteral("https://img.moko.cc/c1.jpg"))
                                           + MokoShowItem(QStringLiteral("3"), QStringLiteral("森林"),
                                                          QStringLiteral("/post/alice/1002.html"),
                                                          QStringLiteral("https://img.moko.cc/c2.jpg")),
                                       kMokoNext);
    // Every .html page under category 11 gets the same reply, each with a next link. The list must
    // stop once a page repeats and keep each post only once.
    ExpectRepeatsEndTheLists({
        {"post list",
         kMokoHost,
         "/post/alice/category/11/",
         ".html",
         Utf8(posts),
         [this] {
             FetchList(QStringLiteral("https://www.moko.cc/post/alice/category/11/1.html"), kMoko, -1);
             return AlbumNames();
         },
         {"海边", "森林"}},
    });
}

TEST_F(MokoTest, FailedOrEmptyPagesEndTheListingQuietly)
{
    // A missing user page, and a list page with no items but a next link, each end the fetch with
    // no albums and no message.
    ExpectListsEndQuietly(kMoko,
                          {
                              {"https://www.moko.cc/alice", kMokoHost, "/post/alice/list.html", NotFound()},
                              {"https://www.moko.cc/post/alice/new/1.html", kMokoHost,
                               "/post/alice/new/1.html", Utf8(MokoListPage(QString(), QString(), kMokoNext))},
                          });
}

} // namespace
} // namespace fixture
