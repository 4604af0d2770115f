// Douban albums and film photos against the loopback server that answers
// for the site's real hosts: the album or film page as one album, its
// pictures page after page by the next link with their pauses, the names
// and the requests as sent.
#include "Douban.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {
namespace {

// The site number that FetchList takes for Douban.
constexpr int kSiteDouban = 10;

constexpr char kDoubanHost[] = "www.douban.com";
constexpr char kDoubanFilmHost[] = "movie.douban.com";

// The host event expected once an album list has been fetched.
const QString kSelectAll = QStringLiteral("select all");

using DoubanTest = SiteTest;

// A picture block as an album page lists it. It holds a link to the photo page, whose id later
// forms the job's Referer, an optional title attribute, the thumbnail, and a caption of 图 plus the
// id.
std::string DoubanPhoto(const std::string &id, const std::string &title, const std::string &src)
{
    std::string titled = title.empty() ? "" : " title=\"" + title + "\"";
    return "<div class=\"photo_wrap\">\n<a href=\"https://www.douban.com/photos/photo/" + id
           + "/\" class=\"photolst_photo\"" + titled + ">\n<img width=\"201\" src=\"" + src
           + "\" />\n</a>\n<div class=\"name\">图" + id + "</div>\n</div>\n";
}

// An empty address gives a next span with no link, which marks the last page. Otherwise the
// address appears both as link rel=next and in an anchor.
std::string NextSpan(const std::string &href)
{
    if (href.empty())
        return "<div class=\"paginator\"><span class=\"next\">后页&gt;</span></div>";
    return "<div class=\"paginator\"><span class=\"thispage\">1</span><span class=\"next\"><link rel=\"next\" href=\""
           + href + "\"/><a href=\"" + href + "\">后页&gt;</a></span></div>";
}

// The photitle line holds two counts. Only the bracketed 共35张 is expected as the album's count,
// not 共0张, nor the 共9张 of the info line.
std::string AlbumPage(const std::string &title, const std::string &photos, const std::string &next)
{
    return "<html><head><title>" + title + "</title></head><body><div class=\"info\">共9张热门</div>"
           "<div class=\"wr\"><span class=\"pl photitle\">2019-01-01创建 共0张照片 <a>(共35张)</a></span></div>"
           + photos + next + "</body></html>";
}

TEST_F(DoubanTest, DoubanAlbumListsItsPagesFollowingTheNextLink)
{
    // The title is padded with newlines and spaces. Trimmed and split at 的相册-, it gives the save
    // folder 小明 and the album name 春天.
    const std::string first =
        AlbumPage("\n    小明的相册-春天\n",
                  DoubanPhoto("1", "樱花", "https://img1.doubanio.com/view/photo/lthumb/public/p1.webp")
                      + DoubanPhoto("2", "", "https://img1.doubanio.com/view/photo/m/public/p2.jpg"),
                  NextSpan("https://www.douban.com/photos/album/123/?m_start=18"));
    // Only the m_start=18 query gets the second and last page. Any other request gets the first
    // page gzip-compressed, which the fetch must inflate.
    server->Route(kDoubanHost, "/photos/album/123/", [first](const RecordedRequest &request) {
        if (request.query == "m_start=18")
            return Reply::Text(AlbumPage(
                "小明的相册-春天",
                DoubanPhoto("3", "桃花", "https://img1.doubanio.com/view/photo/lthumb/public/p3.jpg"),
                NextSpan("")));
        Reply reply = Reply::Text(first);
        reply.gzip = true;
        return reply;
    });

    // The input's query is dropped and a slash is added: both the album URL and the single request
    // use /photos/album/123/.
    FetchList(QStringLiteral("https://www.douban.com/photos/album/123?start=0&type=1"), kSiteDouban, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"春天", "https://www.douban.com/photos/album/123/", "", 35}}));
    // An album page gives subtype 1.
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "小明\\");
    // The page as decoded, entities included.
    EXPECT_EQ(SiteContext(*engine).Family<DoubanState>().m_strFirstPage,
              QString::fromStdString(first).replace("&gt;", ">"));
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].target, "/photos/album/123/");
    // The first request uses the album address itself as its Referer.
    EXPECT_EQ(server->Requests()[0].Header("Referer"), "https://www.douban.com/photos/album/123/");
    EXPECT_EQ(server->Requests()[0].Header("Accept-Encoding"), "gzip, deflate");

    server->ClearRequests();
    // ListPhotos reuses the first page kept by the list fetch, so only later pages are requested.
    ListPhotos(0);

    // lthumb becomes large and m becomes raw, and .webp is turned into .jpg.
    EXPECT_EQ(JobUrls(), QStringList({"https://img1.doubanio.com/view/photo/large/public/p1.jpg",
                                      "https://img1.doubanio.com/view/photo/raw/public/p2.jpg",
                                      "https://img1.doubanio.com/view/photo/large/public/p3.jpg"}));
    // The second picture has no title: it is named by its caption.
    EXPECT_EQ(JobNames(), QStringList({"樱花.jpg", "图2.jpg", "桃花.jpg"}));
    // Each job refers to its own photo page, built from the picture's id.
    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"Referer: https://www.douban.com/photos/photo/1/",
                                                       "Referer: https://www.douban.com/photos/photo/2/",
                                                       "Referer: https://www.douban.com/photos/photo/3/"}));
    // The first page came from the list fetch; the last page has no link.
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/photos/album/123/?m_start=18");
    EXPECT_EQ(requests[0].Header("Referer"), "https://www.douban.com/photos/album/123/");
    // No pause after the last page.
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
}

// A film photo block: a link, a .webp thumbnail under m, and a caption of 剧照 plus the id, without
// the photo_wrap marker that album pages use.
std::string FilmCover(const std::string &id)
{
    return "<li><div class=\"cover\">\n<a href=\"https://movie.douban.com/photos/photo/" + id
           + "/\">\n<img src=\"https://img9.doubanio.com/view/photo/m/public/p" + id
           + ".webp\" />\n</a>\n</div>\n<div class=\"name\">剧照" + id + "</div></li>";
}

TEST_F(DoubanTest, DoubanFilmPhotosAreSplitAtCoversOnEveryPage)
{
    // Two count spans appear; 120, from the second, is the expected count, not the 0 of the first.
    const std::string first =
        "<html><head><title>流浪地球 剧照</title></head><body><span class=\"count\">(共0张)</span>"
        "<span class=\"count\">(共120张)</span><ul>"
        + FilmCover("1") + FilmCover("2") + "</ul>"
        + NextSpan("https://movie.douban.com/subject/42/photos?type=S&start=30") + "</body></html>";
    // Later pages keep the first page's marker even when the other one shows up.
    const std::string second = "<html><body><div class=\"photo_wrap\">广告</div><ul>" + FilmCover("3")
                               + FilmCover("4") + "</ul>" + NextSpan("") + "</body></html>";
    // The first page's path has a trailing slash and the next link's path does not, so the two
    // routes tell the pages apart.
    server->Route(kDoubanFilmHost, "/subject/42/photos/", Reply::Text(first));
    server->Route(kDoubanFilmHost, "/subject/42/photos", Reply::Text(second));

    // The film photos address gives subtype 2 and the fixed save folder 豆瓣电影.
    FetchList(QStringLiteral("https://movie.douban.com/subject/42/photos?type=S"), kSiteDouban, -1);

    ASSERT_NO_FATAL_FAILURE(
        ExpectAlbums({{"流浪地球 剧照", "https://movie.douban.com/subject/42/photos/", "", 120}}));
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(engine->m_strSaveSubDir, "豆瓣电影\\");

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://img9.doubanio.com/view/photo/raw/public/p1.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p2.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p3.jpg",
                                      "https://img9.doubanio.com/view/photo/raw/public/p4.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"剧照1.jpg", "剧照2.jpg", "剧照3.jpg", "剧照4.jpg"}));
    // Only the next-link page is requested while listing, with the link's query kept as it is.
    ASSERT_EQ(server->RequestsTo("/subject/42/photos").size(), 1u);
    EXPECT_EQ(server->RequestsTo("/subject/42/photos")[0].query, "type=S&start=30");
}

// A site that answers every page with the album's first page: the listing
// ends at the repeat, with the page's pictures once.
TEST_F(DoubanTest, RepeatedPageEndsThePictures)
{
    const std::string page =
        AlbumPage("小明的相册-春天",
                  DoubanPhoto("1", "樱花", "https://img1.doubanio.com/view/photo/lthumb/public/p1.jpg")
                      + DoubanPhoto("2", "桃花", "https://img1.doubanio.com/view/photo/lthumb/public/p2.jpg"),
                  NextSpan("https://www.douban.com/photos/album/123/?m_start=18"));
    // The same page answers every query, so the m_start=18 request gets the first page back again.
    server->Route(kDoubanHost, "/photos/album/123/", Reply::Text(page));
    FetchList(QStringLiteral("https://www.douban.com/photos/album/123/"), kSiteDouban, -1);
    ASSERT_EQ(AlbumCount(), 1);
    server->ClearRequests();

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://img1.doubanio.com/view/photo/large/public/p1.jpg",
                                      "https://img1.doubanio.com/view/photo/large/public/p2.jpg"}));
    // The first page came from the list fetch; the repeat is asked for once.
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(DoubanTest, DoubanAlbumNameFromTheOtherTitleFormOrAMessage)
{
    struct Case {
        const char *title;
        QString name, subDir;
        bool message;
    };
    // The first title has no 的相册- part; trimmed, it gives 风景 as both the name and the folder. A
    // title like 豆瓣 gives no album and one message.
    const std::vector<Case> cases = {
        {"\n  风景 图片 \n", "风景", "风景\\", false},
        {"豆瓣", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        engine->m_pAlbums->Clear();
        server->Route(kDoubanHost, "/photos/album/5/", Reply::Text(AlbumPage(c.title, "", "")));
        // Messages build up across rounds, so each round counts only the ones it adds.
        const qsizetype messages = host.Messages().size();
        FetchList(QStringLiteral("https://www.douban.com/photos/album/5/"), kSiteDouban, -1);
        EXPECT_EQ(host.Messages().size() - messages, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(AlbumCount(), 0);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{c.name, "https://www.douban.com/photos/album/5/", "", 35}}));
        EXPECT_EQ(engine->m_strSaveSubDir, c.subDir);
    }
}

TEST_F(DoubanTest, DoubanAddressWithoutPhotosShowsHowToTypeOne)
{
    FetchList(QStringLiteral("https://www.douban.com/people/xiaoming/"), kSiteDouban, -1);

    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    // The single message points to a /photos address, and no request is made for the people page.
    EXPECT_TRUE(host.Messages()[0].contains("/photos"));
    EXPECT_TRUE(server->Requests().empty());
}

} // namespace
} // namespace fixture
