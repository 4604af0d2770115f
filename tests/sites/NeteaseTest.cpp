// NetEase photo albums and works against the fixture server: the inputs the
// list fetch accepts, the requests sent, the albums and pictures read from
// the replies, the stand-in covers and titles, and what happens when a reply
// fails or names nothing.
#include "Netease.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// Hosts and paths the fixture server routes. kDataPath is the file that the album page's albumUrl
// names. kAlbumDataPath is the service asked for an album's data file when the list entry carries
// no purl.
constexpr char kPhotoHost[] = "photo.163.com";
constexpr char kDataHost[] = "s1.ph.126.net";
constexpr char kDataPath[] = "/someone/albums.js";
constexpr char kAlbumDataPath[] = "/photo/someone/dwr/call/plaincall/AlbumBean.getAlbumData.dwr";

// Messages the host must show, compared verbatim. kWrongAddress is for an address that yields no
// NetEase user. kNoAddress is for input that is not an http(s) address. kNotPublic is for an album
// with nothing to fetch. kVerifyQuestion is asked before a password album's page is opened.
const QString kWrongAddress = QStringLiteral("输入网址有误，应该输入相册网址或首页网址");
const QString kNoAddress =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
const QString kNotPublic =
    QStringLiteral("该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载");
const QString kVerifyQuestion = QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// NetEase pages and data files come in the system code page.
Reply Gbk(const QString &text)
{
    // The text goes through TextToGbk before being served, so the reply bytes are in the code page
    // named above rather than UTF-8.
    return Reply::Text(TextToGbk(text).toStdString());
}

// A 500 reply with an empty body. The tests use it to check that a failed fetch adds nothing and
// is reported as a server error.
Reply Failed()
{
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

// The album-data service's answer naming a data file.
Reply DataCallAnswer(const std::string &file)
{
    // A DWR reply body whose third callback argument is the quoted file name. The tests expect
    // that name to become the album's m_strUrl. 530377 is the same value the tests expect as the
    // batchId query parameter.
    return Reply::Text("//#DWR-REPLY\ndwr.engine._remoteHandleCallback('530377','0',\"" + file + "\");\n");
}

// Fixture for the NetEase list and picture tests, adding page serving, album seeding and query
// reading to fixture::SiteTest.
class NeteaseTest : public fixture::SiteTest {
protected:
    // An album page of user "someone" whose data file is kDataPath.
    void ServeAlbumPage(const QString &data)
    {
        // The page script carries photo163HostName, which becomes the user (m_strUser and the save
        // subdirectory). It also carries albumUrl, whose host and path must match the route on the
        // next line for the data file to be served.
        server->Route(kPhotoHost, "/someone/list/",
                      Gbk(QStringLiteral("<script>var a = {photo163HostName:'someone', "
                                         "albumUrl : 'http://s1.ph.126.net/someone/albums.js'};"
                                         "</script>")));
        server->Route(kDataHost, kDataPath, Gbk(data));
    }

    void FetchAlbums(const QString &data)
    {
        ServeAlbumPage(data);
        FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    }

    // Puts an album straight into the engine without a list fetch and returns its index, taken as
    // the last one. The id goes into m_strCreateTime, the field the list fetch fills with the
    // NetEase album id (the first album test expects "101"), and picture listing asks the
    // album-data service by it.
    int AddTestAlbum(const QString &name, const QString &url, const QString &id = QString())
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        album.m_strCreateTime = id;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    // Names in list order, so one comparison checks both content and order.
    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    static QString Query(const RecordedRequest &request, const char *key)
    {
        return QString::fromStdString(QueryValue(request, QString::fromLatin1(key)));
    }
};

// ---- NetEase picture addresses ------------------------------------------

TEST(NeteasePictureAddressTest, ServerPartAndDomainFromTheValue)
{
    // The leading digits pick the image server: "12/…" gives img12 and no digits gives img. A path
    // starting with photo gets the bimg domain, and any other path gets ph. A value with no slash
    // still falls back to img.ph.126.net.
    EXPECT_EQ(NeteasePictureAddress("12/photo/x.jpg"), "http://img12.bimg.126.net/photo/x.jpg");
    EXPECT_EQ(NeteasePictureAddress("/photo/x.jpg"), "http://img.bimg.126.net/photo/x.jpg");
    EXPECT_EQ(NeteasePictureAddress("7/Abc==/123.jpg"), "http://img7.ph.126.net/Abc==/123.jpg");
    EXPECT_TRUE(NeteasePictureAddress("x.jpg").startsWith("http://img.ph.126.net"));
}

// ---- NetEase albums -----------------------------------------------------

TEST_F(NeteaseTest, AlbumPageListsEveryAlbumOfItsDataFile)
{
    // Album 101 has a count and a cover. Album 102 is empty with no cover. Album 103 has au:8 and
    // no purl. The escaped \r\n in desc must come out as a real CR LF pair.
    FetchAlbums(
        QStringLiteral("var g_a$1d=[{id:101,name:'海边',s:0,desc:'第一行\\r\\n第二行',st:1,au:0,count:12,"
                       "t:1300000000000,curl:'12/photo/c/101.jpg',purl:'s1.ph.126.net/someone/101.js'},"
                       "{id:102,name:'空',desc:'',au:0,count:0,curl:'',purl:'s1.ph.126.net/someone/102.js'},"
                       "{id:103,name:'密码',desc:'',au:8,count:5,curl:'',purl:''}];"));

    ASSERT_EQ(AlbumNames(), QStringList({"海边", "空", "密码"}));
    const AlbumEntry &shore = Album(0);
    EXPECT_EQ(shore.m_strCreateTime, "101");
    EXPECT_EQ(shore.m_strExtra, "第一行\r\n第二行");
    EXPECT_EQ(shore.m_nPicCount, 12);
    EXPECT_EQ(shore.m_strUrl, "s1.ph.126.net/someone/101.js");
    EXPECT_EQ(shore.m_strCoverUrl, "http://img12.bimg.126.net/photo/c/101.jpg");
    // au:0 gives kind 0, a public album.
    EXPECT_EQ(shore.m_nKind, 0);
    // An empty album shows the site's empty-album picture.
    EXPECT_EQ(Album(1).m_nPicCount, 0);
    EXPECT_EQ(Album(1).m_strCoverUrl, "http://b.bst.126.net/image/default/none160.gif");
    // A password album keeps its id; the question comes at download time.
    const AlbumEntry &locked = Album(2);
    // au:8 maps to AK_PASSWORD. With no purl the album's m_strUrl holds its bare id, so that
    // download time can ask the service for the file.
    EXPECT_EQ(locked.m_nKind, AK_PASSWORD);
    EXPECT_EQ(locked.m_strUrl, "103");
    EXPECT_EQ(locked.m_strCoverUrl, "http://b.bst.126.net/image/default/fwxqa.gif");

    // The user becomes the save subdirectory with a trailing backslash, and it is also stored in
    // the shared NeteaseState.
    EXPECT_EQ(engine->m_strSaveSubDir, "someone\\");
    EXPECT_EQ(SiteContext(*engine).Family<NeteaseState>().m_strUser, "someone");
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_TRUE(host.Messages().isEmpty());
    // Every entry here has a purl or is a password album, so listing makes no service call.
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());
    const auto pages = server->RequestsTo("/someone/list/");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].method, "GET");
    // Each request in these tests is expected to advertise gzip, deflate.
    EXPECT_EQ(pages[0].Header("Accept-Encoding"), "gzip, deflate");
    const auto data = server->RequestsTo(kDataPath);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].host, kDataHost);
    EXPECT_EQ(data[0].Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(NeteaseTest, NonPublicAlbumsAskTheAlbumDataServiceForTheirAddress)
{
    // Answers by album id. 201, 204 and 207 get a data file named after the id; id.substr(7) drops
    // "number:", so "number:201" gives "201". 202 gets a null answer, and anything else, here 209,
    // gets a 500.
    server->Route(kPhotoHost, kAlbumDataPath, [](const RecordedRequest &request) {
        const std::string id = QueryValue(request, "c0-param0");
        if (id == "number:201" || id == "number:204" || id == "number:207")
            return DataCallAnswer("s2.ph.126.net/x/" + id.substr(7) + ".js");
        if (id == "number:202")
            return Reply::Text("dwr.engine._remoteHandleCallback('530377','0',null);");
        return Failed(); // 209: the album is left out
    });
    // Every entry has an empty purl, so each one is asked about. "au: 4 " checks that spaces
    // around the value are accepted.
    FetchAlbums(
        QStringLiteral("[{id:201,name:'a',desc:'',au:0,count:3,curl:'3/photo/c.jpg',purl:''},"
                       "{id:202,name:'b',desc:'',au:2,count:3,curl:'',purl:''},"
                       "{id:204,name:'c',desc:'',au: 4 ,count:3,curl:'',purl:''},"
                       "{id:207,name:'d',desc:'',au:7,count:3,curl:'3/photo/c.jpg',purl:''},"
                       "{id:209,name:'e',desc:'',au:0,count:3,curl:'',purl:''}]"));

    struct Expected {
        const char *name, *url, *cover;
        int kind;
    };
    // au 2 maps to AK_PRIVATE, 4 to AK_FRIENDS and 7 to AK_PASSWORD. 209 is missing because its
    // call failed. For 207 the site's default picture replaces its own curl. A null answer leaves
    // 202 with its id as the address and no cover.
    const std::vector<Expected> expected = {
        {"a", "s2.ph.126.net/x/201.js", "http://img3.bimg.126.net/photo/c.jpg", 0},
        {"b", "202", "", AK_PRIVATE}, // the service named no file
        {"c", "s2.ph.126.net/x/204.js", "http://b.bst.126.net/image/default/fwxhy.gif", AK_FRIENDS},
        {"d", "s2.ph.126.net/x/207.js", "http://b.bst.126.net/photo/image/default/fwxmm.gif", AK_PASSWORD},
    };
    ASSERT_EQ(AlbumCount(), int(expected.size()));
    for (int i = 0; i < AlbumCount(); ++i) {
        const Expected &e = expected[size_t(i)];
        EXPECT_EQ(Album(i).m_strName, e.name);
        EXPECT_EQ(Album(i).m_strUrl, e.url) << e.name;
        EXPECT_EQ(Album(i).m_strCoverUrl, e.cover) << e.name;
        EXPECT_EQ(Album(i).m_nKind, e.kind) << e.name;
    }

    const auto calls = server->RequestsTo(kAlbumDataPath);
    // There are five calls, one per album including the failing 209, and calls[0] is the one for
    // 201.
    ASSERT_EQ(calls.size(), 5u);
    const RecordedRequest &call = calls[0];
    EXPECT_EQ(call.host, kPhotoHost);
    EXPECT_EQ(call.method, "GET");
    EXPECT_EQ(call.Header("Accept-Encoding"), "gzip, deflate");
    // The raw query must carry the session id percent-encoded and bounded by & on both sides.
    // Query decodes values, so the list below compares the plain "${scriptSessionId}187".
    EXPECT_NE(call.query.find("&scriptSessionId=%24%7BscriptSessionId%7D187&"), std::string::npos);
    // List-time parameters: param0 and param3 are typed number and param2 is empty. The password
    // test expects string-typed param3 and "fromblog" in param2 instead.
    const std::vector<std::pair<const char *, const char *>> values = {
        {"callCount", "1"},
        {"scriptSessionId", "${scriptSessionId}187"},
        {"c0-scriptName", "AlbumBean"},
        {"c0-methodName", "getAlbumData"},
        {"c0-id", "0"},
        {"c0-param0", "number:201"},
        {"c0-param1", "string:"},
        {"c0-param2", "string:"},
        {"c0-param3", "number:24881696"},
        {"c0-param4", "boolean:false"},
        {"batchId", "530377"},
    };
    for (const auto &[key, value] : values)
        EXPECT_EQ(Query(call, key), value) << key;
}

TEST_F(NeteaseTest, HomePageFindsTheDataFileOnTheUsersAlbumPage)
{
    // The about page gives the user through hostName. The list then fetches the user's page
    // /someone to find albumUrl.
    server->Route(kPhotoHost, "/someone/about",
                  Gbk(QStringLiteral("var p = {hostName : 'someone', x : 1};")));
    server->Route(kPhotoHost, "/someone",
                  Gbk(QStringLiteral("albumUrl : 'http://s1.ph.126.net/someone/albums.js',")));
    server->Route(kDataHost, kDataPath,
                  Gbk(QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:2,curl:'1/a/b.jpg',"
                                     "purl:'s1.ph.126.net/someone/1.js'}]")));

    FetchList(QStringLiteral("http://photo.163.com/someone/about"), 2, -1);

    EXPECT_EQ(AlbumNames(), QStringList{"a"});
    // "1/a/b.jpg" does not start with photo, so the cover is on img1.ph.126.net.
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img1.ph.126.net/a/b.jpg");
    EXPECT_EQ(server->RequestsTo("/someone").size(), 1u);
    EXPECT_EQ(engine->m_strSaveSubDir, "someone\\");
}

TEST_F(NeteaseTest, AnAddressOnThePhotographyHostFindsTheDataFileThere)
{
    // On a photography host the user comes from the given page, and albumUrl is looked up on
    // /album/ of the same host, never on photo.163.com.
    server->Route("someone.pp.163.com", "/x/", Gbk(QStringLiteral("photo163HostName:'someone',")));
    server->Route("someone.pp.163.com", "/album/",
                  Gbk(QStringLiteral("albumUrl : 'http://s1.ph.126.net/someone/albums.js'")));
    server->Route(kDataHost, kDataPath,
                  Gbk(QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:2,curl:'',"
                                     "purl:'s1.ph.126.net/someone/1.js'}]")));

    SiteContext site(*engine);
    // The album lister is called directly. Through FetchList, this host's root address lists works
    // instead, as the works tests show.
    ListNeteaseAlbums(site, QStringLiteral("http://someone.pp.163.com/x/"));

    EXPECT_EQ(AlbumNames(), QStringList{"a"});
    EXPECT_EQ(server->RequestsTo("/album/").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/someone").empty());
}

// Three rounds share one fixture, and the album count stays 0 in each.
TEST_F(NeteaseTest, AFailedOrEmptyReplyEndsTheListSilently)
{
    // The album page fails; then the data file fails; then it holds nothing.
    server->Route(kPhotoHost, "/someone/list/", Failed());
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);
    // The album page failed, so the data file is never asked for.
    EXPECT_TRUE(server->RequestsTo(kDataPath).empty());

    ServeAlbumPage(QString());
    // This route must come after ServeAlbumPage, which routes the same data path, so that the
    // failure replaces the data reply.
    server->Route(kDataHost, kDataPath, Failed());
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);
    // Request records accumulate across rounds. The count is 1 because the first round made none.
    EXPECT_EQ(server->RequestsTo(kDataPath).size(), 1u);

    ServeAlbumPage(QStringLiteral("var g_a=[];"));
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);

    // Only the server errors are named; the empty list is quiet.
    EXPECT_TRUE(NamesServerError(host.Messages(), 2));
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
}

// ---- bad input ----------------------------------------------------------

struct BadInputCase {
    const char *input;
    QString message;
    // How many requests the server must have recorded once the fetch ends.
    size_t requests;
};

// Gives gtest a readable label for each case in its output.
void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.input;
}

class NeteaseBadInputTest : public NeteaseTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(NeteaseBadInputTest, ShowsTheMessageAndListsNothing)
{
    const BadInputCase &c = GetParam();
    // A page of another site: no NetEase user.
    server->Route("www.example.com", "/", Reply::Text("<title>Example</title>"));

    // "someone" is not an address, so nothing is requested. The example.com page is fetched once,
    // has no NetEase user, and ends with kWrongAddress.
    FetchList(QString::fromUtf8(c.input), 2, -1);

    EXPECT_EQ(host.Messages(), QStringList{c.message});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    EXPECT_EQ(server->Requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Netease, NeteaseBadInputTest,
                         ::testing::Values(BadInputCase{"someone", kNoAddress, 0},
                                           BadInputCase{"http://www.example.com/", kWrongAddress, 1}));

// ---- NetEase pictures ---------------------------------------------------

TEST_F(NeteaseTest, PublicAlbumListsEveryPictureOfItsDataFile)
{
    FetchAlbums(
        QStringLiteral("[{id:101,name:'海边',desc:'',au:0,count:4,curl:'',"
                       "purl:'s1.ph.126.net/someone/101.js'}]"));
    // The entries check field fallbacks. ourl wins even when murl is present. An empty ourl falls
    // back to murl, and only surl falls back to surl. Entry 4, with every address empty, is
    // skipped.
    server->Route(kDataHost, "/someone/101.js",
                  Gbk(QStringLiteral("var g_p$101=[{id:1,s:2,ourl:'12/photo/a/1.jpg',"
                                     "murl:'12/photo/a/1m.jpg',desc:'日出'},"
                                     "{id:2,ourl:'',murl:'7/Xy==/2.jpg',desc:''},"
                                     "{id:3,surl:'/photo/b/3.jpg',desc:'夜'},"
                                     "{id:4,ourl:'',murl:'',surl:'',desc:'none'}];")));
    ASSERT_EQ(AlbumCount(), 1);

    ListPhotos(0);

    EXPECT_EQ(JobUrls(),
              QStringList({"http://img12.bimg.126.net/photo/a/1.jpg", "http://img7.ph.126.net/Xy==/2.jpg",
                           "http://img.bimg.126.net/photo/b/3.jpg"}));
    // An empty desc names the file after the album.
    EXPECT_EQ(JobNames(), QStringList({"日出.jpg", "海边.jpg", "夜.jpg"}));
    const auto asked = server->RequestsTo("/someone/101.js");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Header("Accept-Encoding"), "gzip, deflate");
    // A public album with a data file needs no service call and no question.
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());
    EXPECT_TRUE(host.Questions().isEmpty());
}

TEST_F(NeteaseTest, AnEmptyDataFileIsAskedForAgainByTheAlbumId)
{
    // The id 301 is kept for the re-ask. The user is set by hand because no list fetch ran to fill
    // it.
    const int album = AddTestAlbum("a", "s1.ph.126.net/someone/old.js", "301");
    SiteContext(*engine).Family<NeteaseState>().m_strUser = "someone";
    // A data file holding an empty array makes the lister ask the service again by the album id.
    server->Route(kDataHost, "/someone/old.js", Reply::Text("var a=[];"));
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/new.js"));
    server->Route(kDataHost, "/someone/new.js", Reply::Text("[{id:1,ourl:'5/p/1.jpg',desc:''}]"));
    // StartJob comes before each listing; the pictures are read back from the engine's job.
    StartJob();
    SiteContext site(*engine);

    ListNeteasePhotos(site, album);

    EXPECT_EQ(JobUrls(), QStringList{"http://img5.ph.126.net/p/1.jpg"});
    const auto calls = server->RequestsTo(kAlbumDataPath);
    ASSERT_EQ(calls.size(), 1u);
    // The re-ask sends the id string-typed ("string:301"), unlike the number-typed id at list
    // time.
    EXPECT_EQ(Query(calls[0], "c0-param0"), "string:301");
    EXPECT_EQ(Query(calls[0], "c0-param2"), "string:");
    EXPECT_EQ(Query(calls[0], "c0-param3"), "number:24881696");
    EXPECT_EQ(Query(calls[0], "batchId"), "530377");

    // An answer that names no script file ends the listing.
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/gone"));
    StartJob();
    ListNeteasePhotos(site, album);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_TRUE(server->RequestsTo("/someone/gone").empty());
}

TEST_F(NeteaseTest, PasswordAlbumOpensItsPageAndThenAsksForItsAddress)
{
    FetchAlbums(QStringLiteral("[{id:103,name:'密码',desc:'',au:8,count:5,curl:'',purl:''}]"));
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/103.js"));
    server->Route(kDataHost, "/someone/103.js",
                  Gbk(QStringLiteral("[{id:1,ourl:'5/p/1.jpg',desc:''},{id:2,ourl:'5/p/2.jpg',desc:''}]")));

    // host.m_bYes answers the verify question. With no, no page opens and no call is made.
    host.m_bYes = false;
    ListPhotos(0);
    EXPECT_EQ(host.Questions(), QStringList{kVerifyQuestion});
    EXPECT_TRUE(host.Pages().isEmpty());
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());

    host.m_bYes = true;
    ListPhotos(0);
    // The album's list page is opened with aid set to the album id before the service is asked.
    EXPECT_EQ(host.Pages(), QStringList{"http://photo.163.com/someone/list/#aid=103&m=1&p=1 0"});
    EXPECT_EQ(JobUrls(), QStringList({"http://img5.ph.126.net/p/1.jpg", "http://img5.ph.126.net/p/2.jpg"}));
    // A repeated name gets "(2)" appended before the extension.
    EXPECT_EQ(JobNames(), QStringList({"密码.jpg", "密码(2).jpg"}));
    const auto calls = server->RequestsTo(kAlbumDataPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Query(calls[0], "c0-param0"), "number:103");
    EXPECT_EQ(Query(calls[0], "c0-param1"), "string:");
    EXPECT_EQ(Query(calls[0], "c0-param2"), "string:fromblog");
    // At password time param2 is "fromblog" and param3 is string-typed.
    EXPECT_EQ(Query(calls[0], "c0-param3"), "string:24881696");
    EXPECT_EQ(Query(calls[0], "c0-param4"), "boolean:false");
    EXPECT_EQ(Query(calls[0], "batchId"), "530377");
}

TEST_F(NeteaseTest, AnAlbumWithoutAnyAddressSaysItIsNotPublic)
{
    // An album with no address and kind 0 gets kNotPublic. No request is made, not even to the
    // service, although it has an id.
    const int album = AddTestAlbum("a", QString(), "1");
    StartJob();
    SiteContext site(*engine);

    ListNeteasePhotos(site, album);

    EXPECT_EQ(host.Messages(), QStringList{kNotPublic});
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

// ---- NetEase works ------------------------------------------------------

std::string WorkItem(const std::string &link, const std::string &title, const std::string &count)
{
    // Builds one work cover item. The cover src is made from the title. The "[9张]" inside <p> is a
    // decoy, since the count is read from the <em>.
    return R"(<li class="w-cover"><a href=")" + link + R"(" title=")" + title
           + R"("><img src="http://img1.ph.126.net/c/)" + title + R"(.jpg"/></a>)"
           + "<p>~ [9张]</p><em>共 ~ [" + count + "张]</em></li>";
}

TEST_F(NeteaseTest, PhotographyAddressListsTheWorksOfItsPage)
{
    const std::string works = "http://pp.163.com/someone/pp/";
    // The nickName " 小: 明 " must become "小 明": trimmed, with the colon dropped. The bare <li>
    // without href or title is skipped.
    server->Route("someone.pp.163.com", "/",
                  Gbk(QString::fromStdString("<script>var u = {nickName : ' 小: 明 ', id : 1};</script><ul>"
                                             + WorkItem(works + "1.html", "山", "12")
                                             + R"(<li class="w-cover"><a>x</a></li>)"
                                             + WorkItem(works + "2.html", "水", "3") + "</ul>")));

    FetchList(QStringLiteral("http://someone.pp.163.com/"), 2, -1);

    // Works set m_nSubType to 1, while album lists leave -1.
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "小 明\\");
    ASSERT_EQ(AlbumNames(), QStringList({"山", "水"}));
    EXPECT_EQ(Album(0).m_strUrl, "http://pp.163.com/someone/pp/1.html");
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img1.ph.126.net/c/山.jpg");
    EXPECT_EQ(Album(0).m_nPicCount, 12); // the count after <em>
    EXPECT_EQ(Album(1).m_nPicCount, 3);
    EXPECT_EQ(Album(1).m_nKind, 0);
    // A single request shows that names, covers and counts all come from the one page.
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(NeteaseTest, WorkPicturesComeFromThePicturesListOfThePageOnly)
{
    server->Route("someone.pp.163.com", "/",
                  Gbk(QString::fromStdString(WorkItem("http://pp.163.com/someone/pp/1.html", "山", "2"))));
    // Only picList entries become pictures. The cover object and photoidsList on the same page are
    // ignored, and an empty picDesc falls back to the work title.
    server->Route(
        "pp.163.com", "/someone/pp/1.html",
        Gbk(QStringLiteral("var cover = {id:0,url:'http://img1.ph.126.net/cover.jpg'};"
                           "window.picList = [{id:1,url:'http://img1.ph.126.net/p/1.jpg',picDesc:'晨'},"
                           "{id:2,url:'http://img2.ph.126.net/p/2.jpg',picDesc:''}];"
                           "var photoidsList = [{id:3,url:'http://img3.ph.126.net/p/3.jpg'}];")));
    FetchList(QStringLiteral("http://someone.pp.163.com/"), 2, -1);
    ASSERT_EQ(AlbumCount(), 1);

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img1.ph.126.net/p/1.jpg", "http://img2.ph.126.net/p/2.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"晨.jpg", "山.jpg"}));
}

TEST_F(NeteaseTest, AStopEndsTheListsAfterTheCurrentItem)
{
    ServeAlbumPage(
        QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:1,curl:'',purl:'s1.ph.126.net/someone/1.js'},"
                       "{id:2,name:'b',desc:'',au:0,count:1,curl:'',purl:'s1.ph.126.net/someone/2.js'}]"));
    // The stop is set before listing begins, yet the first album is still added before the list
    // ends.
    engine->m_nListState = LIST_STOP;
    SiteContext site(*engine);
    ListNeteaseAlbums(site, QStringLiteral("http://photo.163.com/someone/list/"));
    EXPECT_EQ(AlbumNames(), QStringList{"a"});

    server->Route(kDataHost, "/someone/1.js",
                  Reply::Text("[{id:1,ourl:'5/p/1.jpg',desc:''},{id:2,ourl:'5/p/2.jpg',desc:''}]"));
    // The same holds for pictures. With DOWN_STOP set, only the first entry of the data file
    // becomes a job.
    engine->m_nDownState = DOWN_STOP;
    StartJob();
    ListNeteasePhotos(site, 0);
    EXPECT_EQ(JobUrls(), QStringList{"http://img5.ph.126.net/p/1.jpg"});
}

} // namespace
