// QQ Zone moods, QQ group albums and Tencent Weibo against the fixture
// server: the requests sent, the albums and pictures read, paging and stops.
#include "QqGroup.h"
#include "SiteTest.h"
#include "SiteTokens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

constexpr char kMoodPath[] = "/proxy/domain/taotao.qq.com/cgi-bin/emotion_cgi_msglist_v6";
constexpr char kGroupAlbumPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2";
constexpr char kGroupPhotoPath[] = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2";
constexpr char kWeiboApiPath[] = "/asyn/gettopicalbum.php";

std::string Gtk(const char *token)
{
    return std::to_string(ComputeGtk(QString::fromUtf8(token)));
}

class QqFamilyTest : public fixture::SiteTest {
protected:
    int AddTestAlbum(const QString &name, const QString &url, const QString &cover = QString())
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        album.m_strCoverUrl = cover;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    static QString Query(const RecordedRequest &request, const char *key)
    {
        return QString::fromStdString(QueryValue(request, QString::fromLatin1(key)));
    }
};

// ---- QQ Zone moods ----------------------------------------------------

// A page of moods numbered from `first`; mood k has the text "m<k>" and one
// picture ".../a/<k>.jpg". The empty "message" of a normal page must not
// count as a refusal.
std::string MoodPage(int first, int count)
{
    std::string moods;
    for (int k = first; k < first + count; ++k) {
        const std::string n = std::to_string(k);
        moods += (k > first ? "," : "");
        moods += R"({"certified":0,"conlist":[{"con":"m)" + n + R"(","type":2}],"content":"m)" + n
                 + R"(","pic":[{"height":600,"pic_id":"p)" + n
                 + R"(","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/)" + n + R"(.jpg"}]})";
    }
    return R"(_Callback({"code":0,"message":"","msglist":[)" + moods + "]});";
}

class QqFamilyMoodTest : public QqFamilyTest {
protected:
    void SetUp() override
    {
        QqFamilyTest::SetUp();
        mood = AddTestAlbum(QString::fromUtf8(kMoodAlbumName),
                            "https://user.qzone.qq.com" + QString::fromLatin1(kMoodPath)
                                + "?uin=10001&inCharset=utf-8&outCharset=utf-8&hostUin=10001&notice=0&sort=0",
                            QString::fromUtf8(kMoodAlbumCover));
        StartJob();
    }

    void LogIn()
    {
        SetUrlCookie("http://user.qzone.qq.com/", "uin=o0123456");
        SetUrlCookie("http://user.qzone.qq.com/", "skey=@abcdef");
    }

    // Pages of the given sizes; the last size repeats for every later page.
    void RouteMoodPages(std::vector<int> sizes)
    {
        server->Route("user.qzone.qq.com", kMoodPath, [sizes](const RecordedRequest &request) {
            const int pos = std::stoi(QueryValue(request, "pos"));
            const size_t page = std::min<size_t>(size_t(pos / 20), sizes.size() - 1);
            return Reply::Text(MoodPage(pos, sizes[page]));
        });
    }

    std::vector<std::string> AskedPositions() const
    {
        std::vector<std::string> positions;
        for (const RecordedRequest &request : server->RequestsTo(kMoodPath))
            positions.push_back(QueryValue(request, "pos"));
        return positions;
    }

    int mood = 0;
};

TEST_F(QqFamilyMoodTest, AsksWithTheLoginAndReadsEveryPictureOfEveryMood)
{
    LogIn();
    server->Route(
        "user.qzone.qq.com", kMoodPath,
        Reply::Text(R"(_Callback({"code":0,"msglist":[{"certified":0,"conlist":[{"con":"x"}],)"
                    R"("content":"海边","pic":[)"
                    R"({"pic_id":"1","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/one"},)"
                    R"({"pic_id":"2","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/two"}]},)"
                    R"({"certified":0,"content":"no pictures"}]});)"));

    ListQzoneMoodPhotos(*engine, mood);

    const auto requests = server->RequestsTo(kMoodPath);
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest &asked = requests[0];
    EXPECT_TRUE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "uin"), "10001");
    EXPECT_EQ(QueryValue(asked, "pos"), "0");
    EXPECT_EQ(QueryValue(asked, "num"), "20");
    EXPECT_NE(asked.query.find("&cgi_host=http%3A%2F%2Ftaotao.qq.com%2Fcgi-bin%2Femotion_cgi_msglist_v6&"),
              std::string::npos);
    EXPECT_EQ(QueryValue(asked, "code_version"), "1");
    EXPECT_EQ(QueryValue(asked, "format"), "jsonp");
    EXPECT_EQ(QueryValue(asked, "need_private_comment"), "1");
    EXPECT_EQ(QueryValue(asked, "g_tk"), Gtk("@abcdef"));
    EXPECT_EQ(asked.Header("Referer"), "http://qzs.qq.com/qzone/app/mood_v6/html/index.html");
    EXPECT_NE(asked.Header("Accept-Encoding").find("gzip"), std::string::npos);

    EXPECT_EQ(JobUrls(), QStringList({"http://a1.qpic.cn/psb?/V1/b/one", "http://a1.qpic.cn/psb?/V1/b/two"}));
    EXPECT_EQ(JobNames(), QStringList({"海边.jpg", "海边(2).jpg"}));
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(QqFamilyMoodTest, PrefersThePSkeyForTheGtk)
{
    LogIn();
    SetUrlCookie("http://user.qzone.qq.com/", "p_skey=PSKEY");
    RouteMoodPages({1});

    ListQzoneMoodPhotos(*engine, mood);

    const auto requests = server->RequestsTo(kMoodPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QueryValue(requests[0], "g_tk"), Gtk("PSKEY"));
}

TEST_F(QqFamilyMoodTest, WithoutTheSkeyCookieAsksTheUserToLogInAndAsksNothing)
{
    SetUrlCookie("http://user.qzone.qq.com/", "uin=o0123456");
    RouteMoodPages({20});

    ListQzoneMoodPhotos(*engine, mood);

    EXPECT_TRUE(server->RequestsTo(kMoodPath).empty());
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("登录")));
    EXPECT_EQ(engine->m_job.Count(), 0);
}

TEST_F(QqFamilyMoodTest, ARefusalWithCodeMinus3000ShowsTheSitesText)
{
    LogIn();
    server->Route("user.qzone.qq.com", kMoodPath,
                  Reply::Text(R"(_Callback({"code":-3000,"subcode":-4001,)"
                              R"("message":"请先登录空间","certified":1});)"));

    ListQzoneMoodPhotos(*engine, mood);

    EXPECT_EQ(host.Messages(), QStringList({"请先登录空间"}));
    EXPECT_EQ(server->RequestsTo(kMoodPath).size(), 1u);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(QqFamilyMoodTest, AStopEndsTheListingAfterThePicture)
{
    LogIn();
    RouteMoodPages({20});
    engine->m_nDownState = DOWN_STOP;

    ListQzoneMoodPhotos(*engine, mood);

    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->RequestsTo(kMoodPath).size(), 1u);
}

struct MoodPagingCase {
    std::vector<int> pageSizes; // the last repeats
    int pagingSwitch;           // "QQ说说" / "下载方式"
    std::vector<std::string> askedPositions;
    int pictures;
    int pauses;
    long long pausedMs;
};

void PrintTo(const MoodPagingCase &c, std::ostream *os)
{
    *os << "switch " << c.pagingSwitch << ", " << c.askedPositions.size() << " pages";
}

class QqFamilyMoodPagingTest : public QqFamilyMoodTest,
                               public ::testing::WithParamInterface<MoodPagingCase> {};

TEST_P(QqFamilyMoodPagingTest, AsksTheNextPageAfterAFullOneAndPausesLongerEachTime)
{
    const MoodPagingCase &c = GetParam();
    LogIn();
    WriteIni(QStringLiteral("[QQ说说]\n下载方式=%1\n").arg(c.pagingSwitch));
    RouteMoodPages(c.pageSizes);

    ListQzoneMoodPhotos(*engine, mood);

    EXPECT_EQ(AskedPositions(), c.askedPositions);
    EXPECT_EQ(engine->m_job.Count(), c.pictures);
    EXPECT_EQ(SleepCount(), c.pauses);
    EXPECT_EQ(SleptMs(), c.pausedMs);
}

INSTANTIATE_TEST_SUITE_P(
    QqFamily, QqFamilyMoodPagingTest,
    ::testing::Values(
        // 19 moods is not a full page: the listing ends after its pictures.
        MoodPagingCase{{19}, 0, {"0"}, 19, 1, 4200},
        MoodPagingCase{{20, 19}, 0, {"0", "20"}, 39, 2, 4200 + 4400},
        // Five pages at most without the switch: no pause after the fifth.
        MoodPagingCase{{20}, 0, {"0", "20", "40", "60", "80"}, 100, 4, 4200 + 4400 + 4600 + 4800},
        MoodPagingCase{{20, 20, 20, 20, 20, 20, 3}, 123, {"0", "20", "40", "60", "80", "100", "120"},
                       123, 7, 4200 + 4400 + 4600 + 4800 + 5000 + 5200 + 5400}));

// ---- QQ groups --------------------------------------------------------

class QqFamilyGroupTest : public QqFamilyTest {
protected:
    void SetUp() override
    {
        QqFamilyTest::SetUp();
        savedToken = g_strQzoneToken.Get();
        g_strQzoneToken.Set(QStringLiteral("TOKEN1"));
    }

    void TearDown() override
    {
        g_strQzoneToken.Set(savedToken);
        QqFamilyTest::TearDown();
    }

    void LogIn(const char *uinCookie = "guin=o0123456")
    {
        SetUrlCookie("https://h5.qzone.qq.com/", uinCookie);
        SetUrlCookie("https://h5.qzone.qq.com/", "skey=@group");
    }

    // start=0 answers with body, later pages with an empty album list.
    void RouteAlbumPage(const std::string &body)
    {
        server->Route("h5.qzone.qq.com", kGroupAlbumPath, [body](const RecordedRequest &request) {
            return Reply::Text(QueryValue(request, "start") == "0"
                                   ? body
                                   : R"(shine2_Callback({"code":0,"data":{"album":[]}}))");
        });
    }

    QString savedToken;
};

const std::string kGroupAlbums =
    R"(shine2_Callback({"code":0,"data":{"album":[)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c1\/200","createtime" : "2015-01-02 10:20:30",)"
    R"("id" : "V1abc","photocnt" : 12,"title" : "旅行"},)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c2","createtime" : "2016-01-01 00:00:00",)"
    R"("id" : "V1nameless","photocnt" : 3,"title" : ""},)"
    R"({"coverurl" : "http:\/\/p.qpic.cn\/qun\/c3","createtime" : "2017-05-06 07:08:09",)"
    R"("id" : "V1def","photocnt" : 0,"title" : "聚会"}]}}))";

TEST_F(QqFamilyGroupTest, ListsTheAlbumsPageByPageWithTheLogin)
{
    LogIn();
    RouteAlbumPage(kGroupAlbums);

    FetchList(QStringLiteral("123456789"), 0, 1);

    ASSERT_EQ(AlbumCount(), 2); // the album without a title is skipped
    const AlbumEntry &first = Album(0);
    EXPECT_EQ(first.m_strName, "旅行");
    EXPECT_EQ(first.m_strCoverUrl, "http://p.qpic.cn/qun/c1/200");
    EXPECT_EQ(first.m_strCreateTime, "2015-01-02 10：20：30");
    EXPECT_EQ(first.m_nPicCount, 12);
    EXPECT_EQ(first.m_nKind, 0);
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
    EXPECT_EQ(QueryValue(asked, "qunid"), "123456789");
    EXPECT_EQ(QueryValue(asked, "uin"), "123456");
    EXPECT_EQ(QueryValue(asked, "num"), "1000");
    EXPECT_EQ(QueryValue(asked, "cmd"), "qunGetAlbumList");
    EXPECT_EQ(QueryValue(asked, "callback"), "shine7_Callback");
    EXPECT_FALSE(QueryValue(asked, "_").empty());
    EXPECT_EQ(asked.Header("Referer"), "https://h5.qzone.qq.com/groupphoto/index?inqq=3&groupId=123456789");
    EXPECT_EQ(QueryValue(requests[0], "start"), "0");
    EXPECT_EQ(QueryValue(requests[1], "start"), "1000");
}

TEST_F(QqFamilyGroupTest, ARefusalEndsSilentlyAndTheListFetchExplains)
{
    LogIn();
    RouteAlbumPage(R"(shine2_Callback({"code":-10000,"message":"no right","data":{}}))");

    FetchList(QStringLiteral("123456789"), 0, 1);

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kGroupAlbumPath).size(), 1u);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("没有获取到相册")));
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("QQ群")));
}

TEST_F(QqFamilyGroupTest, AFailingPageIsAskedThreeTimesFiveSecondsApart)
{
    LogIn();
    Reply failure;
    failure.status = 500;
    failure.reason = "Server Error";
    server->Route("h5.qzone.qq.com", kGroupAlbumPath, failure);

    ListQqGroupAlbums(*engine, QStringLiteral("1"));

    EXPECT_EQ(server->RequestsTo(kGroupAlbumPath).size(), 3u);
    EXPECT_EQ(SleptMs(), 15000);
    EXPECT_EQ(AlbumCount(), 0);
}

TEST_F(QqFamilyGroupTest, AStopEndsTheListAfterTheAlbum)
{
    LogIn();
    RouteAlbumPage(kGroupAlbums);
    engine->m_nListState = LIST_STOP;

    ListQqGroupAlbums(*engine, QStringLiteral("1"));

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

class QqFamilyGroupLoginTest : public QqFamilyGroupTest,
                               public ::testing::WithParamInterface<GroupLoginCase> {};

TEST_P(QqFamilyGroupLoginTest, SendsTheLoginNumberWithoutItsPaddingZero)
{
    for (const std::string &cookie : GetParam().cookies)
        SetUrlCookie("https://h5.qzone.qq.com/", QString::fromStdString(cookie));
    RouteAlbumPage(kGroupAlbums);

    ListQqGroupAlbums(*engine, QStringLiteral("1"));

    const auto requests = server->RequestsTo(kGroupAlbumPath);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(QueryValue(requests[0], "uin"), GetParam().uin);
    EXPECT_EQ(QueryValue(requests[0], "g_tk"), Gtk(GetParam().gtkToken));
    ASSERT_GT(AlbumCount(), 0);
    EXPECT_TRUE(Album(0).m_strUrl.contains(QString::fromStdString("&uin=" + GetParam().uin + "&hostUin="
                                                                  + GetParam().uin + "&")));
}

INSTANTIATE_TEST_SUITE_P(
    QqFamily, QqFamilyGroupLoginTest,
    ::testing::Values(GroupLoginCase{{"guin=o0123456", "skey=@k"}, "123456", "@k"},
                      GroupLoginCase{{"guin=o00123", "skey=@k"}, "0123", "@k"},
                      // No group login cookie: the QQ login's number.
                      GroupLoginCase{{"p_uin=o0987", "skey=@k", "p_skey=PK"}, "987", "PK"},
                      // "skey=" at the very start is not the token.
                      GroupLoginCase{{"skey=@k", "guin=o05"}, "5", ""}));

// Three pictures on the first page, one on the second, none on the third.
std::string GroupPhotoPage(const std::string &start)
{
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
    QStringList names;
};

void PrintTo(const GroupPhotoCase &c, std::ostream *os)
{
    *os << "name mode " << c.nameMode;
}

class QqFamilyGroupPhotoTest : public QqFamilyGroupTest,
                               public ::testing::WithParamInterface<GroupPhotoCase> {};

TEST_P(QqFamilyGroupPhotoTest, ListsThePicturesByFiveHundredsWithTheirBestAddress)
{
    WriteIni(QStringLiteral("[QQ空间]\n取原始名方式=%1\n").arg(GetParam().nameMode));
    server->Route("h5.qzone.qq.com", kGroupPhotoPath, [](const RecordedRequest &request) {
        return Reply::Text(GroupPhotoPage(QueryValue(request, "start")));
    });
    engine->m_nSite = 0;
    engine->m_nSubType = 1;
    AddTestAlbum(QStringLiteral("旅行"),
                 QStringLiteral("qzonetoken=TOKEN1&qunId=42&albumId=V1abc&uin=7&hostUin=7&g_tk=99"));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://r.qpic.cn/x/1", "http://h.qpic.cn/x/800?w=2",
                                      "http://b.qpic.cn/x/3/800", "http://b.qpic.cn/x/4/800"}));
    EXPECT_EQ(JobNames(), GetParam().names);

    const auto requests = server->RequestsTo(kGroupPhotoPath);
    ASSERT_EQ(requests.size(), 3u);
    const RecordedRequest &asked = requests[0];
    EXPECT_TRUE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "albumId"), "V1abc");
    EXPECT_EQ(QueryValue(asked, "qunId"), "42");
    EXPECT_EQ(QueryValue(asked, "qzonetoken"), "TOKEN1");
    EXPECT_EQ(QueryValue(asked, "g_tk"), "99");
    EXPECT_EQ(QueryValue(asked, "callback"), "shine4_Callback");
    EXPECT_EQ(QueryValue(asked, "num"), "500");
    EXPECT_FALSE(QueryValue(asked, "_").empty());
    EXPECT_EQ(asked.Header("Referer"), "http://qun.qzone.qq.com/group");
    EXPECT_EQ(QueryValue(requests[0], "start"), "0");
    EXPECT_EQ(QueryValue(requests[1], "start"), "500");
    EXPECT_EQ(QueryValue(requests[2], "start"), "1000");
}

INSTANTIATE_TEST_SUITE_P(
    QqFamily, QqFamilyGroupPhotoTest,
    ::testing::Values(GroupPhotoCase{1, {"N1.jpg", "D2.jpg", "N3.jpg", "N4.jpg"}},
                      GroupPhotoCase{0, {"D1.jpg", "D2.jpg", "N3.jpg", "D4.jpg"}}));

// ---- Tencent Weibo ----------------------------------------------------

class QqFamilyWeiboTest : public QqFamilyTest {};

const std::string kWeiboAlbums =
    R"({"result":0,"info":{"list":[)"
    R"({"num":15,"name":"\u65c5\u884c","topicid":"T100","image":["http:\/\/t1.qpic.cn\/mblogpic\/abc"]},)"
    R"({"num":3,"name":"Uploads","type":"upload","image":["http:\/\/t1.qpic.cn\/mblogpic\/def"]},)"
    R"({"num":7,"name":"","topicid":"T300","image":["http:\/\/t1.qpic.cn\/mblogpic\/ghi"]}]}})";

TEST_F(QqFamilyWeiboTest, ListsTheAlbumsOfTheUserFoundOnTheUserPage)
{
    // The first "uin" on the page is not the user's.
    server->Route("t.qq.com", "/app/qzphoto/someone",
                  Reply::Text(R"(<script>var me = {"uin":"1"};)"
                              R"( MI.App.guest = {"uin":"4242","name":"x"};</script>)"));
    server->Route("api.t.qq.com", kWeiboApiPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "page") == "1" ? kWeiboAlbums : R"({"result":0,"info":{}})");
    });

    FetchList(QStringLiteral("http://t.qq.com/someone?pgv_ref=x"), 0, 2);

    EXPECT_EQ(engine->m_strParam1, "4242");
    EXPECT_EQ(engine->m_strParam2, "someone");
    EXPECT_EQ(engine->m_nSubType, 2);
    ASSERT_EQ(AlbumCount(), 2); // the album without a name is skipped
    EXPECT_EQ(Album(0).m_strName, "旅行");
    EXPECT_EQ(Album(0).m_strUrl, "T100");
    EXPECT_EQ(Album(0).m_nPicCount, 15);
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://t1.qpic.cn/mblogpic/abc/240");
    EXPECT_EQ(Album(1).m_strName, "Uploads");
    EXPECT_EQ(Album(1).m_strUrl, "upload");
    EXPECT_EQ(Album(1).m_nPicCount, -1);
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto page = server->RequestsTo("/app/qzphoto/someone");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].query, "preview");
    EXPECT_EQ(page[0].Header("Referer"), "http://api.t.qq.com/proxy.html");
    const auto requests = server->RequestsTo(kWeiboApiPath);
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest &asked = requests[0];
    EXPECT_FALSE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "op"), "1");
    EXPECT_EQ(QueryValue(asked, "uin"), "4242");
    EXPECT_EQ(QueryValue(asked, "n"), "12");
    EXPECT_EQ(QueryValue(asked, "apiType"), "14");
    EXPECT_NE(asked.query.find("&apiHost=http%3A%2F%2Fapi.t.qq.com&"), std::string::npos);
    EXPECT_EQ(QueryValue(asked, "_r"), "1382084292800");
    EXPECT_FALSE(QueryValue(asked, "g_tk").empty());
    EXPECT_EQ(asked.Header("Referer"), "http://api.t.qq.com/proxy.html");
    EXPECT_EQ(QueryValue(requests[0], "page"), "1");
    EXPECT_EQ(QueryValue(requests[1], "page"), "2");
}

// Page 1: a post with two pictures and a tagged text, a post whose own text
// is empty but quotes one; page 2: a post without any text; page 3: none.
std::string WeiboPostPage(const std::string &page)
{
    if (page == "1")
        return R"({"info":[{"id":"1","content":"<a href=\"x\">Hi<\/a> \u4f60\u597d",)"
               R"("realtime":1380000001,"image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/a1"},)"
               R"({"url":"http:\/\/t1.qpic.cn\/mblogpic\/a2"}]},)"
               R"({"id":"2","content":"","realtime":1380000002,"source":{"content":"quoted","from":"x"},)"
               R"("image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/b1"}]}]})";
    if (page == "2")
        return R"({"info":[{"id":"3","content":"","realtime":1380000003,)"
               R"("image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/c1"}]}]})";
    return R"({"info":[]})";
}

TEST_F(QqFamilyWeiboTest, ListsThePostPicturesAndCarriesTheLastPostTimeToTheNextPage)
{
    server->Route("api.t.qq.com", kWeiboApiPath, [](const RecordedRequest &request) {
        return Reply::Text(WeiboPostPage(QueryValue(request, "page")));
    });
    engine->m_nSite = 0;
    engine->m_nSubType = 2;
    engine->m_strParam1 = QStringLiteral("4242");
    engine->m_strParam2 = QStringLiteral("someone");
    AddTestAlbum(QStringLiteral("我的相册"), QStringLiteral("T100"));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://t1.qpic.cn/mblogpic/a1/2000",
                                      "http://t1.qpic.cn/mblogpic/a2/2000",
                                      "http://t1.qpic.cn/mblogpic/b1/2000",
                                      "http://t1.qpic.cn/mblogpic/c1/2000"}));
    EXPECT_EQ(JobNames(), QStringList({"Hi 你好.jpg", "Hi 你好(2).jpg", "quoted.jpg", "我的相册.jpg"}));

    const auto requests = server->RequestsTo(kWeiboApiPath);
    ASSERT_EQ(requests.size(), 3u);
    const RecordedRequest &first = requests[0];
    EXPECT_EQ(QueryValue(first, "op"), "2");
    EXPECT_EQ(QueryValue(first, "uin"), "4242");
    EXPECT_EQ(QueryValue(first, "topicid"), "T100");
    EXPECT_EQ(QueryValue(first, "n"), "24");
    EXPECT_EQ(QueryValue(first, "_r"), "1382325110273");
    EXPECT_EQ(QueryValue(first, "g_tk"), "7260918");
    EXPECT_NE(first.query.find("&apiHost=http%3A%2F%2Fapi.t.qq.com&"), std::string::npos);
    EXPECT_EQ(first.query.find("&time="), std::string::npos);
    EXPECT_EQ(first.Header("Referer"), "http://api.t.qq.com/proxy.html");
    EXPECT_EQ(QueryValue(requests[1], "page"), "2");
    EXPECT_EQ(QueryValue(requests[1], "time"), "1380000002");
    EXPECT_EQ(QueryValue(requests[1], "u"), "someone");
    EXPECT_FALSE(QueryValue(requests[1], "r").empty());
    EXPECT_EQ(QueryValue(requests[2], "time"), "1380000003");
}

} // namespace
