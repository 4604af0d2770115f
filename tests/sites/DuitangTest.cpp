// Duitang albums against the loopback server that answers for the site's
// real hosts: the list-fetch case, the paging of the JSON interface and its
// pauses, the requests as sent, and the pictures each album lists.
#include "Duitang.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

constexpr int kSite18 = 18;

constexpr char kDuitangHost[] = "www.duitang.com";
constexpr char kDuitangAlbumsPath[] = "/napi/album/list/by_user/";
constexpr char kDuitangBlogsPath[] = "/napi/blog/list/by_album/";

const QString kSelectAll = QStringLiteral("select all");

// A user page whose navigation link carries the id after "/people/?id=". The user tests give the
// same id in the input's user_id, so they pass whichever of the two is read.
std::string DuitangUserPage(const std::string &userId)
{
    return "<html><body><div class=\"nav\"><a href=\"/people/?id=" + userId
           + "\">我的主页</a></div></body></html>";
}

// An album page whose owner link carries the id 777 and whose count is followed by a character
// after the number. The single-album tests expect the save folder "堆糖_777\\", which matches this
// owner id.
std::string DuitangAlbumPage(const std::string &title, const std::string &count)
{
    return "<html><body><a class=\"owner\" href=\"/people/?id=777\">bob</a><h1 class=\"album-title\">" + title
           + "</h1><span class=\"count\">" + count + "张</span></body></html>";
}

// One album of the list interface, with its owner as the site nests it.
std::string DuitangAlbum(int id, const std::string &name, int count)
{
    // The album's id becomes its m_strUrl as text, its count the picture count, and the first of
    // "covers" the cover address, e.g. id 11 gives cover ".../uploads/11.jpg".
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","count":)" + std::to_string(count)
           + R"(,"covers":["https://c-ssl.duitang.com/uploads/)" + std::to_string(id)
           + R"(.jpg"],"user":{"id":777,"username":"bob"}})";
}

// Joins the albums with commas, putting none before the first: two entries a and b give "[a,b]".
// "total" is always 99 and is not what ends the paging. Only "more" and the entries vary.
std::string DuitangAlbumsReply(const std::vector<std::string> &albums, int more)
{
    std::string list;
    for (const std::string &album : albums)
        list += (list.empty() ? "" : ",") + album;
    return R"({"status":1,"data":{"total":99,"more":)" + std::to_string(more) + R"(,"object_list":[)" + list
           + "]}}";
}

std::string DuitangBlog(const std::string &path, const std::string &msg)
{
    // The "path" is the picture's address and "msg" becomes its file name with ".jpg" added. Width
    // and ids stay fixed.
    return R"({"photo":{"width":700,"path":")" + path + R"("},"msg":")" + msg
           + R"(","id":1,"sender":{"id":777}})";
}

std::string DuitangBlogsReply(const std::vector<std::string> &blogs, int more)
{
    std::string list;
    for (const std::string &blog : blogs)
        list += (list.empty() ? "" : ",") + blog;
    // A picture after "has_next" belongs to the site's suggestions, not the album.
    return R"({"status":1,"data":{"more":)" + std::to_string(more) + R"(,"object_list":[)" + list
           + R"(],"has_next":true,"recommend":[)"
           + DuitangBlog("https://c-ssl.duitang.com/uploads/other.jpg", "别的") + "]}}";
}

class DuitangTest : public fixture::SiteTest {
protected:
    // Album names in the order the engine stored them, so a dropped album shows up as a gap in the
    // expected list.
    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    // The value of one query key for each request to the path, in the order the server recorded
    // them. For example, three album pages give {"0","10","20"} for "start".
    std::vector<std::string> Values(const std::string &path, const QString &key) const
    {
        std::vector<std::string> values;
        for (const RecordedRequest &request : server->RequestsTo(path))
            values.push_back(QueryValue(request, key));
        return values;
    }

    // Serves album-list pages by start offset; later starts get "{}".
    void ServeAlbums(std::vector<std::string> pages)
    {
        server->Route(kDuitangHost, kDuitangAlbumsPath, [pages](const RecordedRequest &request) {
            // Picks the page by the start offset in steps of ten, to match the request's limit of
            // 10. Start 0 gives page 0 and start 20 gives page 2. Any start past the served pages
            // gets "{}".
            const size_t page = std::stoul(QueryValue(request, "start")) / 10;
            return Reply::Text(page < pages.size() ? pages[page] : "{}", "application/json");
        });
    }

    void ServeBlogs(std::vector<std::string> pages)
    {
        server->Route(kDuitangHost, kDuitangBlogsPath, [pages](const RecordedRequest &request) {
            // Same as the album route but in steps of 24, the picture interface's limit. Start 24
            // gives page 1.
            const size_t page = std::stoul(QueryValue(request, "start")) / 24;
            return Reply::Text(page < pages.size() ? pages[page] : "{}", "application/json");
        });
    }

    // The single album 98765 listed from its address.
    void ListSingleAlbum()
    {
        // Lists the single album 98765 from its page. The ASSERT below only leaves this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
        server->Route(kDuitangHost, "/album/", Reply::Text(DuitangAlbumPage("旅行", "36")));
        FetchList(QStringLiteral("https://www.duitang.com/album/?id=98765"), kSite18, -1);
        ASSERT_EQ(AlbumCount(), 1);
        // Clears the list step's requests and pauses, so that the test's checks count only the
        // picture listing that follows.
        server->ClearRequests();
        Pauses().clear();
    }
};

// An input address and the query string that the request to "/album/" must carry. A trailing
// "#top" is not sent, while extra parameters are kept.
struct SingleAlbumCase {
    QString input;
    std::string query;
};

void PrintTo(const SingleAlbumCase &c, std::ostream *os)
{
    *os << c.input.toStdString();
}

class DuitangSingleAlbumTest : public DuitangTest, public ::testing::WithParamInterface<SingleAlbumCase> {};

TEST_P(DuitangSingleAlbumTest, ListsTheAlbumFromItsPageAndDownloadsAtOnce)
{
    // The count " 36" has a leading space and must still read as 36. The reply is gzip-compressed,
    // so the page has to be unpacked before it is parsed.
    Reply page = Reply::Text(DuitangAlbumPage("旅行", " 36"));
    page.gzip = true;
    server->Route(kDuitangHost, "/album/", page);
    // The interface offers a different album, "别的". The album keeps the page's title and the only
    // recorded request is to "/album/", which shows the interface is not asked for a single album.
    ServeAlbums({DuitangAlbumsReply({DuitangAlbum(1, "别的", 1)}, 0)});

    FetchList(GetParam().input, kSite18, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, "旅行");
    EXPECT_EQ(Album(0).m_strUrl, "98765");
    EXPECT_EQ(Album(0).m_nPicCount, 36);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, "堆糖_777\\");
    EXPECT_EQ(SiteContext(*engine).Family<DuitangState>().m_strAlbumId, "98765");
    // Listing a single album selects everything at once, so the download can start without the
    // user picking. It makes one 2000 ms pause.
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    EXPECT_EQ(Pauses(), std::vector<int>{2000});
    EXPECT_TRUE(host.Messages().isEmpty());

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/album/");
    EXPECT_EQ(requests[0].query, GetParam().query);
    EXPECT_TRUE(requests[0].tls);
    // Sent over TLS with gzip accepted, whether the input had extra parameters or not.
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
}

INSTANTIATE_TEST_SUITE_P(
    Duitang, DuitangSingleAlbumTest,
    ::testing::Values(SingleAlbumCase{"https://www.duitang.com/album/?id=98765", "id=98765"},
                      SingleAlbumCase{"https://www.duitang.com/album/?id=98765&spm=2.1#top",
                                      "id=98765&spm=2.1"}));

TEST_F(DuitangTest, ListsEveryAlbumPageOfTheUser)
{
    server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
    // Every page claims more. The third page's empty object_list ends the list anyway, so a fourth
    // start is never asked for.
    ServeAlbums({DuitangAlbumsReply({DuitangAlbum(11, "旅行", 36), DuitangAlbum(12, "美食", 8)}, 1),
                 DuitangAlbumsReply({DuitangAlbum(13, "", 5), DuitangAlbum(14, "猫", 2)}, 1),
                 // no album on the page: the list ends here
                 R"({"status":1,"data":{"more":1,"object_list":[]}})"});

    FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);

    // Album 13 has no name and is left out, so the third stored album is 14. Album(2) below checks
    // that.
    EXPECT_EQ(AlbumNames(), QStringList({"旅行", "美食", "猫"}));
    EXPECT_EQ(Album(0).m_strUrl, "11");
    EXPECT_EQ(Album(0).m_nPicCount, 36);
    EXPECT_EQ(Album(0).m_strCoverUrl, "https://c-ssl.duitang.com/uploads/11.jpg");
    EXPECT_EQ(Album(2).m_strUrl, "14");
    EXPECT_EQ(Album(2).m_nPicCount, 2);
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, "堆糖_777\\");
    // A user's list waits for the user to choose, unlike a single album.
    EXPECT_FALSE(host.Events().contains(kSelectAll));
    EXPECT_TRUE(host.Messages().isEmpty());
    EXPECT_EQ(Values(kDuitangAlbumsPath, "start"), (std::vector<std::string>{"0", "10", "20"}));
    // One 1500 ms pause for each of the three interface requests, including the last.
    EXPECT_EQ(Pauses(), (std::vector<int>{1500, 1500, 1500}));
    for (const RecordedRequest &request : server->RequestsTo(kDuitangAlbumsPath)) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kDuitangHost);
        // Masked hides the start value. The rest of the query, and its order, must match exactly.
        EXPECT_EQ(Masked(request, {"start"}), "user_id=777&start=*&limit=10");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(request.Header("Referer"), "https://www.duitang.com/people/?user_id=777");
    }
}

// The interface ignores the start value and keeps sending the first page:
// each list holds that page's entries once and asks for it twice.
TEST_F(DuitangTest, APageRepeatedForEverEndsEachList)
{
    // Both replies claim more and repeat the same single entry. The listing must notice the repeat
    // on the second request and stop, keeping that entry once.
    const std::string albums = DuitangAlbumsReply({DuitangAlbum(11, "旅行", 36)}, 1);
    const std::string pictures =
        DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.jpg", "一")}, 1);
    const struct {
        const char *name;
        std::function<QStringList()> list;
        QStringList listed;
        const char *path;
        std::vector<std::string> starts;
    } cases[] = {
        {"album list",
         [&] {
             server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
             ServeAlbums({albums, albums, albums, albums});
             FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);
             return AlbumNames();
         },
         {"旅行"},
         kDuitangAlbumsPath,
         {"0", "10"}},
        {"pictures",
         [&] {
             ListSingleAlbum();
             ServeBlogs({pictures, pictures, pictures, pictures});
             ListPhotos(0);
             return JobUrls();
         },
         {"https://c-ssl.duitang.com/uploads/a.jpg"},
         kDuitangBlogsPath,
         {"0", "24"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears albums and requests between the two cases, so each case's listed entries and
        // starts come only from its own run.
        engine->m_pAlbums->Clear();
        server->ClearRequests();
        EXPECT_EQ(c.list(), c.listed);
        EXPECT_EQ(Values(c.path, "start"), c.starts);
    }
}

TEST_F(DuitangTest, AStopEndsTheAlbumListAfterTheAlbumInHand)
{
    server->Route(kDuitangHost, "/people/", Reply::Text(DuitangUserPage("777")));
    const std::string page = DuitangAlbumsReply({DuitangAlbum(11, "一", 1), DuitangAlbum(12, "二", 1)}, 1);
    // Asks for a stop while the first album page is still being served. The page's first album is
    // kept, the second is not, and no further page is asked for.
    server->Route(kDuitangHost, kDuitangAlbumsPath, [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(page);
    });

    FetchList(QStringLiteral("https://www.duitang.com/people/?user_id=777"), kSite18, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"一"}));
    EXPECT_EQ(server->RequestsTo(kDuitangAlbumsPath).size(), 1u);
}

TEST_F(DuitangTest, PagesThroughTheAlbumsPicturesWithTheStamp)
{
    ASSERT_NO_FATAL_FAILURE(ListSingleAlbum());
    // The first page mixes two thumbnail addresses, whose ".thumb.224_0" and ".thumb.700_0" parts
    // must be removed, with "x.jpg", which is too short to be an address and is skipped. The
    // second page ends the listing with more=0.
    ServeBlogs({DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.thumb.224_0.jpg", "一"),
                                   DuitangBlog("x.jpg", "too short to be an address"),
                                   DuitangBlog("https://c-ssl.duitang.com/uploads/b.thumb.700_0.jpg", "二")},
                                  1),
                DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/c.jpg", "三")}, 0)});
    // The request stamps are checked to lie between these two readings of the clock.
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    ListPhotos(0);

    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(JobUrls(), QStringList({"https://c-ssl.duitang.com/uploads/a.jpg",
                                      "https://c-ssl.duitang.com/uploads/b.jpg",
                                      "https://c-ssl.duitang.com/uploads/c.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"一.jpg", "二.jpg", "三.jpg"}));
    // Duitang's picture jobs carry no extra header. There is one empty entry for each of the three
    // jobs.
    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"", "", ""}));
    // No pause after the last page.
    EXPECT_EQ(Pauses(), std::vector<int>{2500});

    const auto requests = server->RequestsTo(kDuitangBlogsPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Values(kDuitangBlogsPath, "start"), (std::vector<std::string>{"0", "24"}));
    std::vector<long long> stamps;
    for (const RecordedRequest &request : requests) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(Masked(request, {"start", "_"}),
                  "album_id=98765&limit=24&include_fields=top_comments%2Cis_root%2Csource_link%2Cbuyable"
                  "%2Croot_id%2Cstatus%2Clike_count%2Csender%2Creply_count&start=*&_=*");
        EXPECT_EQ(request.Header("Referer"), "https://www.duitang.com/album/?id=98765");
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        const std::string stamp = QueryValue(request, "_");
        // The time in seconds, then a three-digit counter.
        ASSERT_GE(stamp.size(), 4u);
        // Drops the three-digit counter to leave the seconds. This needs at least four characters,
        // which the ASSERT above guarantees.
        const long long seconds = std::stoll(stamp.substr(0, stamp.size() - 3));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        stamps.push_back(std::stoll(stamp));
    }
    // The whole stamp rises by exactly one from the first page to the second. The seconds part
    // stays as first taken and only the counter moves.
    EXPECT_EQ(stamps[1], stamps[0] + 1);
}

// The reply for the second page of pictures, and how many picture requests the listing must make
// in all.
struct DuitangPageCase {
    const char *name;
    std::string secondPage;
    int requests;
};

void PrintTo(const DuitangPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DuitangLastPageTest : public DuitangTest, public ::testing::WithParamInterface<DuitangPageCase> {};

// The first page always says there is more; what follows decides the end.
TEST_P(DuitangLastPageTest, EndsThePictureListing)
{
    ASSERT_NO_FATAL_FAILURE(ListSingleAlbum());
    const std::string first =
        DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.jpg", "一")}, 1);
    // Pages three and four would repeat the first, which claims more. A listing that went on past
    // page two would show more than two requests.
    ServeBlogs({first, GetParam().secondPage, first, first});

    ListPhotos(0);

    EXPECT_EQ(JobUrls().value(0), "https://c-ssl.duitang.com/uploads/a.jpg");
    // Each way the second page can end the listing stops it after exactly two requests: more=0, an
    // empty body, the first page again, or no entries despite more=1.
    EXPECT_EQ(server->RequestsTo(kDuitangBlogsPath).size(), size_t(GetParam().requests));
    EXPECT_TRUE(host.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Duitang, DuitangLastPageTest,
    ::testing::Values(
        DuitangPageCase{"no more pages",
                        DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/b.jpg", "二")}, 0),
                        2},
        DuitangPageCase{"empty reply", "", 2},
        // would otherwise be asked for again and again
        DuitangPageCase{"same page again",
                        DuitangBlogsReply({DuitangBlog("https://c-ssl.duitang.com/uploads/a.jpg", "一")}, 1),
                        2},
        DuitangPageCase{"no pictures but more claimed", DuitangBlogsReply({}, 1), 2}));
} // namespace
