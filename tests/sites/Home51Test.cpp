// The 51 community's albums against the loopback server that answers for
// the site's real hosts: the user's album list, the busy page asked for
// again, and the pictures of an album's data view.
#include "Home51.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// The site index passed to FetchList. It is also the key for this site's naming rule below.
constexpr int kSite51 = 8;

constexpr char k51Host[] = "home.51.com";

const QString kSelectAll = QStringLiteral("select all");

// An empty 500 reply, for the case where the album page fails.
Reply Failed()
{
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

std::string AlbumItem(const std::string &cover, const std::string &href, const std::string &name,
                      const std::string &count)
{
    // The album link appears twice, around the cover and around the name. The count sits inside
    // "(共N张)", from which the picture count is read.
    return "<li><div class=\"pic\"><a href=\"" + href + "\"><img src=\"" + cover
           + "\" /></a></div><div class=\"tit\"><a href=\"" + href + "\">" + name + "</a><span>(共" + count
           + "张)</span></div></li>";
}

std::string AlbumListPage(const std::string &items)
{
    // The head links to "/alice", which matches the user the tests expect and the save folder
    // "alice\\". The albums are the items inside "p_main".
    return "<html><body><div class=\"head\"><div class=\"pic\"><img src=\"http://img.51.com/avatar.jpg\">"
           "<a href=\"/alice\">alice</a></div></div><div class=\"p_main\"><ul>"
           + items + "</ul></div></body></html>";
}

std::string PhotoPage(const std::string &firstId)
{
    // A first link to item 1 sits outside the photo list. Only the id inside "photo_item_list"
    // (for example 5551) is sent to the data view.
    return "<html><body><a href=\"/alice/photo/item/1.htm\">封面</a><ul class=\"photo_item_list\"><li><a "
           "href=\"http://home.51.com/alice/photo/item/"
           + firstId + ".htm\"><img src=\"s.jpg\"></a></li></ul></body></html>";
}

std::string Row(const std::string &id, const std::string &name, const std::string &big)
{
    return R"({"photo_id":")" + id + R"(","photo_name":")" + name + R"(","big_photo":")" + big + R"("})";
}

class Home51Test : public fixture::SiteTest {
protected:
    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    void ServeAlbumList()
    {
        // Three albums are served. The second has no name and is dropped. The third's link has no
        // leading slash and is stored just as written.
        server->Route(k51Host, "/alice/photo",
                      Reply::Text(AlbumListPage(
                          AlbumItem("http://img.51.com/c1.jpg", "/alice/photo/album/1", "春游", "12")
                          + AlbumItem("http://img.51.com/c2.jpg", "/alice/photo/album/2", "", "3")
                          + AlbumItem("http://img.51.com/c3.jpg", "alice/photo/album/3", "家人", "7"))));
    }

    void ListAlbums()
    {
        ServeAlbumList();
        FetchList(QStringLiteral("http://home.51.com/alice"), kSite51, -1);
        // The nameless album is gone, leaving two. Requests and pauses are cleared so the tests
        // see only the picture listing.
        ASSERT_EQ(AlbumCount(), 2);
        server->ClearRequests();
        Pauses().clear();
    }
};

struct Input51Case {
    QString input;
};

void PrintTo(const Input51Case &c, std::ostream *os)
{
    *os << c.input.toStdString();
}

class Home51InputTest : public Home51Test, public ::testing::WithParamInterface<Input51Case> {};

TEST_P(Home51InputTest, ListsTheUsersNamedAlbums)
{
    ServeAlbumList();

    // An address of the user, of one album or of the photo page, even over https, always leads to
    // one plain-http request for "/alice/photo".
    FetchList(GetParam().input, kSite51, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"春游", "家人"}));
    ASSERT_EQ(AlbumCount(), 2);
    EXPECT_EQ(Album(0).m_strUrl, "/alice/photo/album/1");
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img.51.com/c1.jpg");
    EXPECT_EQ(Album(0).m_nPicCount, 12);
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(Album(1).m_strUrl, "alice/photo/album/3");
    EXPECT_EQ(Album(1).m_nPicCount, 7);
    EXPECT_EQ(SiteContext(*engine).Family<Home51State>().m_strUser, "alice");
    EXPECT_EQ(engine->m_strSaveSubDir, "alice\\");
    // Unlike Duitang, the sub-type is -1 and nothing is selected for the user.
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_FALSE(host.Events().contains(kSelectAll));

    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].tls);
    EXPECT_EQ(requests[0].target, "/alice/photo");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
}

INSTANTIATE_TEST_SUITE_P(Home51, Home51InputTest,
                         ::testing::Values(Input51Case{"http://home.51.com/alice"},
                                           Input51Case{"http://home.51.com/alice/photo/album/9"},
                                           Input51Case{"https://home.51.com/alice/photo"}));

TEST_F(Home51Test, ABusyPageIsAskedForAgainTenSecondsLater)
{
    int served = 0;
    // The busy page is sent in GBK with its charset declared, so it has to be decoded before the
    // busy text can be found.
    const std::string busy =
        TextToGbk(QStringLiteral("<html><body>系统繁忙，请稍候再试</body></html>")).toStdString();
    const std::string list =
        AlbumListPage(AlbumItem("http://img.51.com/c1.jpg", "/alice/photo/album/1", "春游", "12"));
    server->Route(k51Host, "/alice/photo", [&](const RecordedRequest &) {
        // Only the first request gets the busy page. The second gets the list, after a single
        // 10000 ms pause.
        return ++served == 1 ? Reply::Text(busy, "text/html; charset=GBK") : Reply::Text(list);
    });

    FetchList(QStringLiteral("http://home.51.com/alice"), kSite51, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"春游"}));
    EXPECT_EQ(server->RequestsTo("/alice/photo").size(), 2u);
    EXPECT_EQ(Pauses(), std::vector<int>{10000});
}

TEST_F(Home51Test, ListsThePicturesOfTheDataView)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    // The factory rule numbers 51's pictures; named by description, the
    // names show what each picture was listed with.
    engine->m_settings.m_rules[kSite51].m_nNameSource = 0;
    // The album link "/alice/photo/album/1" is requested after a slash of its own, which gives the
    // double slash routed here. The Referer below still has a single slash.
    server->Route(k51Host, "//alice/photo/album/1", Reply::Text(PhotoPage("5551")));
    // The first row's name and address are JSON-escaped and must come out decoded. The second
    // address has no scheme and gains "http:". The third row has no address and yields no job.
    server->Route(k51Host, "/alice/photo/getdataview/",
                  Reply::Text(R"({"total":3,"rows":[)"
                                  + Row("5551", R"(\u6625\u6e38)", R"(http:\/\/img.51.com\/b\/1.jpg)") + ","
                                  + Row("5552", "x", R"(\/\/img.51.com\/b\/2.jpg)") + ","
                                  + Row("5553", "y", "") + "]}",
                              "application/json"));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img.51.com/b/1.jpg", "http://img.51.com/b/2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"春游.jpg", "x.jpg"}));
    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"Referer: http://home.51.com/alice/photo/album/1",
                                                       "Referer: http://home.51.com/alice/photo/album/1"}));
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "//alice/photo/album/1");
    // The data view is asked with the first id of the page's photo list.
    EXPECT_EQ(requests[1].target, "/alice/photo/getdataview/?id=5551");
    for (const RecordedRequest &request : requests) {
        EXPECT_FALSE(request.tls);
        EXPECT_EQ(request.host, k51Host);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(Home51Test, AnAlbumLinkWithoutLeadingSlashNeedsNoFix)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    // The third album's link has no leading slash, so it is requested with a single slash and the
    // Referer has one too.
    server->Route(k51Host, "/alice/photo/album/3", Reply::Text(PhotoPage("7001")));
    server->Route(k51Host, "/alice/photo/getdataview/",
                  Reply::Text(R"({"rows":[)" + Row("7001", "z", "http://img.51.com/b/3.jpg") + "]}"));

    ListPhotos(1);

    EXPECT_EQ(engine->m_job.m_arrHeaders, QStringList({"Referer: http://home.51.com/alice/photo/album/3"}));
    EXPECT_EQ(QueryValue(server->RequestsTo("/alice/photo/getdataview/").at(0), "id"), "7001");
}

TEST_F(Home51Test, ABusyDataViewIsShownToTheUser)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    server->Route(k51Host, "//alice/photo/album/1", Reply::Text(PhotoPage("5551")));
    // A reply with no rows and a "msg" is shown to the user as its whole body, and no job is made.
    const std::string busy = R"({"total":0,"rows":[],"msg":"请稍候再试"})";
    server->Route(k51Host, "/alice/photo/getdataview/", Reply::Text(busy, "application/json; charset=utf-8"));

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(host.Messages(), QStringList({QString::fromStdString(busy)}));
}

// An album page reply, the data view's body, and the total number of requests the listing must end
// with.
struct NoPicture51Case {
    const char *name;
    Reply albumPage;
    std::string dataView;
    size_t requests;
};

void PrintTo(const NoPicture51Case &c, std::ostream *os)
{
    *os << c.name;
}

class Home51NoPictureTest : public Home51Test, public ::testing::WithParamInterface<NoPicture51Case> {};

TEST_P(Home51NoPictureTest, ListsNothingQuietly)
{
    ASSERT_NO_FATAL_FAILURE(ListAlbums());
    server->Route(k51Host, "//alice/photo/album/1", GetParam().albumPage);
    server->Route(k51Host, "/alice/photo/getdataview/", Reply::Text(GetParam().dataView));

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(server->Requests().size(), GetParam().requests);
    EXPECT_TRUE(host.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Home51, Home51NoPictureTest,
    ::testing::Values(
        NoPicture51Case{"album page fails", Failed(), R"({"rows":[]})", 3},
        NoPicture51Case{"no photo list on the page", Reply::Text("<html><body>相册已删除</body></html>"),
                        R"({"rows":[]})", 1},
        NoPicture51Case{"data view without rows", Reply::Text(PhotoPage("5551")), R"({"error":1})", 2},
        NoPicture51Case{"data view empty", Reply::Text(PhotoPage("5551")), "", 4},
        NoPicture51Case{"busy text at the very start", Reply::Text(PhotoPage("5551")),
                        R"({"rows":请稍候再试})", 2}));

} // namespace
