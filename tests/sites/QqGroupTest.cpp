// QQ group albums and their pictures against the fixture server: the
// requests sent, the albums and pictures read, paging and stops.
#include "QqGroup.h"
#include "SiteContext.h"
#include "SiteTest.h"
#include "SiteTokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Paths of the group album and picture lists; both are routed on h5.qzone.qq.com.
constexpr char kGroupAlbumPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2";
constexpr char kGroupPhotoPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2";

// The g_tk the engine should send for a token, as decimal text, worked out with the same
// ComputeGtk.
std::string Gtk(const char *token)
{
    return std::to_string(ComputeGtk(QString::fromUtf8(token)));
}

class QqGroupTest : public fixture::SiteTest {
protected:
    // The token is global, so SetUp saves it and sets TOKEN1, and TearDown puts it back before the
    // base teardown so no later test sees TOKEN1.
    void SetUp() override
    {
        SiteTest::SetUp();
        savedToken = g_strQzoneToken.Get();
        g_strQzoneToken.Set(QStringLiteral("TOKEN1"));
    }

    void TearDown() override
    {
        g_strQzoneToken.Set(savedToken);
        SiteTest::TearDown();
    }

    // Adds an album straight to the engine and returns its index, which is the last one.
    int AddTestAlbum(const QString &name, const QString &url)
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    // Runs the group album listing directly, without FetchList and its input handling or messages.
    void ListAlbums(const QString &group)
    {
        SiteContext site(*engine);
        ListQqGroupAlbums(site, group);
    }

    // Sets the login cookies on h5.qzone.qq.com; with the default, uin 123456 and the token @group
    // are expected.
    void LogIn(const char *uinCookie = "guin=o0123456")
    {
        SetUrlCookie("https://h5.qzone.qq.com/", uinCookie);
        SetUrlCookie("https://h5.qzone.qq.com/", "skey=@group");
    }

    // start=0 answers with body, later pages with an empty album list.
    void RouteAlbumPage(const std::string &body)
    {
        // The body is captured by copy; any start but 0 gets an empty album list, which ends the
        // listing after two requests.
        server->Route("h5.qzone.qq.com", kGroupAlbumPath, [body](const RecordedRequest &request) {
            return Reply::Text(QueryValue(request, "start") == "0"
                                   ? body
                                   : R"(shine2_Callback({"code":0,"data":{"album":[]}}))");
        });
    }

    QString savedToken;
};

// Three albums written with blanks around each colon; the second has an empty title and the third
// no pictures.
const std::string kGroupAlbums =
    R"(shine2_Callback({"code":0,"data":{"album":[)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c1\/200","createtime" : "2015-01-02 10:20:30",)"
    R"("id" : "V1abc","photocnt" : 12,"title" : "旅行"},)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c2","createtime" : "2016-01-01 00:00:00",)"
    R"("id" : "V1nameless","photocnt" : 3,"title" : ""},)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c3","createtime" : "2017-05-06 07:08:09",)"
    R"("id" : "V1def","photocnt" : 0,"title" : "聚会"}]}}))";

TEST_F(QqGroupTest, ListsTheAlbumsPageByPageWithTheLogin)
{
    LogIn();
    RouteAlbumPage(kGroupAlbums);

    FetchList(QStringLiteral("123456789"), 0, 1);

    ASSERT_EQ(AlbumCount(), 2); // the album without a title is skipped
    const AlbumEntry &first = Album(0);
    EXPECT_EQ(first.m_strName, "旅行");
    EXPECT_EQ(first.m_strCoverUrl, "http://p.qpic.cn/qun/c1/200");
    // The colons of the time come back as full-width colons.
    EXPECT_EQ(first.m_strCreateTime, "2015-01-02 10：20：30");
    EXPECT_EQ(first.m_nPicCount, 12);
    EXPECT_EQ(first.m_nKind, 0);
    // The album's url is the query that will list its pictures: token, group, album id, the uin
    // twice and the g_tk of the skey.
    EXPECT_EQ(first.m_strUrl, QStringLiteral("qzonetoken=TOKEN1&qunId=123456789&albumId=V1abc&uin=123456"
                                             "&hostUin=123456&g_tk=%1")
                                  .arg(ComputeGtk(QStringLiteral("@group"))));
    EXPECT_EQ(Album(1).m_strName, "聚会");
    EXPECT_EQ(Album(1).m_nPicCount, 0);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto requests = server->RequestsTo(kGroupAlbumPath);
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest &asked = requests[0];
    EXPECT_TRUE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "g_tk"), Gtk("@group"));
    EXPECT_EQ(QueryValue(asked, "qzonetoken"), "TOKEN1");
    EXPECT_EQ(QueryValue(asked, "qunId"), "123456789");
    // The group number is sent under both qunId and qunid.
    EXPECT_EQ(QueryValue(asked, "qunid"), "123456789");
    EXPECT_EQ(QueryValue(asked, "uin"), "123456");
    EXPECT_EQ(QueryValue(asked, "num"), "1000");
    EXPECT_EQ(QueryValue(asked, "cmd"), "qunGetAlbumList");
    // The request names shine7_Callback although the reply is wrapped in shine2_Callback; the
    // reply is read either way.
    EXPECT_EQ(QueryValue(asked, "callback"), "shine7_Callback");
    EXPECT_FALSE(QueryValue(asked, "_").empty());
    EXPECT_EQ(asked.Header("Referer"), "https://h5.qzone.qq.com/groupphoto/index?inqq=3&groupId=123456789");
    EXPECT_EQ(QueryValue(requests[0], "start"), "0");
    // Pages are 1000 albums long, so the empty second page is asked for at start 1000.
    EXPECT_EQ(QueryValue(requests[1], "start"), "1000");
}

TEST_F(QqGroupTest, ARefusalEndsSilentlyAndTheListFetchExplains)
{
    LogIn();
    RouteAlbumPage(R"(shine2_Callback({"code":-10000,"message":"no right","data":{}}))");

    FetchList(QStringLiteral("123456789"), 0, 1);

    // The listing itself adds no message; FetchList adds exactly one, starting with the given text
    // and naming a QQ group.
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kGroupAlbumPath).size(), 1u);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("没有获取到相册")));
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("QQ群")));
}

TEST_F(QqGroupTest, AFailingPageIsAskedThreeTimesFiveSecondsApart)
{
    LogIn();
    Reply failure;
    failure.status = 500;
    failure.reason = "Server Error";
    // Every request gets a 500 with no body.
    server->Route("h5.qzone.qq.com", kGroupAlbumPath, failure);

    ListAlbums(QStringLiteral("1"));

    EXPECT_EQ(server->RequestsTo(kGroupAlbumPath).size(), 3u);
    // Three tries, and the sleeps add up to 15000 ms.
    EXPECT_EQ(SleptMs(), 15000);
    EXPECT_EQ(AlbumCount(), 0);
}

TEST_F(QqGroupTest, AStopEndsTheListAfterTheAlbum)
{
    LogIn();
    RouteAlbumPage(kGroupAlbums);
    // Stop set before listing: the first album is still listed, then nothing more, not even page
    // 2.
    engine->m_nListState = LIST_STOP;

    ListAlbums(QStringLiteral("1"));

    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->RequestsTo(kGroupAlbumPath).size(), 1u);
}

struct GroupLoginCase {
    std::vector<std::string> cookies;
    std::string uin;
    const char *gtkToken;
};

void PrintTo(const GroupLoginCase &c, std::ostream *os)
{
    for (const std::string &cookie : c.cookies)
        *os << cookie << "; ";
}

class QqGroupLoginTest : public QqGroupTest, public ::testing::WithParamInterface<GroupLoginCase> {};

TEST_P(QqGroupLoginTest, SendsTheLoginNumberWithoutItsPaddingZero)
{
    for (const std::string &cookie : GetParam().cookies)
        SetUrlCookie("https://h5.qzone.qq.com/", QString::fromStdString(cookie));
    RouteAlbumPage(kGroupAlbums);

    ListAlbums(QStringLiteral("1"));

    const auto requests = server->RequestsTo(kGroupAlbumPath);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(QueryValue(requests[0], "uin"), GetParam().uin);
    EXPECT_EQ(QueryValue(requests[0], "g_tk"), Gtk(GetParam().gtkToken));
    ASSERT_GT(AlbumCount(), 0);
    EXPECT_TRUE(Album(0).m_strUrl.contains(
        QString::fromStdString("&uin=" + GetParam().uin + "&hostUin=" + GetParam().uin + "&")));
}

// guin o0123456 gives 123456 and o00123 gives 0123, so only one 0 after the o is dropped.
INSTANTIATE_TEST_SUITE_P(
    QqGroup, QqGroupLoginTest,
    ::testing::Values(GroupLoginCase{{"guin=o0123456", "skey=@k"}, "123456", "@k"},
                      GroupLoginCase{{"guin=o00123", "skey=@k"}, "0123", "@k"},
                      // No group login cookie: the QQ login's number.
                      GroupLoginCase{{"p_uin=o0987", "skey=@k", "p_skey=PK"}, "987", "PK"},
                      // "skey=" at the very start is not the token.
                      GroupLoginCase{{"skey=@k", "guin=o05"}, "5", ""}));

// Three pictures on the first page, one on the second, none on the third.
std::string GroupPhotoPage(const std::string &start)
{
    // The page at start 0 mixes the address fields: picture 1 has all three, picture 2 an empty
    // rawurl, picture 3 only burl; names and descs are padded with blanks or empty to test the
    // fallbacks.
    if (start == "0")
        return R"(shine4_Callback({"data":{"photolist":[)"
               R"({"bheight" : 600,"burl" : "http:\/\/b.qpic.cn\/x\/200\/1","desc" : "D1",)"
               R"("hdurl" : "http:\/\/h.qpic.cn\/x\/1","name" : "  N1  ","rawurl" : "http:\/\/r.qpic.cn\/x\/200\/1"},)"
               R"({"bheight" : 600,"burl" : "http:\/\/b.qpic.cn\/x\/2","desc" : "D2",)"
               R"("hdurl" : "http:\/\/h.qpic.cn\/x\/200?w=2","name" : "","rawurl" : ""},)"
               R"({"bheight" : 600,"burl" : "http:\/\/b.qpic.cn\/x\/3","desc" : "","name" : "N3"}]}}))";
    if (start == "500")
        return R"(shine4_Callback({"data":{"photolist":[{"bheight" : 1,"burl" : "http:\/\/b.qpic.cn\/x\/4",)"
               R"("desc" : "  D4  ","name" : "N4"}]}}))";
    return R"(shine4_Callback({"data":{"photolist":[]}}))";
}

struct GroupPhotoCase {
    int nameMode; // "取原始名方式"
    // Expected file names in list order for that mode.
    QStringList names;
};

void PrintTo(const GroupPhotoCase &c, std::ostream *os)
{
    *os << "name mode " << c.nameMode;
}

class QqGroupPhotoTest : public QqGroupTest, public ::testing::WithParamInterface<GroupPhotoCase> {};

TEST_P(QqGroupPhotoTest, ListsThePicturesByFiveHundredsWithTheirBestAddress)
{
    // Sets the name mode in the switches file under [QQ空间].
    WriteIni(QStringLiteral("[QQ空间]\n取原始名方式=%1\n").arg(GetParam().nameMode));
    server->Route("h5.qzone.qq.com", kGroupPhotoPath, [](const RecordedRequest &request) {
        return Reply::Text(GroupPhotoPage(QueryValue(request, "start")));
    });
    // Site and sub-type are set by hand, since no list fetch ran.
    engine->m_nSite = 0;
    engine->m_nSubType = 1;
    // The album's url carries the query fields the picture requests reuse, g_tk=99 included.
    AddTestAlbum(QStringLiteral("旅行"),
                 QStringLiteral("qzonetoken=TOKEN1&qunId=42&albumId=V1abc&uin=7&hostUin=7&g_tk=99"));

    ListPhotos(0);

    // Picture 1 keeps rawurl with /200 dropped; picture 2 has an empty rawurl, so hdurl is used
    // with 200 made 800; pictures 3 and 4 have only burl, which gets /800 added.
    EXPECT_EQ(JobUrls(), QStringList({"http://r.qpic.cn/x/1", "http://h.qpic.cn/x/800?w=2",
                                      "http://b.qpic.cn/x/3/800", "http://b.qpic.cn/x/4/800"}));
    // Mode 1 takes the name and mode 0 the desc, each trimmed and falling back to the other when
    // empty: picture 2 has no name, picture 3 no desc.
    EXPECT_EQ(JobNames(), GetParam().names);

    const auto requests = server->RequestsTo(kGroupPhotoPath);
    ASSERT_EQ(requests.size(), 3u);
    const RecordedRequest &asked = requests[0];
    EXPECT_TRUE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "albumId"), "V1abc");
    EXPECT_EQ(QueryValue(asked, "qunId"), "42");
    EXPECT_EQ(QueryValue(asked, "qzonetoken"), "TOKEN1");
    // g_tk is taken from the album's url, not worked out again.
    EXPECT_EQ(QueryValue(asked, "g_tk"), "99");
    EXPECT_EQ(QueryValue(asked, "callback"), "shine4_Callback");
    EXPECT_EQ(QueryValue(asked, "num"), "500");
    EXPECT_FALSE(QueryValue(asked, "_").empty());
    EXPECT_EQ(asked.Header("Referer"), "http://qun.qzone.qq.com/group");
    EXPECT_EQ(QueryValue(requests[0], "start"), "0");
    EXPECT_EQ(QueryValue(requests[1], "start"), "500");
    // Pages are 500 long; the empty page at start 1000 ends the listing.
    EXPECT_EQ(QueryValue(requests[2], "start"), "1000");
}

INSTANTIATE_TEST_SUITE_P(QqGroup, QqGroupPhotoTest,
                         ::testing::Values(GroupPhotoCase{1, {"N1.jpg", "D2.jpg", "N3.jpg", "N4.jpg"}},
                                           GroupPhotoCase{0, {"D1.jpg", "D2.jpg", "N3.jpg", "D4.jpg"}}));

TEST_F(QqGroupTest, GroupAddressIsCutToTheGroupNumber)
{
    // The number between #!/ and the next slash, 123456, is taken as the group.
    FetchList(QStringLiteral("http://qun.qzone.qq.com/group#!/123456/photo?x"), 0, 1);
    const auto requests = server->RequestsTo(kGroupAlbumPath);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(QueryValue(requests[0], "qunId"), "123456");
    // The group number also names the save subfolder, with a trailing backslash.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("123456\\"));
    EXPECT_EQ(engine->m_nSubType, 1);
    // No login cookies are set here; one message is still expected, containing the given text.
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("你要下载的QQ群")));
}

// A site that answers every page of a list with the same page: the list
// ends at the repeat, with that page's albums or pictures once.
TEST_F(QqGroupTest, EveryListEndsWhenTheSiteRepeatsItsPage)
{
    LogIn();
    // Each case names a list, its path, the page the site repeats, how to run the listing, what it
    // found and what it should find.
    const struct {
        const char *list;
        const char *path;
        std::string page;
        std::function<void()> run;
        std::function<QStringList()> found;
        QStringList expected;
    } cases[] = {
        {"albums",
         kGroupAlbumPath,
         kGroupAlbums,
         [this] { ListAlbums(QStringLiteral("1")); },
         [this] {
             QStringList names;
             for (int i = 0; i < AlbumCount(); ++i)
                 names << Album(i).m_strName;
             return names;
         },
         {"旅行", "聚会"}},
        {"pictures",
         kGroupPhotoPath,
         GroupPhotoPage("0"),
         [this] {
             engine->m_nSite = 0;
             engine->m_nSubType = 1;
             // This album's url carries no token and no g_tk.
             ListPhotos(AddTestAlbum(QStringLiteral("旅行"), QStringLiteral("qunId=42&albumId=V1abc")));
         },
         [this] { return JobUrls(); },
         {"http://r.qpic.cn/x/1", "http://h.qpic.cn/x/800?w=2", "http://b.qpic.cn/x/3/800"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // Requests are cleared per case so each count covers one listing only; routing the path
        // again makes every page of it the same.
        server->ClearRequests();
        server->Route("h5.qzone.qq.com", c.path, Reply::Text(c.page));

        c.run();

        EXPECT_EQ(c.found(), c.expected);
        // Two requests: the first page and its repeat.
        EXPECT_EQ(server->RequestsTo(c.path).size(), 2u);
    }
}

} // namespace
