// QQ Zone album lists and picture lists, against the loopback server that
// answers for the site's real hosts.
#include "Qzone.h"
#include "SiteContext.h"
#include "SiteTest.h"
#include "SiteTokens.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using namespace fixture;

namespace {

// The loopback server answers for these hosts and paths, and the tests count and inspect requests
// by the same constants, so a changed address must change here and in the engine together.
constexpr char kUserHost[] = "user.qzone.qq.com";
constexpr char kRoutePath[] = "/proxy/domain/route.store.qq.com/GetRoute";
constexpr char kAlbumListPath[] = "/proxy/domain/alist.photo.qq.com/fcgi-bin/fcg_list_album_v3";
// The legacy album list is asked over plain HTTP on this host. The current list goes over TLS
// through the user host's proxy path.
constexpr char kLegacyAlbumHost[] = "alist.photo.qq.com";
constexpr char kLegacyAlbumPath[] = "/fcgi-bin/fcg_list_album_v2";
// Picture lists of the current kind go to this host's proxy path. The album list uses the user
// host instead.
constexpr char kMobileHost[] = "h5.qzone.qq.com";
constexpr char kPhotoListPath[] = "/proxy/domain/szstatic.photo.qzone.qq.com/fcgi-bin/cgi_list_photo";
constexpr char kLegacyPhotoHost[] = "gzplist.photo.qq.com";
constexpr char kLegacyPhotoPath[] = "/fcgi-bin/cgi_list_photo";
// This host equals the "sz" route's "nu" value in kRouteReply, so after a list fetch through that
// route the state's view host matches it.
constexpr char kViewHost[] = "sznu.photo.qq.com";
constexpr char kViewPath[] = "/cgi-bin/common/cgi_view_album_v2";
// Only the end-to-end download test serves picture bodies from this host.
constexpr char kPictureHost[] = "b1.photo.store.qq.com";
constexpr char kMoodPath[] = "/proxy/domain/taotao.qq.com/cgi-bin/emotion_cgi_msglist_v6";

// Three routes; the default "sz" stands between the others, so the lookup
// must skip to it, and the legacy list takes the "s" value after it.
constexpr char kRouteReply[] =
    R"(photoDomainNameCallback({"idcno":"12","default":"sz",)"
    R"("xa":{"nu":"xanu.photo.qq.com","p":"xanewp.photo.qq.com","s":"xastatic.photo.qq.com"},)"
    R"("sz":{"nu":"sznu.photo.qq.com","p":"sznewp.photo.qq.com","s":"szstatic.photo.qq.com"},)"
    R"("gz":{"nu":"gznu.photo.qq.com","p":"gznewp.photo.qq.com","s":"gzstatic.photo.qq.com"}}))";

// A page whose data has no album list. Routes answer it for any page past the real ones, which
// ends the paging.
constexpr char kNoAlbumsPage[] = R"(shine5_Callback({"code" : 0, "data" : {"albumsInUser" : 0}});)";
// A null "photoList" counts as an empty page and ends a legacy picture list.
constexpr char kNoPhotosPage[] = R"(shine0_Callback({"code":0,"data":{"photoList":null}});)";
// Code -10805 is the answer that makes the picture list ask kPasswordQuestion.
constexpr char kPasswordPage[] = R"(shine0_Callback({"code":-10805,"message":"需要密码","data":{}});)";

// Both questions are compared verbatim with what the host records, so the engine's wording must
// match these texts exactly.
const QString kVerifyQuestion = "加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)";
const QString kPasswordQuestion = "加密相册，是否输入密码？";

// "priv" is raw JSON text inserted unquoted, so "13" reaches the page as the number 13; "total"
// becomes the album's picture count.
struct TestAlbum {
    std::string id;
    std::string name;
    std::string priv;
    int total;
};

// One album object in the site's key order (alphabetical).
std::string AlbumJson(const TestAlbum &album)
{
    return R"({"allowAccess" : 1, "id" : ")" + album.id + R"(", "lastuploadtime" : 1, "name" : ")"
           + album.name + R"(", "order" : 0, "pre" : "http:\/\/a.qpic.cn\/)" + album.id + R"(\/a", "priv" : )"
           + album.priv + R"(, "total" : )" + std::to_string(album.total) + R"(, "viewtype" : 0})";
}

// Commas go only between albums, so an empty vector yields "albumList" : [] inside the same
// callback wrapper.
std::string AlbumPage(const std::vector<TestAlbum> &albums)
{
    std::string page = R"(shine5_Callback({"code" : 0, "data" : {"albumList" : [)";
    for (size_t i = 0; i < albums.size(); ++i)
        page += (i ? "," : "") + AlbumJson(albums[i]);
    return page + "]}});";
}

// Picture objects; each field text follows the object's "batchId".
std::string PhotoPage(const std::vector<std::string> &fields)
{
    // Each picture object opens with "batchId" 7 and closes with "width" 1. The caller's field
    // text must carry no outer commas, because it lands between those two pairs.
    std::string page = R"(shine0_Callback({"code":0,"data":{"photoList":[)";
    for (size_t i = 0; i < fields.size(); ++i)
        page += std::string(i ? "," : "") + R"({"batchId" : 7, )" + fields[i] + R"(, "width" : 1})";
    return page + "]}});";
}

// The decimal text of ComputeGtk for the token, in the form a request's g_tk value takes.
std::string Gtk(const char *token)
{
    return std::to_string(ComputeGtk(QString::fromUtf8(token)));
}

// Every test here starts with the route reply served and a login cookie set on both hosts.
class QzoneTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Routed once for every test; a test that routes the same path again replaces this reply,
        // as the failed-lookup test does with an empty text.
        server->Route(kUserHost, kRoutePath, Reply::Text(kRouteReply));
        // What a QQ login leaves, with a different token per host so that a
        // request shows which host's cookies it used. The first cookie keeps
        // "p_skey=" off the start, and its name hides a "uin=" without blank.
        for (const char *host : {"user.qzone.qq.com", "qzone.qq.com"}) {
            const QString root = QStringLiteral("http://%1/").arg(QLatin1String(host));
            SetUrlCookie(root, "pt2gguin=o0099999");
            SetUrlCookie(root, QStringLiteral("p_skey=pskey-%1").arg(QLatin1String(host)));
            // The legacy lists take this "@"-prefixed skey rather than the p_skey, as their g_tk
            // expectations show.
            SetUrlCookie(root, QStringLiteral("skey=@skey-%1").arg(QLatin1String(host)));
            // The current lists send this login as "12345" with zeros stripped, while the legacy
            // lists send "0012345".
            SetUrlCookie(root, "uin=o0012345");
        }
    }

    // An album of 12345 as a list fetch leaves it, with the route values
    // the picture lists use.
    int AddTestAlbum(const QString &id, int pictures, int kind = 0,
                     const QString &cover = "http://a.qpic.cn/x/b")
    {
        // Site 0 with sub-type 0 is the case whose family state the picture lists read, so the
        // album must be added under it.
        engine->m_nSite = 0;
        engine->m_nSubType = 0;
        // Fills the state with the legacy picture host, the view host and the current picture
        // host, as a list fetch through the "sz" route would leave them.
        State() = {kLegacyPhotoHost, kViewHost, "szstatic.photo.qzone.qq.com"};
        AlbumEntry album;
        album.m_strName = "album " + id;
        // Picture requests take idcNum, hostUin and the album id ("topicId" or "albumId") from
        // this address.
        album.m_strUrl = "idcNum=12&hostUin=12345&albumid=" + id;
        album.m_strCoverUrl = cover;
        album.m_nPicCount = pictures;
        album.m_nKind = kind;
        engine->AddAlbum(album);
        // The index of the new album, which relies on AddAlbum appending at the end.
        return AlbumCount() - 1;
    }

    // What the list leaves for the picture lists.
    QzoneState &State() { return SiteContext(*engine).Family<QzoneState>(); }

    void ListAlbums(const QString &qq)
    {
        // Calls the album list directly, without FetchList, so the dispatcher adds no moods album
        // and shows no summary message.
        SiteContext site(*engine);
        ListQzoneAlbums(site, qq);
    }

    void ListLegacyPhotos(int albumIndex)
    {
        // Runs only the legacy picture list, skipping the current list that ListPhotos would try
        // first.
        SiteContext site(*engine);
        ListQzonePhotosLegacy(site, albumIndex);
    }

    // JobUrls() as listed: an address with no preview still ends in CR LF.
    // These are the addresses without that fallback part.
    QStringList JobAddresses() const
    {
        // Each job address is stripped of its CR LF fallback part, so tests can compare the main
        // addresses alone.
        QStringList addresses;
        for (const QString &url : engine->m_job.m_arrUrls)
            addresses << AddressWithoutFallback(url);
        return addresses;
    }

    // Paths asked of the legacy picture hosts, in order.
    std::vector<std::string> LegacyPhotoPaths() const
    {
        // Filters by host, so the result holds both the legacy list's path and the album view's
        // path in the order they were asked.
        std::vector<std::string> paths;
        for (const RecordedRequest &request : server->Requests())
            if (request.host == kLegacyPhotoHost || request.host == kViewHost)
                paths.push_back(request.path);
        return paths;
    }
};

// Reads the login number and g_tk from cookies set on one address, covering the choice between
// p_skey and skey and the stripping of zeros.
TEST_F(QzoneTest, LoginNumberAndGtkFromTheCookieText)
{
    struct Case {
        std::vector<const char *> cookies;
        bool preferPSkey;
        bool stripZeros;
        quint32 gtk;
        QString uin;
    };
    // Case one: p_skey is preferred and zeros are stripped, so g_tk comes from "P" and "o0012345"
    // becomes "12345". Case two takes "S" and keeps "0012345".
    const Case cases[] = {
        {{"a=1", "p_skey=P", "skey=S", "uin=o0012345"}, true, true, ComputeGtk("P"), "12345"},
        {{"a=1", "p_skey=P", "skey=S", "uin=o0012345"}, false, false, ComputeGtk("S"), "0012345"},
        // "p_skey=" at the very start does not count.
        {{"p_skey=P", "skey=S"}, true, true, ComputeGtk("S"), ""},
        // Neither token, or "skey=" without a blank before it: the empty token.
        {{"a=1", "uin=o7"}, true, true, 5381, "7"},
        {{"skey=S", "uin=o7"}, false, true, 5381, "7"},
    };
    for (const Case &c : cases) {
        // Cleared before each case so no cookie from an earlier case takes part.
        ClearCookies();
        for (const char *cookie : c.cookies)
            SetUrlCookie("http://cookies.qzone.qq.com/", cookie);
        // The first cookie labels each case, and it differs between all but the first two.
        SCOPED_TRACE(c.cookies.front());
        const QzoneLogin login = ReadQzoneLogin("http://cookies.qzone.qq.com/", c.preferPSkey, c.stripZeros);
        EXPECT_EQ(login.m_nGtk, c.gtk);
        EXPECT_EQ(login.m_strLoginUin, c.uin);
    }
}

TEST_F(QzoneTest, ListsEveryPageOfAlbumsInOrder)
{
    std::vector<TestAlbum> first;
    // Exactly 48 albums, the pageNum the list asks for, so a full first page; album i has the name
    // 相册i and i pictures.
    for (int i = 0; i < 48; ++i)
        first.push_back({"A" + std::to_string(i), "相册" + std::to_string(i), "1", i});
    // Access kinds by "priv" (the "3" test comes first); a nameless album is
    // skipped and the one after it still read.
    const std::vector<TestAlbum> second = {
        {"B0", "私密", "13", 5}, {"B1", "好友6", "6", 6}, {"B2", "好友4", "4", 7},
        {"B3", "", "1", 1},      {"B4", "加密", "5", 8},  {"B5", "公开", "1", 9},
    };
    // pageStart 0 gets the first page, 48 the second, and anything later the empty page. That
    // gives three requests, the last finding nothing.
    server->Route(kUserHost, kAlbumListPath, [&](const RecordedRequest &request) {
        const std::string start = QueryValue(request, "pageStart");
        if (start == "0")
            return Reply::Text(AlbumPage(first));
        return Reply::Text(start == "48" ? AlbumPage(second) : kNoAlbumsPage);
    });

    FetchList("12345");

    // 48 albums, then the second page's six less the nameless B3, then the moods album FetchList
    // appends.
    ASSERT_EQ(AlbumCount(), 48 + 5 + 1);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(Album(i).m_strName, QStringLiteral("相册%1").arg(i));
        EXPECT_EQ(Album(i).m_nPicCount, i);
    }
    EXPECT_EQ(Album(0).m_strUrl, "idcNum=12&hostUin=12345&albumid=A0");
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://a.qpic.cn/A0/a");
    const QStringList names = {"私密", "好友6", "好友4", "加密", "公开", "说说里的图片"};
    // priv "13" reads as private although it contains "3", "6" and "4" read as friends, "5" as
    // password, and "1" as kind 0.
    const int kinds[] = {AK_PRIVATE, AK_FRIENDS, AK_FRIENDS, AK_PASSWORD, 0};
    const int counts[] = {5, 6, 7, 8, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Album(48 + i).m_strName, names[i]);
        EXPECT_EQ(Album(48 + i).m_nKind, kinds[i]);
        EXPECT_EQ(Album(48 + i).m_nPicCount, counts[i]);
    }
    // Index 52 is B5 because B3 was skipped; the address carries the route's idcno "12".
    EXPECT_EQ(Album(52).m_strUrl, "idcNum=12&hostUin=12345&albumid=B5");
    EXPECT_EQ(Album(53).m_strName, names[5]);
    // The legacy list host, the "sz" view host and the current picture host are left in the state
    // for the picture lists.
    EXPECT_EQ(State().m_strListHost, "alist.photo.qq.com");
    EXPECT_EQ(State().m_strViewHost, "sznu.photo.qq.com");
    EXPECT_EQ(State().m_strPhotoHost, "szstatic.photo.qzone.qq.com");

    // The route is looked up once over TLS. The current list found albums, so the legacy list
    // never asked its own route.
    const auto route = server->RequestsTo(kRoutePath);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_TRUE(route[0].tls);
    EXPECT_EQ(route[0].query, "UIN=12345&type=json&version=2");
    EXPECT_EQ(route[0].Header("Referer"), "http://user.qzone.qq.com/12345");

    // A page with albums always leads to one more request.
    const auto pages = server->RequestsTo(kAlbumListPath);
    ASSERT_EQ(pages.size(), 3u);
    // The g_tk comes from the user host's p_skey, because the album list prefers it.
    const std::string gtk = Gtk("pskey-user.qzone.qq.com");
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].tls);
        EXPECT_EQ(pages[i].host, kUserHost);
        // Masked puts "*" in place of the values that change between runs, the page start and the
        // "_" stamp, so the rest of the query is compared exactly.
        EXPECT_EQ(Masked(pages[i], {"pageStart", "_"}),
                  "g_tk=" + gtk
                      + "&callback=shine5_Callback&hostUin=12345&uin=12345&appid=4&inCharset=utf-8"
                        "&outCharset=utf-8&source=qzone&plat=qzone&format=jsonp&notice=0&filter=1"
                        "&handset=4&pageNumModeSort=40&pageNumModeClass=15&needUserInfo=1&idcNum=12"
                        "&mode=2&sortOrder=0&pageStart=*&pageNum=48&callbackFun=shine5&_=*");
        // Page starts go 0, 48, 96: each page advances by pageNum.
        EXPECT_EQ(QueryValue(pages[i], "pageStart"), std::to_string(48 * i));
        EXPECT_TRUE(IsStamp(QueryValue(pages[i], "_")));
        EXPECT_EQ(pages[i].Header("Referer"), "http://user.qzone.qq.com/12345");
        // The current album list advertises no compression, unlike the legacy list and the picture
        // lists.
        EXPECT_FALSE(pages[i].HasHeader("Accept-Encoding"));
    }
    // The legacy list is asked only when the current one finds nothing, which is not the case
    // here.
    EXPECT_TRUE(server->RequestsTo(kLegacyAlbumPath).empty());
    EXPECT_TRUE(host.Messages().isEmpty());
}

// A -3000 refusal either shows the site's text or asks to verify, depending on where a certain
// text stands in the message.
TEST_F(QzoneTest, RefusedListShowsTheSiteTextOrAsksForVerification)
{
    struct Case {
        const char *msg;
        bool yes;
        QStringList messages;
        QStringList questions;
        QStringList pages;
    };
    // The busy text preceded by other words is shown as is. Alone at the start it leads to the
    // verify question, and a "yes" opens the user page with a trailing " 0".
    const Case cases[] = {
        {"对不起，您的操作过于频繁，请稍后再试", true, {"对不起，您的操作过于频繁，请稍后再试"}, {}, {}},
        // The busy text at the very start is not the busy case.
        {"您的操作过于频繁", true, {}, {kVerifyQuestion}, {"http://user.qzone.qq.com/12345 0"}},
        {"主人设置了访问权限", false, {}, {kVerifyQuestion}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        // Sizes are taken before each case so that mid() compares only what that case added.
        const auto messages = host.Messages().size();
        const auto questions = host.Questions().size();
        const auto pages = host.Pages().size();
        // Requests are cleared so each case's single list request can be counted alone.
        server->ClearRequests();
        server->Route(kUserHost, kAlbumListPath,
                      Reply::Text(std::string(R"(shine5_Callback({"code" : -3000, "msg" : ")") + c.msg
                                  + R"(", "data" : {}});)"));
        // The host's answer to the verify question; "no" opens no page.
        host.m_bYes = c.yes;

        ListAlbums("12345");

        EXPECT_EQ(host.Messages().mid(messages), c.messages);
        EXPECT_EQ(host.Questions().mid(questions), c.questions);
        EXPECT_EQ(host.Pages().mid(pages), c.pages);
        EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
        EXPECT_EQ(AlbumCount(), 0);
    }
}

// The current list finds no albums, so the legacy list is asked and its albums are used.
TEST_F(QzoneTest, LegacyListOnlyWhenTheCurrentListFindsNothing)
{
    WriteIni("[QQ空间]\nV2编码=UTF8\n");
    server->Route(kUserHost, kAlbumListPath, Reply::Text(kNoAlbumsPage));
    Reply legacy = Reply::Text("shine0_Callback({\"code\" : 0, \"data\" : {\"album\" : ["
                               + AlbumJson({"L1", "旧相册", "4", 3}) + ","
                               + AlbumJson({"L2", "另一个", "1", 0}) + "]}});");
    // The legacy reply is gzip-compressed. The client advertises "gzip, deflate" and must decode
    // the body before reading it.
    legacy.gzip = true;
    server->Route(kLegacyAlbumHost, kLegacyAlbumPath, legacy);

    FetchList("12345");

    // Two legacy albums and the moods album.
    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(Album(0).m_strName, "旧相册");
    EXPECT_EQ(Album(0).m_strUrl, "idcNum=12&hostUin=12345&albumid=L1");
    // priv "4" in the legacy list also maps to friends.
    EXPECT_EQ(Album(0).m_nKind, AK_FRIENDS);
    EXPECT_EQ(Album(0).m_nPicCount, 3);
    EXPECT_EQ(Album(1).m_strName, "另一个");
    EXPECT_EQ(Album(2).m_strName, "说说里的图片");
    // The legacy picture list will ask the next route's "plist" host.
    EXPECT_EQ(State().m_strListHost, kLegacyPhotoHost);
    EXPECT_EQ(State().m_strViewHost, kViewHost);

    const auto routes = server->RequestsTo(kRoutePath);
    // Two route lookups: the current list's, then the legacy list's own. Only the second
    // advertises compression.
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[1].Header("Accept-Encoding"), "gzip, deflate");
    const auto lists = server->RequestsTo(kLegacyAlbumPath);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0].tls);
    EXPECT_EQ(lists[0].host, kLegacyAlbumHost);
    // The legacy list's g_tk is built from the user host's skey, not its p_skey.
    EXPECT_EQ(Masked(lists[0], {"t"}), "hostUin=12345&format=jsonp&plat=qzone&source=qzone&t=*&g_tk="
                                           + Gtk("@skey-user.qzone.qq.com"));
    EXPECT_TRUE(IsStamp(QueryValue(lists[0], "t")));
    EXPECT_EQ(lists[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(lists[0].Header("Referer"), "http://user.qzone.qq.com/12345");
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(QzoneTest, FailedRouteLookupIsReportedByBothLists)
{
    // An empty route reply makes both lists fail before any list request.
    server->Route(kUserHost, kRoutePath, Reply::Text(""));
    FetchList("12345");
    EXPECT_EQ(AlbumCount(), 0);
    // One error from each list, then the dispatcher's own message about nothing found.
    ASSERT_EQ(host.Messages().size(), 3); // the last is the dispatcher's
    EXPECT_EQ(host.Messages().mid(0, 2), (QStringList{"QQ空间相册错误1", "QQ空间相册错误1"}));
    EXPECT_EQ(server->RequestsTo(kRoutePath).size(), 2u);
    EXPECT_TRUE(server->RequestsTo(kAlbumListPath).empty());
    EXPECT_TRUE(server->RequestsTo(kLegacyAlbumPath).empty());
}

TEST_F(QzoneTest, StopRequestsEndTheListsAfterTheCurrentItem)
{
    // The handler sets the stop flag while answering, so the list takes the first album of the
    // page and stops before the second and before any next page.
    server->Route(kUserHost, kAlbumListPath, [&](const RecordedRequest &) {
        engine->m_nListState = LIST_STOP;
        return Reply::Text(AlbumPage({{"A", "a", "1", 1}, {"B", "b", "1", 1}}));
    });
    ListAlbums("12345");
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);

    // A count of -1 gives the picture list no count to stop at.
    const int album = AddTestAlbum("V1", -1);
    server->Route(kMobileHost, kPhotoListPath, [&](const RecordedRequest &) {
        // The stop flag is set during the picture request, so only the first picture is taken and
        // no pause follows.
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(PhotoPage(
            {R"("name" : "p1", "raw" : "http://x/1.jpg")", R"("name" : "p2", "raw" : "http://x/2.jpg")"}));
    });
    ListPhotos(album);
    EXPECT_EQ(JobAddresses(), QStringList{"http://x/1.jpg"});
    EXPECT_EQ(server->RequestsTo(kPhotoListPath).size(), 1u);
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(QzoneTest, PhotosArePagedThroughTheMobileProxyWithAGrowingPause)
{
    host.m_strInput = "12345";
    // The album claims three pictures, the count that ends the paging.
    const int album = AddTestAlbum("V1abc", 3);
    server->Route(kMobileHost, kPhotoListPath, [&](const RecordedRequest &request) {
        // Page 0 answers p1 and p2, and every later page answers p3 alone.
        const std::string n = QueryValue(request, "pageStart") == "0" ? "1" : "3";
        std::vector<std::string> pieces = {R"("name" : "p)" + n + R"(", "raw" : "http://b/)" + n
                                           + R"(.jpg")"};
        if (n == "1")
            pieces.push_back(R"("name" : "p2", "raw" : "http://b/2.jpg")");
        return Reply::Text(PhotoPage(pieces));
    });

    ListPhotos(album);

    EXPECT_EQ(JobAddresses(), (QStringList{"http://b/1.jpg", "http://b/2.jpg", "http://b/3.jpg"}));
    // The album's count is reached: no third page, no legacy list.
    const auto pages = server->RequestsTo(kPhotoListPath);
    // After the second page three pictures match the album's count of 3, so neither a third page
    // nor the legacy list is asked.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(LegacyPhotoPaths().empty());
    EXPECT_TRUE(pages[0].tls);
    EXPECT_EQ(pages[0].host, kMobileHost);
    // The current picture list asks 400 a page, with the login number stripped of zeros and g_tk
    // from the second host's p_skey.
    EXPECT_EQ(Masked(pages[0], {"t"}),
              "t=*&mode=0&idcNum=12&hostUin=12345&topicId=V1abc&noTopic=0&uin=12345&pageStart=0"
              "&pageNum=400&skipCmtCount=0&singleurl=1&batchId=&notice=0&appid=4&inCharset=utf-8"
              "&outCharset=utf-8&source=qzone&plat=qzone&outstyle=json&format=jsonp&json_esc=1"
              "&question=&answer=&callbackFun=shine0&g_tk="
                  + Gtk("pskey-qzone.qq.com"));
    // The second start is 400: pages advance by pageNum, not by how many pictures came back.
    EXPECT_EQ(QueryValue(pages[1], "pageStart"), "400");
    const long long t1 = std::stoll(QueryValue(pages[0], "t"));
    const long long t2 = std::stoll(QueryValue(pages[1], "t"));
    EXPECT_GE(t1, 1000000);
    // The second page's stamp lies in a fixed window above the first's, which ties it to the pause
    // taken between the two requests.
    EXPECT_GE(t2, t1 + 1000000);
    EXPECT_LT(t2, t1 + 1000000 + 60000);
    for (const RecordedRequest &page : pages) {
        EXPECT_EQ(page.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(page.Header("Referer"), "http://user.qzone.qq.com/12345");
    }
    // No pause after the last page.
    EXPECT_EQ(SleepCount(), 1);
    // One pause, between the two pages, of 4200 ms: the first step of the growing pause.
    EXPECT_EQ(SleptMs(), 4200);
}

// The page pause grows by 200 ms from 4200 and stops growing at a cap that the switches file can
// set.
TEST_F(QzoneTest, PhotoPagePausesStopGrowingAtTheSwitchesFileCap)
{
    // One picture a page, so every page is asked; no pause after the last.
    const struct {
        const char *ini;
        long long pausedMs;
    } cases[] = {
        // By default the pauses grow until the 20th page, as long albums have always had.
        {"", 200LL * (21 + 40) * 20 / 2 + 2 * 8000},
        {"[set]\npagePauseMaxMs=5000\n", 4200 + 4400 + 4600 + 4800 + 18 * 5000},
        {"[set]\npagePauseMaxMs=0\n", 0},
    };
    server->Route(kMobileHost, kPhotoListPath, [&](const RecordedRequest &request) {
        // Page number from the start: start 800 gives 800 / 400 + 1 = 3, so picture n sits on page
        // n.
        const std::string n = std::to_string(std::stoi(QueryValue(request, "pageStart")) / 400 + 1);
        return Reply::Text(PhotoPage({R"("name" : "p)" + n + R"(", "raw" : "http://b/)" + n + R"(.jpg")"}));
    });
    host.m_strInput = "12345";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(QString::fromUtf8(c.ini));
        // Each case adds a new album of 23 pictures, so 23 pages and 22 pauses.
        const int album = AddTestAlbum("V1abc", 23);
        // Pauses add up across cases, so each case compares only its own difference.
        const int pausesBefore = SleepCount();
        const long long msBefore = SleptMs();

        ListPhotos(album);

        EXPECT_EQ(engine->m_job.Count(), 23);
        EXPECT_EQ(SleepCount() - pausesBefore, 22);
        EXPECT_EQ(SleptMs() - msBefore, c.pausedMs);
    }
}

TEST_F(QzoneTest, PictureAddressAndTitleFromThePiece)
{
    // In the "pre" address the fallback turns "/a/" into "/b/", as the preview value below shows.
    constexpr char kPre[] = R"("pre" : "http:\/\/b1.photo.store.qq.com\/psb?\/V1\/a\/pre.jpg")";
    const QString preview = "\r\nhttp://b1.photo.store.qq.com/psb?/V1/b/pre.jpg";
    struct Case {
        const char *label;
        QString ini;
        std::string piece;
        QString url;
        QString name;
    };
    // Raw addresses have "psbe" turned into "psb" and keep "/o/". A raw upload moves to the
    // r.photo host with "/r/". A name is trimmed and gets ".jpg".
    const Case cases[] = {
        {"raw address, psbe fixed, preview as fallback", "",
         R"("name" : " sunrise ", "desc" : "d", )"
         R"("raw" : "http://b1.photo.store.qq.com/psbe?/V1/o/raw.jpg", "raw_upload" : 0, )"
             + std::string(kPre),
         "http://b1.photo.store.qq.com/psb?/V1/o/raw.jpg" + preview, "sunrise.jpg"},
        {"big pictures take the url address", "下载大图=1",
         R"("name" : "big", "raw" : "http://b1.photo.store.qq.com/psb?/V1/o/raw.jpg", )"
         R"("url" : "http://b1.photo.store.qq.com/psb?/V1/b/url.jpg", )"
             + std::string(kPre),
         "http://b1.photo.store.qq.com/psb?/V1/b/url.jpg" + preview, "big.jpg"},
        {"raw upload goes to its own host", "",
         R"("name" : "up", "raw" : "http://b1.photo.store.qq.com/psb?/V1/b/raw.jpg", )"
         R"("raw_upload" : 1, )"
             + std::string(kPre),
         "http://r.photo.store.qq.com/psb?/V1/r/raw.jpg" + preview, "up.jpg"},
        {"no raw: the unescaped url, title from desc", "",
         R"("name" : "", "desc" : "desc only", "raw" : "", "raw_upload" : 0, )"
         R"("url" : "http:\/\/b1.photo.store.qq.com\/psbe?\/V1\/b\/url.jpg", )"
             + std::string(kPre),
         "http://b1.photo.store.qq.com/psb?/V1/b/url.jpg" + preview, "desc only.jpg"},
        {"description first", "取原始名方式=0",
         R"("name" : "the name", "desc" : " the desc ", "raw" : "http://b1.photo.store.qq.com/1.jpg")",
         "http://b1.photo.store.qq.com/1.jpg\r\n", "the desc.jpg"},
        {"nothing to fetch", "", R"("name" : "empty")", "http:", "empty.jpg"},
    };
    host.m_strInput = "12345";
    // One album serves every case; each case rewrites the switches file and routes the page again,
    // which replaces the last reply.
    const int album = AddTestAlbum("V1", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        WriteIni("[QQ空间]\n" + c.ini + "\n");
        server->Route(kMobileHost, kPhotoListPath, Reply::Text(PhotoPage({c.piece})));
        ListPhotos(album);
        EXPECT_EQ(JobUrls(), QStringList{c.url});
        EXPECT_EQ(JobNames(), QStringList{c.name});
    }
}

TEST_F(QzoneTest, PasswordAlbumOpensItsPageAndAsksTheSamePageAgain)
{
    const int album = AddTestAlbum("V1pw", 1, AK_PASSWORD);
    // Shared between the host's page callback and the server's handler, so the handler sees the
    // flag once the page has been opened.
    std::atomic<bool> unlocked{false};
    // Opening the album page sets the flag, so the repeated request receives the picture page
    // instead of the password answer.
    host.m_onPage = [&](const QString &) { unlocked = true; };
    server->Route(kMobileHost, kPhotoListPath, [&](const RecordedRequest &) {
        return Reply::Text(unlocked ? PhotoPage({R"("name" : "p", "raw" : "http://b/p.jpg")"})
                                    : kPasswordPage);
    });

    ListPhotos(album);

    EXPECT_EQ(host.Questions(), QStringList{kPasswordQuestion});
    // The album's page is opened at the user address with the album id and a trailing " 0".
    EXPECT_EQ(host.Pages(), QStringList{"http://user.qzone.qq.com/12345/photo/V1pw 0"});
    const auto pages = server->RequestsTo(kPhotoListPath);
    ASSERT_EQ(pages.size(), 2u);
    // The retry asks the same first page again rather than moving on.
    EXPECT_EQ(QueryValue(pages[1], "pageStart"), "0");
    EXPECT_EQ(JobAddresses(), QStringList{"http://b/p.jpg"});
    // The pause after the password; none after the album's one page.
    EXPECT_EQ(SleptMs(), 3000);
}

TEST_F(QzoneTest, PasswordAlbumAnsweredNoEndsWithNothing)
{
    const int album = AddTestAlbum("V1pw", 1, AK_PASSWORD);
    host.m_bYes = false;
    server->Route(kMobileHost, kPhotoListPath, Reply::Text(kPasswordPage));

    ListPhotos(album);

    EXPECT_EQ(host.Questions(), QStringList{kPasswordQuestion});
    EXPECT_TRUE(host.Pages().isEmpty());
    EXPECT_EQ(server->RequestsTo(kPhotoListPath).size(), 1u);
    // The download then tries the legacy view of the password album.
    EXPECT_EQ(LegacyPhotoPaths(), std::vector<std::string>{kViewPath});
    EXPECT_EQ(engine->m_job.Count(), 0);
}

TEST_F(QzoneTest, EmptyAlbumCountLeavesThePicturesToTheLegacyList)
{
    host.m_strInput = "12345";
    // A count of 0 skips the current list entirely and leaves the pictures to the legacy list.
    const int album = AddTestAlbum("V1abc", 0);
    server->Route(kLegacyPhotoHost, kLegacyPhotoPath, [&](const RecordedRequest &request) {
        if (QueryValue(request, "pageStart") != "0")
            return Reply::Text(kNoPhotosPage);
        // The first picture is a raw upload whose "psbe" raw address becomes "psb" with "/r/" on
        // the same host. The second has no raw and takes "origin_url", with no fallback because
        // "pre" is empty.
        return Reply::Text(PhotoPage({
            R"("name" : "one", "raw" : "http:\/\/b1.photo.store.qq.com\/psbe?\/V1\/o\/1.jpg", )"
            R"("raw_upload" : 1, "pre" : "http:\/\/b1.photo.store.qq.com\/psb?\/V1\/a\/1.jpg")",
            R"("name" : "two", "raw" : "", "raw_upload" : 0, )"
            R"("origin_url" : "http:\/\/b1.photo.store.qq.com\/V1\/o\/2.jpg", "pre" : "")",
        }));
    });

    ListPhotos(album);

    EXPECT_TRUE(server->RequestsTo(kPhotoListPath).empty());
    EXPECT_EQ(JobUrls(), (QStringList{"http://b1.photo.store.qq.com/psb?/V1/r/1.jpg\r\n"
                                      "http://b1.photo.store.qq.com/psb?/V1/b/1.jpg",
                                      "http://b1.photo.store.qq.com/V1/o/2.jpg\r\n"}));
    EXPECT_EQ(JobNames(), (QStringList{"one.jpg", "two.jpg"}));
    // The second page is empty; with pictures listed, the album view is not asked.
    EXPECT_EQ(LegacyPhotoPaths(), (std::vector<std::string>{kLegacyPhotoPath, kLegacyPhotoPath}));
    const auto pages = server->RequestsTo(kLegacyPhotoPath);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].tls);
    EXPECT_EQ(pages[0].host, kLegacyPhotoHost);
    // The legacy picture list asks 500 a page in gbk, sends the login number unstripped, and takes
    // g_tk from the user host's skey.
    EXPECT_EQ(Masked(pages[0], {"_"}),
              "g_tk=" + Gtk("@skey-user.qzone.qq.com")
                  + "&callback=shine0_Callback&mode=0&idcNum=12&hostUin=12345&topicId=V1abc&noTopic=0"
                    "&uin=0012345&pageStart=0&pageNum=500&singleurl=1&notice=0&appid=4&inCharset=gbk"
                    "&outCharset=gbk&source=qzone&plat=qzone&outstyle=json&format=jsonp&json_esc=1"
                    "&callbackFun=shine0&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(pages[0], "_")));
    EXPECT_EQ(QueryValue(pages[1], "pageStart"), "500");
    EXPECT_EQ(pages[0].Header("Referer"), "http://user.qzone.qq.com/12345");
    // The legacy picture list takes no pauses between its pages.
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(QzoneTest, LegacyListFallsBackToTheAlbumView)
{
    const std::string list = kLegacyPhotoPath, view = kViewPath;
    struct Case {
        int kind;
        bool q2;
        std::vector<std::string> paths;
    };
    // A kind-0 album asks the list and then the view. A friends album goes straight to the view,
    // unless a Q2.txt file exists in the app folder.
    const Case cases[] = {
        {0, false, {list, view}},
        {AK_FRIENDS, false, {view}},
        {AK_FRIENDS, true, {list, view}},
    };
    // The list always answers empty, so every case ends up at the view, which has the one picture.
    server->Route(kLegacyPhotoHost, kLegacyPhotoPath, Reply::Text(kNoPhotosPage));
    server->Route(kViewHost, kViewPath,
                  Reply::Text(PhotoPage({R"("name" : "v", "raw" : "http://b/v.jpg")"})));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.q2);
        // The file stays in place once written; only the last case needs it.
        if (c.q2)
            WriteFileBytes(appDir.File("Q2.txt"), "");
        server->ClearRequests();
        // The job is cleared and its folder set again, so each case's addresses stand alone.
        engine->m_job.Clear();
        engine->m_job.m_strFolder = saveDir.Path() + "/";
        // Album ids follow the album count: V0, V1 and then V2, which the last case's view request
        // carries.
        ListLegacyPhotos(AddTestAlbum("V" + QString::number(AlbumCount()), 5, c.kind));
        EXPECT_EQ(LegacyPhotoPaths(), c.paths);
        EXPECT_EQ(JobAddresses(), QStringList{"http://b/v.jpg"});
    }
    const auto views = server->RequestsTo(kViewPath);
    // Requests are cleared per case, so only the last case's view request remains.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(Masked(views[0], {"t"}),
              "inCharset=gbk&outCharset=gbk&format=jsonp&plat=qzone&source=qzone&idcNum=12&hostUin=12345"
              "&albumId=V2&t=*&g_tk="
                  + Gtk("@skey-user.qzone.qq.com") + "&uin=0012345");

    // The moods album is never read by the legacy list.
    server->ClearRequests();
    // The cover that marks the moods album makes the legacy list ask nothing.
    ListLegacyPhotos(AddTestAlbum("M", -1, 0, "123"));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(QzoneTest, DownloadsTwoAlbumsEndToEnd)
{
    server->Route(kUserHost, kAlbumListPath, [&](const RecordedRequest &request) {
        if (QueryValue(request, "pageStart") != "0")
            return Reply::Text(kNoAlbumsPage);
        return Reply::Text(AlbumPage({{"S1", "春天", "1", 2}, {"S2", "夏天", "1", 1}}));
    });
    const std::string pictures = "http://" + std::string(kPictureHost);
    server->Route(kMobileHost, kPhotoListPath, [&](const RecordedRequest &request) {
        if (QueryValue(request, "topicId") == "S1")
            return Reply::Text(PhotoPage({R"("name" : "first", "raw" : ")" + pictures + R"(/S1/1.jpg")",
                                          R"("name" : "second", "raw" : ")" + pictures + R"(/S1/2.jpg")"}));
        return Reply::Text(PhotoPage({R"("name" : "third", "raw" : ")" + pictures
                                      + R"(/S2/gone.jpg", "pre" : ")" + pictures + R"(/S2/a/pre.jpg")"}));
    });
    // Each picture body is two fixed leading bytes followed by its own path, so a saved file shows
    // which address filled it.
    for (const char *path : {"/S1/1.jpg", "/S1/2.jpg", "/S2/b/pre.jpg"})
        server->Route(kPictureHost, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
    // The raw picture answers 404, so the download must fall back to the "pre" address with "/a/"
    // turned into "/b/".
    Reply gone = Reply::Text("", "image/jpeg");
    gone.status = 404;
    gone.reason = "Not Found";
    server->Route(kPictureHost, "/S2/gone.jpg", gone);

    FetchList("12345");
    ASSERT_EQ(AlbumCount(), 3);
    // Only the two real albums are checked, leaving the moods album out of the download.
    host.m_checked = {0, 1};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Files go under the input number, then the album name.
    const QString root = saveDir.Path() + "/12345/";
    EXPECT_EQ(ReadFileBytes(root + "春天/first.jpg"), "\xFF\xD8/S1/1.jpg");
    EXPECT_EQ(ReadFileBytes(root + "春天/second.jpg"), "\xFF\xD8/S1/2.jpg");
    EXPECT_EQ(ReadFileBytes(root + "夏天/third.jpg"), "\xFF\xD8/S2/b/pre.jpg");
    EXPECT_EQ(engine->RunPictures(), 3);
    EXPECT_EQ(engine->RunFailed(), 0);
    // The missing picture is asked once before the fallback is used, not retried.
    EXPECT_EQ(server->RequestsTo("/S2/gone.jpg").size(), 1u); // missing stays missing: asked once
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- the list case ---------------------------------------------------------

const std::string kShortRoute =
    R"({"idcno":"7","default":"sz","sz":{"nu":"sz.photo.qq.com","p":"sznewp.photo.qq.com",)"
    R"("s":"sz.photo.qq.com"}})";

// Uses the "albumListModeSort" key, puts a comma after every album including the last, and ends
// without a semicolon; the list still has to read it.
std::string NumberedAlbumPage(int albums)
{
    std::string page = R"(shine5_Callback({"code":0,"data":{"albumListModeSort":[)";
    for (int i = 0; i < albums; ++i)
        page += R"({"id" : "V)" + std::to_string(i) + R"(", "name" : "album )" + std::to_string(i)
                + R"(", "pre" : "http:\/\/p.qpic.cn\/a", "priv" : 1, "total" : 3, "x" : 0},)";
    return page + "]}})";
}

class QzoneListCaseTest : public SiteTest {
protected:
    // The current list answers with `albums` albums on its first page.
    void ServeQzone(int albums)
    {
        // A route with only an "sz" entry and idcno "7".
        server->Route(kUserHost, kRoutePath, Reply::Text(kShortRoute));
        server->Route(kUserHost, kAlbumListPath, [albums](const RecordedRequest &request) {
            // A raw substring test on the query, which relies on pageStart being followed by
            // another parameter.
            const bool first = request.query.find("pageStart=0&") != std::string::npos;
            return Reply::Text(NumberedAlbumPage(first ? albums : 0));
        });
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }
};

TEST_F(QzoneListCaseTest, InputThatIsNotAQqNumberAsksForOneAndFetchesNothing)
{
    for (const char *input : {"12345abc", "someone", "http://user.qzone.qq.com/abc/main"}) {
        // Ctrl held, which adds the moods album when nothing is found, so an album count of 0
        // shows the input was refused before any list.
        host.m_bCtrl = true; // not even the moods album
        FetchList(QString::fromUtf8(input));
        EXPECT_EQ(host.Messages().last(), QStringLiteral("请直接输入QQ号进行下载")) << input;
        EXPECT_EQ(AlbumCount(), 0) << input;
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    }
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(QzoneListCaseTest, QzoneAlbumsEndWithTheMoodsAlbum)
{
    ServeQzone(2);
    // Spaces are trimmed and the number is taken from an https user address that has a path and a
    // query.
    FetchList(QStringLiteral("  https://user.qzone.qq.com/12345/main?x=1 "));
    ASSERT_EQ(Names(), QStringList({QStringLiteral("album 0"), QStringLiteral("album 1"),
                                    QStringLiteral("说说里的图片")}));
    const AlbumEntry &mood = Album(2);
    // The moods album points at the mood list through the user host's proxy, with the number as
    // both uin and hostUin.
    EXPECT_EQ(mood.m_strUrl,
              QStringLiteral("https://user.qzone.qq.com/proxy/domain/taotao.qq.com/cgi-bin/"
                             "emotion_cgi_msglist_v6?uin=12345&inCharset=utf-8&outCharset=utf-8"
                             "&hostUin=12345&notice=0&sort=0"));
    EXPECT_EQ(mood.m_strCoverUrl, QStringLiteral("123"));
    // -1 marks the moods album's count as unknown.
    EXPECT_EQ(mood.m_nPicCount, -1);
    // The save folder is named after the number and ends in a backslash.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_TRUE(host.Messages().isEmpty());
    EXPECT_EQ(QueryValue(server->RequestsTo(kAlbumListPath).at(0), "hostUin"), "12345");
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共3个"));
}

TEST_F(QzoneListCaseTest, NothingFoundShowsTheReasonsAndCtrlStillAddsTheMoodsAlbum)
{
    ServeQzone(0);
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    // A single message giving the reasons, since neither list found albums.
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("没有获取到相册，原因如下：")));
    // The legacy list was asked after the current one found nothing.
    EXPECT_FALSE(server->RequestsTo("/fcgi-bin/fcg_list_album_v2").empty());

    // The same empty answer with Ctrl held yields the moods album alone.
    host.m_bCtrl = true;
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("说说里的图片")});
}

TEST_F(QzoneListCaseTest, AServerErrorIsNamedInsteadOfTheLoginHint)
{
    server->Route(kUserHost, kRoutePath, Reply::Text(kShortRoute));
    Reply unavailable = Reply::Text("<html>Service Unavailable</html>");
    unavailable.status = 503;
    server->Route(kUserHost, kAlbumListPath, unavailable);
    // "*" matches any host, so the legacy list gets the 503 too, wherever its route sends it.
    server->Route("*", "/fcgi-bin/fcg_list_album_v2", unavailable);
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1) << host.Messages().join("|").toStdString();
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("获取相册列表失败：HTTP 503: http")))
        << host.Messages()[0].toStdString();
    // No '?' appears, so the failed address is reported without its query and the g_tk in it.
    EXPECT_FALSE(host.Messages()[0].contains('?')); // the query's tokens stay out
}

TEST_F(QzoneListCaseTest, AnUnreachableServerIsToldOnceWithItsHostAndReason)
{
    // With the server gone, every request fails to connect; the list must report that once,
    // without asking to verify.
    server.reset(); // nothing listens on its ports any more
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1) << host.Messages().join("|").toStdString();
    const QString message = host.Messages()[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("获取相册列表失败："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("user.qzone.qq.com"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(host.Questions().isEmpty()) << host.Questions().join("|").toStdString();
}

// ---- the moods album -------------------------------------------------------

// A page of moods numbered from `first`; mood k has the text "m<k>" and one
// picture ".../a/<k>.jpg". The empty "message" of a normal page must not
// count as a refusal.
std::string MoodPage(int first, int count)
{
    // Mood k carries one picture at ".../a/<k>.jpg"; the list turns "/a/" into "/b/", as the
    // expected addresses show.
    std::string moods;
    for (int k = first; k < first + count; ++k) {
        const std::string n = std::to_string(k);
        // A comma precedes every mood but the first.
        moods += (k > first ? "," : "");
        moods += R"({"certified":0,"conlist":[{"con":"m)" + n + R"(","type":2}],"content":"m)" + n
                 + R"(","pic":[{"height":600,"pic_id":"p)" + n
                 + R"(","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/)" + n + R"(.jpg"}]})";
    }
    return R"(_Callback({"code":0,"message":"","msglist":[)" + moods + "]});";
}

// Each test starts with the moods album added for number 10001 and a job already started.
class QzoneMoodTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        AlbumEntry album;
        album.m_strName = QString::fromUtf8(kMoodAlbumName);
        // uin 10001 in this address is what the mood request sends back as "uin".
        album.m_strUrl = "https://user.qzone.qq.com" + QString::fromLatin1(kMoodPath)
                         + "?uin=10001&inCharset=utf-8&outCharset=utf-8&hostUin=10001&notice=0&sort=0";
        album.m_strCoverUrl = QString::fromUtf8(kMoodAlbumCover);
        engine->AddAlbum(album);
        mood = AlbumCount() - 1;
        StartJob();
    }

    void ListMoods()
    {
        SiteContext site(*engine);
        ListQzoneMoodPhotos(site, mood);
    }

    // Sets the uin and skey cookies; without the skey the listing asks for a login and requests
    // nothing.
    void LogIn()
    {
        SetUrlCookie("http://user.qzone.qq.com/", "uin=o0123456");
        SetUrlCookie("http://user.qzone.qq.com/", "skey=@abcdef");
    }

    // Pages of the given sizes; the last size repeats for every later page.
    void RouteMoodPages(std::vector<int> sizes)
    {
        // The page comes from pos / 20, held at the last size given. With sizes {20, 19}, pos 0
        // gets 20 moods, and pos 20 and later get 19.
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

    // Index of the moods album added in SetUp.
    int mood = 0;
};

TEST_F(QzoneMoodTest, AsksWithTheLoginAndReadsEveryPictureOfEveryMood)
{
    LogIn();
    // One mood with two pictures and one with none; only the first adds to the job.
    server->Route("user.qzone.qq.com", kMoodPath,
                  Reply::Text(R"(_Callback({"code":0,"msglist":[{"certified":0,"conlist":[{"con":"x"}],)"
                              R"("content":"海边","pic":[)"
                              R"({"pic_id":"1","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/one"},)"
                              R"({"pic_id":"2","smallurl":"http:\/\/a1.qpic.cn\/psb?\/V1\/a\/two"}]},)"
                              R"({"certified":0,"content":"no pictures"}]});)"));

    ListMoods();

    const auto requests = server->RequestsTo(kMoodPath);
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest &asked = requests[0];
    EXPECT_TRUE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "uin"), "10001");
    EXPECT_EQ(QueryValue(asked, "pos"), "0");
    EXPECT_EQ(QueryValue(asked, "num"), "20");
    // The real mood address is passed through the proxy as a URL-encoded cgi_host parameter.
    EXPECT_NE(asked.query.find("&cgi_host=http%3A%2F%2Ftaotao.qq.com%2Fcgi-bin%2Femotion_cgi_msglist_v6&"),
              std::string::npos);
    EXPECT_EQ(QueryValue(asked, "code_version"), "1");
    EXPECT_EQ(QueryValue(asked, "format"), "jsonp");
    EXPECT_EQ(QueryValue(asked, "need_private_comment"), "1");
    // With no p_skey set, g_tk comes from the skey "@abcdef".
    EXPECT_EQ(QueryValue(asked, "g_tk"), Gtk("@abcdef"));
    EXPECT_EQ(asked.Header("Referer"), "http://qzs.qq.com/qzone/app/mood_v6/html/index.html");
    EXPECT_NE(asked.Header("Accept-Encoding").find("gzip"), std::string::npos);

    EXPECT_EQ(JobUrls(), QStringList({"http://a1.qpic.cn/psb?/V1/b/one", "http://a1.qpic.cn/psb?/V1/b/two"}));
    // Both pictures take the mood's text as title; the second becomes "海边(2).jpg" so the names
    // stay distinct.
    EXPECT_EQ(JobNames(), QStringList({"海边.jpg", "海边(2).jpg"}));
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(QzoneMoodTest, PrefersThePSkeyForTheGtk)
{
    LogIn();
    SetUrlCookie("http://user.qzone.qq.com/", "p_skey=PSKEY");
    RouteMoodPages({1});

    ListMoods();

    const auto requests = server->RequestsTo(kMoodPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(QueryValue(requests[0], "g_tk"), Gtk("PSKEY"));
}

TEST_F(QzoneMoodTest, WithoutTheSkeyCookieAsksTheUserToLogInAndAsksNothing)
{
    SetUrlCookie("http://user.qzone.qq.com/", "uin=o0123456");
    RouteMoodPages({20});

    ListMoods();

    EXPECT_TRUE(server->RequestsTo(kMoodPath).empty());
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("登录")));
    EXPECT_EQ(engine->m_job.Count(), 0);
}

TEST_F(QzoneMoodTest, ARefusalWithCodeMinus3000ShowsTheSitesText)
{
    LogIn();
    server->Route("user.qzone.qq.com", kMoodPath,
                  Reply::Text(R"(_Callback({"code":-3000,"subcode":-4001,)"
                              R"("message":"请先登录空间","certified":1});)"));

    ListMoods();

    // The site's message is shown verbatim, with no pause and no later page.
    EXPECT_EQ(host.Messages(), QStringList({"请先登录空间"}));
    EXPECT_EQ(server->RequestsTo(kMoodPath).size(), 1u);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(QzoneMoodTest, AStopEndsTheListingAfterThePicture)
{
    LogIn();
    RouteMoodPages({20});
    // The stop flag is set before listing, yet one picture is still taken before the stop is
    // checked.
    engine->m_nDownState = DOWN_STOP;

    ListMoods();

    // The stop is checked after a picture is added, so exactly one picture is in the job.
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->RequestsTo(kMoodPath).size(), 1u);
}

// A paging case: the page sizes served, the switch value, the positions expected, the pictures,
// and the pause count and total.
struct MoodPagingCase {
    std::vector<int> pageSizes; // the last repeats
    int pagingSwitch;           // "QQ说说" / "下载方式"
    std::vector<std::string> askedPositions;
    int pictures;
    int pauses;
    long long pausedMs;
};

// Names the case in failure output by its switch value and page count.
void PrintTo(const MoodPagingCase &c, std::ostream *os)
{
    *os << "switch " << c.pagingSwitch << ", " << c.askedPositions.size() << " pages";
}

class QzoneMoodPagingTest : public QzoneMoodTest, public ::testing::WithParamInterface<MoodPagingCase> {};

TEST_P(QzoneMoodPagingTest, AsksTheNextPageAfterAFullOneAndPausesLongerEachTime)
{
    const MoodPagingCase &c = GetParam();
    LogIn();
    // Writes the paging switch into the switches file's mood section for each case.
    WriteIni(QStringLiteral("[QQ说说]\n下载方式=%1\n").arg(c.pagingSwitch));
    RouteMoodPages(c.pageSizes);

    ListMoods();

    EXPECT_EQ(AskedPositions(), c.askedPositions);
    EXPECT_EQ(engine->m_job.Count(), c.pictures);
    EXPECT_EQ(SleepCount(), c.pauses);
    EXPECT_EQ(SleptMs(), c.pausedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Qzone, QzoneMoodPagingTest,
    ::testing::Values(
        // 19 moods is not a full page: the listing ends after its pictures.
        MoodPagingCase{{19}, 0, {"0"}, 19, 0, 0},
        // A full page is followed by the next, after a pause; the last takes none.
        MoodPagingCase{{20, 19}, 0, {"0", "20"}, 39, 1, 4200},
        // Five pages at most without the switch: no pause after the fifth.
        MoodPagingCase{{20}, 0, {"0", "20", "40", "60", "80"}, 100, 4, 4200 + 4400 + 4600 + 4800},
        MoodPagingCase{{20, 20, 20, 20, 20, 20, 3},
                       123,
                       {"0", "20", "40", "60", "80", "100", "120"},
                       123,
                       6,
                       4200 + 4400 + 4600 + 4800 + 5000 + 5200}));

// ---- a site that repeats its page ------------------------------------------

// A site that answers every page of a list with the same page: the list
// ends at the repeat, with that page's albums or pictures once.
TEST_F(QzoneTest, EveryListEndsWhenTheSiteRepeatsItsPage)
{
    // Album names in list order, for the albums case.
    const auto names = [this] {
        QStringList found;
        for (int i = 0; i < AlbumCount(); ++i)
            found << Album(i).m_strName;
        return found;
    };
    const auto pictures = [this] { return JobAddresses(); };
    // Two pictures served on every page of the picture lists.
    const std::string photoPage = PhotoPage(
        {R"("name" : "p1", "raw" : "http://b/1.jpg")", R"("name" : "p2", "raw" : "http://b/2.jpg")"});
    // A full page of 20 moods, as the list writes them with "/b/".
    QStringList moodPictures;
    for (int k = 0; k < 20; ++k)
        moodPictures << QStringLiteral("http://a1.qpic.cn/psb?/V1/b/%1.jpg").arg(k);
    // Each case gives the list, its host and path, the page served every time, how to run the
    // list, and how to read what it found.
    const struct {
        const char *list;
        const char *host, *path;
        std::string page;
        std::function<void()> run;
        std::function<QStringList()> found;
        QStringList expected;
    } cases[] = {
        {"albums",
         kUserHost,
         kAlbumListPath,
         AlbumPage({{"A", "a", "1", 1}, {"B", "b", "1", 1}}),
         [this] { ListAlbums("12345"); },
         names,
         {"a", "b"}},
        {"pictures",
         kMobileHost,
         kPhotoListPath,
         photoPage,
         [this] { ListPhotos(AddTestAlbum("V1", -1)); },
         pictures,
         {"http://b/1.jpg", "http://b/2.jpg"}},
        {"legacy pictures",
         kLegacyPhotoHost,
         kLegacyPhotoPath,
         photoPage,
         [this] {
             // A job is started before calling the legacy list directly.
             StartJob();
             ListLegacyPhotos(AddTestAlbum("V2", -1));
         },
         pictures,
         {"http://b/1.jpg", "http://b/2.jpg"}},
        // A full page of moods, which would otherwise be read five times.
        {"moods", kUserHost, kMoodPath, MoodPage(0, 20),
         [this] {
             // The moods cover marks the album as moods; its address is then replaced so
             // ListPhotos reads the mood list for 12345.
             const int mood = AddTestAlbum("M", -1, 0, QString::fromUtf8(kMoodAlbumCover));
             engine->m_pAlbums->At(mood).m_strUrl =
                 "https://user.qzone.qq.com" + QString::fromLatin1(kMoodPath) + "?uin=12345";
             ListPhotos(mood);
         },
         pictures, moodPictures},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        server->ClearRequests();
        // Every request to the path gets the same page.
        server->Route(c.host, c.path, Reply::Text(c.page));

        c.run();

        EXPECT_EQ(c.found(), c.expected);
        // Two requests: the second answer repeats the first, which ends the list with that page's
        // items counted once.
        EXPECT_EQ(server->RequestsTo(c.path).size(), 2u);
    }
}

} // namespace
