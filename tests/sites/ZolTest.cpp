// ZOL user albums against the fixture server: the list fetch's cuts of the
// input, the album list and albums in GBK to the last page with full-size
// pictures, the requests they send, failures, stops and a whole download.
#include "Zol.h"
#include "PagedAlbumsTest.h"
#include "SiteContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {
namespace {

constexpr char kZolHost[] = "my.zol.com.cn";
constexpr char kZolImageHost[] = "i1.zol-img.com.cn";
// Site number passed to the fetch and test helpers in this file.
constexpr int kZol = 9;

// An active next-page link; the listing goes on to the following page only while it is present.
const QString kZolNext = QStringLiteral("<a href=\"#\" class=\"nor\">下一页</a>");
// A disabled next-page marker, which ends the listing on that page.
const QString kZolNoNext = QStringLiteral("<span class=\"dis\">下一页</span>");

// The count is written as "<count>张"; the tests expect a leading space, as in " 3", to still read
// as 3.
QString ZolAlbumItem(int n, const QString &href, const QString &cover, const QString &name,
                     const QString &count)
{
    return QStringLiteral(
               "<li id=\"pic_%1\"><a href=\"%2\"><img src=\"%3\" title=\"%4\" /></a>"
               "<span class=\"K_11\">%5张</span></li>")
        .arg(QString::number(n), href, cover, name, count);
}

// The title on the link names the picture, and the img src is the thumbnail that the listing turns
// into a full-size address.
QString ZolPhotoItem(int n, const QString &title, const QString &thumbnail)
{
    return QStringLiteral(
               "<li id=\"pic_%1\"><a href=\"/p/%1.html\" title=\"%2\">"
               "<img src=\"%3\" /></a></li>")
        .arg(QString::number(n), title, thumbnail);
}

// The title gives the owner shown in the save folder: 张三 here.
QString ZolPage(const QString &items, const QString &pager)
{
    return QStringLiteral("<html><head><title>张三的全部相册_ZOL</title></head><body><ul>") + items
           + QStringLiteral("</ul><div class=\"page\">") + pager + QStringLiteral("</div></body></html>");
}

class ZolTest : public PagedAlbumsTest {
protected:
    // Page 2 has no next link, so album_3 must never be requested. It is routed with page 1 so
    // that an extra request would succeed and show up in the targets and page requests.
    void RouteZolAlbums()
    {
        const QString page1 =
            ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"),
                                 QStringLiteral("https://i1.zol-img.com.cn/t_s160x120/c1.jpg"),
                                 QStringLiteral("春游"), QStringLiteral("12"))
                        + ZolAlbumItem(2, QStringLiteral("/alice/p8_1.html"),
                                       QStringLiteral("https://i1.zol-img.com.cn/c2.jpg"),
                                       QStringLiteral("秋色"), QStringLiteral(" 3")),
                    kZolNext);
        const QString page2 = ZolPage(ZolAlbumItem(3, QStringLiteral("/alice/p9_1.html"),
                                                   QStringLiteral("https://i1.zol-img.com.cn/c3.jpg"),
                                                   QStringLiteral("冬雪"), QStringLiteral("0")),
                                      kZolNoNext);
        server->Route(kZolHost, "/alice/album_1.html", Gbk(page1));
        server->Route(kZolHost, "/alice/album_2.html", Gbk(page2));
        // Behind the last page: never asked for.
        server->Route(kZolHost, "/alice/album_3.html", Gbk(page1));
    }
};

TEST_F(ZolTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    ExpectDispatcherMessage(kZol);
}

TEST_F(ZolTest, InputsAreCutToTheUser)
{
    // Both a bare user address and any album page of that user are cut to the user's first
    // album-list page, album_1.html.
    ExpectInputsCut(kZol, {
                              {"http://my.zol.com.cn/alice/", "my.zol.com.cn/alice/album_1.html", 0},
                              {"https://my.zol.com.cn/bob/album_4.html", "my.zol.com.cn/bob/album_1.html", 0},
                          });
    // The site has no message of its own for an empty list.
    EXPECT_TRUE(host.Messages().isEmpty());
    ExpectPageRequests();
}

TEST_F(ZolTest, ZolAlbumsAreReadToTheLastPage)
{
    RouteZolAlbums();
    // The -1 passed here and throughout the file is an argument to FetchList whose meaning is not
    // shown.
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);

    // Album hrefs like "/alice/p7_1.html" are expected as "/alice/p7_", the page number and
    // ".html" dropped so later pages can be appended.
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"春游", "/alice/p7_", "https://i1.zol-img.com.cn/t_s160x120/c1.jpg", 12},
        {"秋色", "/alice/p8_", "https://i1.zol-img.com.cn/c2.jpg", 3},
        {"冬雪", "/alice/p9_", "https://i1.zol-img.com.cn/c3.jpg", 0},
    }));
    for (int i = 0; i < AlbumCount(); ++i)
        EXPECT_TRUE(Album(i).m_strCreateTime.isEmpty()) << i;
    // The owner from the title of the GBK page.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("张三\\"));
    // The user part of the address is kept in the ZOL state, while the save folder comes from the
    // page title instead.
    EXPECT_EQ(SiteContext(*engine).Family<ZolState>().m_strUser, QStringLiteral("alice"));
    EXPECT_EQ(engine->m_nSubType, 0);
    // Only the two real pages are fetched; album_3 behind the disabled link is not.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"my.zol.com.cn/alice/album_1.html",
                                                   "my.zol.com.cn/alice/album_2.html"}));
    ExpectPageRequests();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(ZolTest, ZolPhotosAreFullSizeToTheLastPage)
{
    RouteZolAlbums();
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    const QString page1 = ZolPage(
        // The size folder goes, wherever it stands.
        ZolPhotoItem(1, QStringLiteral("浪花"),
                     QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/M00/a.jpg"))
            + ZolPhotoItem(2, QStringLiteral("沙滩"),
                           QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/t_s120x90/b.jpg"))
            // No size folder: the file name loses its size suffix.
            + ZolPhotoItem(3, QStringLiteral("海鸥"),
                           QStringLiteral("https://img.zol.com.cn/u/7/gull_120x90.jpg"))
            + QStringLiteral("<li id=\"pic_4\"><a title=\"无图\"></a></li>"),
        kZolNext);
    const QString page2 =
        ZolPage(ZolPhotoItem(5, QStringLiteral("落日"), QStringLiteral("https://img.zol.com.cn/u/7/sun.jpg")),
                kZolNoNext);
    server->Route(kZolHost, "/alice/p7_1.html", Gbk(page1));
    server->Route(kZolHost, "/alice/p7_2.html", Gbk(page2));
    // Routed only so that a fetch past the last page would be visible.
    server->Route(kZolHost, "/alice/p7_3.html", Gbk(page1));
    server->ClearRequests();

    ListPhotos(0);

    EXPECT_EQ(JobUrls(),
              QStringList({"https://i1.zol-img.com.cn/g1/M00/a.jpg", "https://i1.zol-img.com.cn/g1/b.jpg",
                           "https://img.zol.com.cn/u/7/gull.jpg", "https://img.zol.com.cn/u/7/sun.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"浪花.jpg", "沙滩.jpg", "海鸥.jpg", "落日.jpg"}));
    // No picture job carries extra headers.
    EXPECT_EQ(JobHeaders(), QStringList(4, QString()));
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"my.zol.com.cn/alice/p7_1.html", "my.zol.com.cn/alice/p7_2.html"}));
    ExpectPageRequests();
}

TEST_F(ZolTest, FailedOrEmptyPagesEndTheListingQuietly)
{
    ExpectListsEndQuietly(
        kZol, {
                  {"http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html", NotFound()},
                  {"http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html", Reply::Text("")},
                  // A next-page link on a page without albums does not lead further.
                  {"http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html",
                   Gbk(ZolPage(QString(), kZolNext))},
              });

    // Photo pages: an empty or failed page lists nothing.
    server->Route(kZolHost, "/alice/album_1.html",
                  Gbk(ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                           QStringLiteral("春游"), QStringLiteral("1")),
                              kZolNoNext)));
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Each reply replaces the route for the album's first photo page; exactly one request is sent
    // and no job is made.
    for (Reply reply : {NotFound(), Reply::Text("")}) {
        server->ClearRequests();
        server->Route(kZolHost, "/alice/p7_1.html", reply);
        ListPhotos(0);
        EXPECT_EQ(engine->m_job.Count(), 0);
        EXPECT_EQ(server->Requests().size(), 1u);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(ZolTest, RepeatedPageEndsTheAlbumListAndTheAlbum)
{
    const QString albums = ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                                QStringLiteral("一"), QStringLiteral("1"))
                                       + ZolAlbumItem(2, QStringLiteral("/alice/p8_1.html"), QString(),
                                                      QStringLiteral("二"), QStringLiteral("1")),
                                   kZolNext);
    const QString photos = ZolPage(
        ZolPhotoItem(1, QStringLiteral("浪花"), QStringLiteral("https://i1.zol-img.com.cn/g1/a.jpg"))
            + ZolPhotoItem(2, QStringLiteral("沙滩"), QStringLiteral("https://i1.zol-img.com.cn/g1/b.jpg")),
        kZolNext);
    // Each entry serves the same page, next link included, for every page number behind its
    // prefix. The lists are expected to hold each item once, so the listing stops as soon as a
    // page repeats.
    ExpectRepeatsEndTheLists({
        {"albums",
         kZolHost,
         "/alice/album_",
         ".html",
         Gbk(albums),
         [this] {
             FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
             return AlbumNames();
         },
         {"一", "二"}},
        // The pictures of the first album listed above.
        {"pictures",
         kZolHost,
         "/alice/p7_",
         ".html",
         Gbk(photos),
         [this] {
             ListPhotos(0);
             return JobUrls();
         },
         {"https://i1.zol-img.com.cn/g1/a.jpg", "https://i1.zol-img.com.cn/g1/b.jpg"}},
    });
}

TEST_F(ZolTest, StopRequestEndsTheAlbumListAfterTheCurrentAlbum)
{
    const QString albums = ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                                QStringLiteral("一"), QStringLiteral("1"))
                                       + ZolAlbumItem(2, QStringLiteral("/alice/p8_1.html"), QString(),
                                                      QStringLiteral("二"), QStringLiteral("1")),
                                   kZolNext);
    // The handler runs on a server connection thread while FetchList waits for the reply, and asks
    // for the stop in the middle of the first page.
    server->Route(kZolHost, "/alice/album_1.html", [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Gbk(albums);
    });
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    // The page holds two albums, yet only the first is kept, and page 2 is never requested.
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(ZolTest, DownloadsAZolAlbumEndToEnd)
{
    server->Route(kZolHost, "/alice/album_1.html",
                  Gbk(ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                           QStringLiteral("春游"), QStringLiteral("2")),
                              kZolNoNext)));
    // The first picture loses its t_s120x90 folder and the second its _s suffix; the image routes
    // below only answer at the full-size paths.
    server->Route(kZolHost, "/alice/p7_1.html",
                  Gbk(ZolPage(ZolPhotoItem(1, QStringLiteral("浪花"),
                                           QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/a.jpg"))
                                  + ZolPhotoItem(2, QStringLiteral("沙滩"),
                                                 QStringLiteral("https://i1.zol-img.com.cn/g1/b_s.jpg")),
                              kZolNoNext)));
    for (const char *path : {"/g1/a.jpg", "/g1/b.jpg"})
        server->Route(kZolImageHost, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Checks the first album for download.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Pictures are saved under owner and album name, each file named after its title.
    const QString folder = saveDir.Path() + QStringLiteral("/张三/春游/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("浪花.jpg")), QByteArray("\xFF\xD8/g1/a.jpg"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("沙滩.jpg")), QByteArray("\xFF\xD8/g1/b.jpg"));
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
} // namespace fixture
