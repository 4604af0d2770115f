// NetEase photo albums and works and Lofter blogs against the fixture
// server: the inputs the list fetch accepts, the requests sent, the albums
// and pictures read from the replies, the stand-in covers and titles, and
// what happens when a reply fails or names nothing.
#include "NeteaseLofter.h"
#include "SiteTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::RecordedRequest;
using fixture::ReadFileBytes;
using fixture::Reply;

// Runs the NetEase album, works and picture listings, and the Lofter list fetch, through the test
// server. NetEase albums come from a data file named on the user's album page. An album whose data
// address is missing is resolved through the album-data call, which answers with a file path.
// Non-public albums get fixed site pictures as covers. NeteaseLofterTest routes those pages as GBK
// and adds albums by hand for picture tests, and LofterTest extends it with the blog archive
// routes. Tests call FetchList, ListPhotos or the site functions directly, then check albums, job
// entries, messages, questions and recorded requests.
constexpr char kPhotoHost[] = "photo.163.com";
// Data files live on this host: both the album list and each album's picture list.
constexpr char kDataHost[] = "s1.ph.126.net";
constexpr char kDataPath[] = "/someone/albums.js";
// The album-data call goes to the photo host, under the user's path.
constexpr char kAlbumDataPath[] = "/photo/someone/dwr/call/plaincall/AlbumBean.getAlbumData.dwr";
constexpr char kBlogHost[] = "someone.lofter.com";
constexpr char kArchivePath[] = "/dwr/call/plaincall/ArchiveBean.getArchivePostByTime.dwr";

// Expected for a NetEase address that is neither an album page nor a home page.
const QString kWrongAddress = QStringLiteral("输入网址有误，应该输入相册网址或首页网址");
const QString kNoAddress =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
// Expected when an album reaches picture listing with an empty address.
const QString kNotPublic = QStringLiteral(
    "该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载");
// The question asked before a password album's page is opened.
const QString kVerifyQuestion =
    QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// NetEase pages and data files come in the system code page.
Reply Gbk(const QString &text)
{
    return Reply::Text(TextToGbk(text).toStdString());
}

// A 500 reply with an empty body. The tests expect its failures in host messages that
// NamesServerError accepts.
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
    // The callback's third argument is the quoted file path. '530377' is the same value the calls
    // send as batchId.
    return Reply::Text("//#DWR-REPLY\ndwr.engine._remoteHandleCallback('530377','0',\"" + file
                       + "\");\n");
}

class NeteaseLofterTest : public fixture::SiteTest {
protected:
    // An album page of user "someone" whose data file is kDataPath.
    void ServeAlbumPage(const QString &data)
    {
        // The page's script gives the user name and the data file's address, which the fetch
        // follows to kDataHost.
        server->Route(kPhotoHost, "/someone/list/",
                      Gbk(QStringLiteral("<script>var a = {photo163HostName:'someone', "
                                         "albumUrl : 'http://s1.ph.126.net/someone/albums.js'};"
                                         "</script>")));
        server->Route(kDataHost, kDataPath, Gbk(data));
    }

    void FetchAlbums(const QString &data)
    {
        ServeAlbumPage(data);
        // Site 2 with subtype -1 runs the NetEase album fetch.
        FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    }

    int AddTestAlbum(const QString &name, const QString &url, const QString &id = QString())
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        // The album id goes in m_strCreateTime, where the list fetch also puts it, as album 101
        // shows.
        album.m_strCreateTime = id;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    static QString Query(const RecordedRequest &request, const char *key)
    {
        // Reads one value from the request's query string.
        return QString::fromStdString(QueryValue(request, QString::fromLatin1(key)));
    }
};

// ---- NetEase picture addresses ------------------------------------------

TEST(NeteasePictureAddressTest, ServerPartAndDomainFromTheValue)
{
    // The number before the first slash picks the imgN server. In these cases a path under photo/
    // goes to bimg.126.net, and any other path goes to ph.126.net.
    EXPECT_EQ(NeteasePictureAddress("12/photo/x.jpg"), "http://img12.bimg.126.net/photo/x.jpg");
    // With no number, the server is plain img.
    EXPECT_EQ(NeteasePictureAddress("/photo/x.jpg"), "http://img.bimg.126.net/photo/x.jpg");
    EXPECT_EQ(NeteasePictureAddress("7/Abc==/123.jpg"), "http://img7.ph.126.net/Abc==/123.jpg");
    EXPECT_TRUE(NeteasePictureAddress("x.jpg").startsWith("http://img.ph.126.net"));
}

// ---- NetEase albums -----------------------------------------------------

TEST_F(NeteaseLofterTest, AlbumPageListsEveryAlbumOfItsDataFile)
{
    // The array is read from after the variable's equals sign. Album 101 shows each field: id,
    // desc with escaped CRLF, count, purl as the address, and curl turned into a picture address.
    // Album 102 has count 0; album 103 has au 8 and no purl.
    FetchAlbums(QStringLiteral(
        "var g_a$1d=[{id:101,name:'海边',s:0,desc:'第一行\\r\\n第二行',st:1,au:0,count:12,"
        "t:1300000000000,curl:'12/photo/c/101.jpg',purl:'s1.ph.126.net/someone/101.js'},"
        "{id:102,name:'空',desc:'',au:0,count:0,curl:'',purl:'s1.ph.126.net/someone/102.js'},"
        "{id:103,name:'密码',desc:'',au:8,count:5,curl:'',purl:''}];"));

    ASSERT_EQ(AlbumNames(), QStringList({"海边", "空", "密码"}));
    const AlbumEntry &shore = Album(0);
    EXPECT_EQ(shore.m_strCreateTime, "101");
    // The escaped \r\n in desc becomes a real CRLF.
    EXPECT_EQ(shore.m_strExtra, "第一行\r\n第二行");
    EXPECT_EQ(shore.m_nPicCount, 12);
    EXPECT_EQ(shore.m_strUrl, "s1.ph.126.net/someone/101.js");
    EXPECT_EQ(shore.m_strCoverUrl, "http://img12.bimg.126.net/photo/c/101.jpg");
    EXPECT_EQ(shore.m_nKind, 0);
    // An empty album shows the site's empty-album picture.
    EXPECT_EQ(Album(1).m_nPicCount, 0);
    EXPECT_EQ(Album(1).m_strCoverUrl, "http://b.bst.126.net/image/default/none160.gif");
    // A password album keeps its id; the question comes at download time.
    const AlbumEntry &locked = Album(2);
    EXPECT_EQ(locked.m_nKind, AK_PASSWORD);
    EXPECT_EQ(locked.m_strUrl, "103");
    EXPECT_EQ(locked.m_strCoverUrl, "http://b.bst.126.net/image/default/fwxqa.gif");

    // The save folder and m_strParam3 both come from the host name on the album page.
    EXPECT_EQ(engine->m_strSaveSubDir, "someone\\");
    EXPECT_EQ(engine->m_strParam3, "someone");
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_TRUE(host.Messages().isEmpty());
    // No call is made at list time: albums 101 and 102 have a purl, and 103 is left for its
    // download.
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());
    const auto pages = server->RequestsTo("/someone/list/");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].method, "GET");
    EXPECT_EQ(pages[0].Header("Accept-Encoding"), "gzip, deflate");
    const auto data = server->RequestsTo(kDataPath);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].host, kDataHost);
    EXPECT_EQ(data[0].Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(NeteaseLofterTest, NonPublicAlbumsAskTheAlbumDataServiceForTheirAddress)
{
    // Answers by the album id sent in c0-param0: a file for 201, 204 and 207, a null result for
    // 202, and a 500 for any other id.
    server->Route(kPhotoHost, kAlbumDataPath, [](const RecordedRequest &request) {
        const std::string id = QueryValue(request, "c0-param0");
        if (id == "number:201" || id == "number:204" || id == "number:207")
            return DataCallAnswer("s2.ph.126.net/x/" + id.substr(7) + ".js");
        if (id == "number:202")
            return Reply::Text("dwr.engine._remoteHandleCallback('530377','0',null);");
        return Failed(); // 209: the album is left out
    });
    // No album has a purl, so each one triggers the call. au gives the kind and may have spaces
    // around it, as album 204 shows.
    FetchAlbums(QStringLiteral(
        "[{id:201,name:'a',desc:'',au:0,count:3,curl:'3/photo/c.jpg',purl:''},"
        "{id:202,name:'b',desc:'',au:2,count:3,curl:'',purl:''},"
        "{id:204,name:'c',desc:'',au: 4 ,count:3,curl:'',purl:''},"
        "{id:207,name:'d',desc:'',au:7,count:3,curl:'3/photo/c.jpg',purl:''},"
        "{id:209,name:'e',desc:'',au:0,count:3,curl:'',purl:''}]"));

    struct Expected {
        const char *name, *url, *cover;
        int kind;
    };
    // Only album 201, which is public, keeps its curl as the cover. Album 207 also has a curl but
    // is password-locked, so it gets the site's picture. Album 202 gets no file, so its id stays
    // as the address and its cover stays empty.
    const std::vector<Expected> expected = {
        {"a", "s2.ph.126.net/x/201.js", "http://img3.bimg.126.net/photo/c.jpg", 0},
        {"b", "202", "", AK_PRIVATE}, // the service named no file
        {"c", "s2.ph.126.net/x/204.js", "http://b.bst.126.net/image/default/fwxhy.gif", AK_FRIENDS},
        {"d", "s2.ph.126.net/x/207.js", "http://b.bst.126.net/photo/image/default/fwxmm.gif",
         AK_PASSWORD},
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
    // Five calls, one per album, counting album 209's failed one.
    ASSERT_EQ(calls.size(), 5u);
    const RecordedRequest &call = calls[0];
    EXPECT_EQ(call.host, kPhotoHost);
    EXPECT_EQ(call.method, "GET");
    EXPECT_EQ(call.Header("Accept-Encoding"), "gzip, deflate");
    // The raw query carries ${ and } percent-encoded; Query reads them back decoded.
    EXPECT_NE(call.query.find("&scriptSessionId=%24%7BscriptSessionId%7D187&"), std::string::npos);
    const std::vector<std::pair<const char *, const char *>> values = {
        {"callCount", "1"},           {"scriptSessionId", "${scriptSessionId}187"},
        {"c0-scriptName", "AlbumBean"}, {"c0-methodName", "getAlbumData"},
        {"c0-id", "0"},               {"c0-param0", "number:201"},
        {"c0-param1", "string:"},     {"c0-param2", "string:"},
        {"c0-param3", "number:24881696"}, {"c0-param4", "boolean:false"},
        {"batchId", "530377"},
    };
    for (const auto &[key, value] : values)
        EXPECT_EQ(Query(call, key), value) << key;
}

TEST_F(NeteaseLofterTest, HomePageFindsTheDataFileOnTheUsersAlbumPage)
{
    // The home page gives the user name under hostName, and the fetch then asks /someone for the
    // data file's address.
    server->Route(kPhotoHost, "/someone/about",
                  Gbk(QStringLiteral("var p = {hostName : 'someone', x : 1};")));
    server->Route(kPhotoHost, "/someone",
                  Gbk(QStringLiteral("albumUrl : 'http://s1.ph.126.net/someone/albums.js',")));
    server->Route(kDataHost, kDataPath,
                  Gbk(QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:2,curl:'1/a/b.jpg',"
                                     "purl:'s1.ph.126.net/someone/1.js'}]")));

    FetchList(QStringLiteral("http://photo.163.com/someone/about"), 2, -1);

    EXPECT_EQ(AlbumNames(), QStringList{"a"});
    // "1/a/b.jpg" has no photo/ path, so it goes to img1.ph.126.net.
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img1.ph.126.net/a/b.jpg");
    EXPECT_EQ(server->RequestsTo("/someone").size(), 1u);
    EXPECT_EQ(engine->m_strSaveSubDir, "someone\\");
}

TEST_F(NeteaseLofterTest, AnAddressOnThePhotographyHostFindsTheDataFileThere)
{
    // On a photography host the name comes from photo163HostName, and the data address comes from
    // that host's /album/ page.
    server->Route("someone.pp.163.com", "/x/",
                  Gbk(QStringLiteral("photo163HostName:'someone',")));
    server->Route("someone.pp.163.com", "/album/",
                  Gbk(QStringLiteral("albumUrl : 'http://s1.ph.126.net/someone/albums.js'")));
    server->Route(kDataHost, kDataPath,
                  Gbk(QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:2,curl:'',"
                                     "purl:'s1.ph.126.net/someone/1.js'}]")));

    // Called directly rather than through FetchList.
    ListNeteaseAlbums(*engine, QStringLiteral("http://someone.pp.163.com/x/"));

    EXPECT_EQ(AlbumNames(), QStringList{"a"});
    EXPECT_EQ(server->RequestsTo("/album/").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/someone").empty());
}

TEST_F(NeteaseLofterTest, AFailedOrEmptyReplyEndsTheListSilently)
{
    // The album page fails; then the data file fails; then it holds nothing.
    server->Route(kPhotoHost, "/someone/list/", Failed());
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);
    // A failed album page ends the fetch before the data file is asked.
    EXPECT_TRUE(server->RequestsTo(kDataPath).empty());

    ServeAlbumPage(QString());
    server->Route(kDataHost, kDataPath, Failed());
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kDataPath).size(), 1u);

    // A data file holding an empty array gives no albums and no message.
    ServeAlbumPage(QStringLiteral("var g_a=[];"));
    FetchList(QStringLiteral("http://photo.163.com/someone/list/"), 2, -1);
    EXPECT_EQ(AlbumCount(), 0);

    // Only the server errors are named; the empty list is quiet.
    EXPECT_TRUE(NamesServerError(host.Messages(), 2));
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
}

// ---- bad input ----------------------------------------------------------

struct BadInputCase {
    // Site number and input, with the one message expected.
    int site;
    const char *input;
    QString message;
};

void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << "site " << c.site << " " << c.input;
}

class NeteaseLofterBadInputTest : public NeteaseLofterTest,
                                  public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(NeteaseLofterBadInputTest, ShowsTheMessageAndListsNothing)
{
    const BadInputCase &c = GetParam();
    // A page of another site: neither a NetEase user nor a Lofter archive.
    server->Route("www.example.com", "/", Reply::Text("<title>Example</title>"));
    // Both / and /view answer, so whichever site's fetch runs gets a page that is not its own.
    server->Route("www.example.com", "/view", Reply::Text("<title>Example</title>"));

    FetchList(QString::fromUtf8(c.input), c.site, -1);

    EXPECT_EQ(host.Messages(), QStringList{c.message});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    EXPECT_TRUE(server->RequestsTo(kArchivePath).empty());
}

// Inputs without a scheme get the no-address message on either site. An off-site address gets each
// site's own wrong-address message.
INSTANTIATE_TEST_SUITE_P(
    NeteaseLofter, NeteaseLofterBadInputTest,
    ::testing::Values(
        BadInputCase{2, "someone", kNoAddress},
        BadInputCase{19, "someone.lofter.com", kNoAddress},
        BadInputCase{2, "http://www.example.com/", kWrongAddress},
        BadInputCase{19, "http://www.example.com/post/1",
                     QStringLiteral("输入的网址不是LOFTER博客的网址，请输入博客首页或文章的网址后重新获取")}));

// ---- NetEase pictures ---------------------------------------------------

TEST_F(NeteaseLofterTest, PublicAlbumListsEveryPictureOfItsDataFile)
{
    FetchAlbums(QStringLiteral("[{id:101,name:'海边',desc:'',au:0,count:4,curl:'',"
                               "purl:'s1.ph.126.net/someone/101.js'}]"));
    // A picture's address is taken from ourl, then murl, then surl; entry 4 has none of them and
    // is skipped. A picture is named by its desc, or by the album's name when desc is empty.
    server->Route(kDataHost, "/someone/101.js",
                  Gbk(QStringLiteral("var g_p$101=[{id:1,s:2,ourl:'12/photo/a/1.jpg',"
                                     "murl:'12/photo/a/1m.jpg',desc:'日出'},"
                                     "{id:2,ourl:'',murl:'7/Xy==/2.jpg',desc:''},"
                                     "{id:3,surl:'/photo/b/3.jpg',desc:'夜'},"
                                     "{id:4,ourl:'',murl:'',surl:'',desc:'none'}];")));
    ASSERT_EQ(AlbumCount(), 1);

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img12.bimg.126.net/photo/a/1.jpg",
                                      "http://img7.ph.126.net/Xy==/2.jpg",
                                      "http://img.bimg.126.net/photo/b/3.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"日出.jpg", "海边.jpg", "夜.jpg"}));
    const auto asked = server->RequestsTo("/someone/101.js");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Header("Accept-Encoding"), "gzip, deflate");
    // A purl was given, so the album-data call is never needed.
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());
    EXPECT_TRUE(host.Questions().isEmpty());
}

TEST_F(NeteaseLofterTest, AnEmptyDataFileIsAskedForAgainByTheAlbumId)
{
    // The album points at a data file that turns out to be empty; 301 is its id.
    const int album = AddTestAlbum("a", "s1.ph.126.net/someone/old.js", "301");
    // Set by hand to the value the list fetch would leave there.
    engine->m_strParam3 = "someone";
    // An empty array makes the listing ask the album-data call for a fresh address.
    server->Route(kDataHost, "/someone/old.js", Reply::Text("var a=[];"));
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/new.js"));
    server->Route(kDataHost, "/someone/new.js", Reply::Text("[{id:1,ourl:'5/p/1.jpg',desc:''}]"));
    StartJob();

    ListNeteasePhotos(*engine, album);

    EXPECT_EQ(JobUrls(), QStringList{"http://img5.ph.126.net/p/1.jpg"});
    const auto calls = server->RequestsTo(kAlbumDataPath);
    ASSERT_EQ(calls.size(), 1u);
    // Here the id is sent as a string and c0-param2 is empty.
    EXPECT_EQ(Query(calls[0], "c0-param0"), "string:301");
    EXPECT_EQ(Query(calls[0], "c0-param2"), "string:");
    EXPECT_EQ(Query(calls[0], "c0-param3"), "number:24881696");
    EXPECT_EQ(Query(calls[0], "batchId"), "530377");

    // An answer that names no script file ends the listing.
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/gone"));
    StartJob();
    ListNeteasePhotos(*engine, album);
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_TRUE(server->RequestsTo("/someone/gone").empty());
}

TEST_F(NeteaseLofterTest, PasswordAlbumOpensItsPageAndThenAsksForItsAddress)
{
    // au 8 with no purl gives a password album whose address is left for its download.
    FetchAlbums(QStringLiteral("[{id:103,name:'密码',desc:'',au:8,count:5,curl:'',purl:''}]"));
    server->Route(kPhotoHost, kAlbumDataPath, DataCallAnswer("s1.ph.126.net/someone/103.js"));
    server->Route(kDataHost, "/someone/103.js",
                  Gbk(QStringLiteral("[{id:1,ourl:'5/p/1.jpg',desc:''},{id:2,ourl:'5/p/2.jpg',desc:''}]")));

    // Answering no ends the listing before any page is opened or any call is made.
    host.m_bYes = false;
    ListPhotos(0);
    EXPECT_EQ(host.Questions(), QStringList{kVerifyQuestion});
    EXPECT_TRUE(host.Pages().isEmpty());
    EXPECT_TRUE(server->RequestsTo(kAlbumDataPath).empty());

    host.m_bYes = true;
    ListPhotos(0);
    // The page opened for verification is the album page, with the album id in its fragment.
    EXPECT_EQ(host.Pages(), QStringList{"http://photo.163.com/someone/list/#aid=103&m=1&p=1 0"});
    EXPECT_EQ(JobUrls(), QStringList({"http://img5.ph.126.net/p/1.jpg", "http://img5.ph.126.net/p/2.jpg"}));
    // Neither picture has a desc, so both take the album's name, and the second gets (2).
    EXPECT_EQ(JobNames(), QStringList({"密码.jpg", "密码(2).jpg"}));
    const auto calls = server->RequestsTo(kAlbumDataPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Query(calls[0], "c0-param0"), "number:103");
    EXPECT_EQ(Query(calls[0], "c0-param1"), "string:");
    // At download time c0-param2 is fromblog and c0-param3 is a string, unlike the list-time call.
    EXPECT_EQ(Query(calls[0], "c0-param2"), "string:fromblog");
    EXPECT_EQ(Query(calls[0], "c0-param3"), "string:24881696");
    EXPECT_EQ(Query(calls[0], "c0-param4"), "boolean:false");
    EXPECT_EQ(Query(calls[0], "batchId"), "530377");
}

TEST_F(NeteaseLofterTest, AnAlbumWithoutAnyAddressSaysItIsNotPublic)
{
    // An album with an empty address and id 1.
    const int album = AddTestAlbum("a", QString(), "1");
    StartJob();

    ListNeteasePhotos(*engine, album);

    EXPECT_EQ(host.Messages(), QStringList{kNotPublic});
    EXPECT_EQ(engine->m_job.Count(), 0);
    // No request is made at all.
    EXPECT_TRUE(server->Requests().empty());
}

// ---- NetEase works ------------------------------------------------------

std::string WorkItem(const std::string &link, const std::string &title, const std::string &count)
{
    // The <p> before the <em> holds a second bracketed count, so the count must be read from the
    // <em>. The cover file is named after the title.
    return R"(<li class="w-cover"><a href=")" + link + R"(" title=")" + title
           + R"("><img src="http://img1.ph.126.net/c/)" + title + R"(.jpg"/></a>)"
           + "<p>~ [9张]</p><em>共 ~ [" + count + "张]</em></li>";
}

TEST_F(NeteaseLofterTest, PhotographyAddressListsTheWorksOfItsPage)
{
    const std::string works = "http://pp.163.com/someone/pp/";
    // The nickName, trimmed and with its colon dropped, names the save folder. The middle item has
    // no href or title and is skipped.
    server->Route("someone.pp.163.com", "/",
                  Gbk(QString::fromStdString(
                      "<script>var u = {nickName : ' 小: 明 ', id : 1};</script><ul>"
                      + WorkItem(works + "1.html", "山", "12") + R"(<li class="w-cover"><a>x</a></li>)"
                      + WorkItem(works + "2.html", "水", "3") + "</ul>")));

    FetchList(QStringLiteral("http://someone.pp.163.com/"), 2, -1);

    // Subtype 1 marks a works list; album lists leave it at -1.
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, "小 明\\");
    ASSERT_EQ(AlbumNames(), QStringList({"山", "水"}));
    EXPECT_EQ(Album(0).m_strUrl, "http://pp.163.com/someone/pp/1.html");
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://img1.ph.126.net/c/山.jpg");
    EXPECT_EQ(Album(0).m_nPicCount, 12); // the count after <em>
    EXPECT_EQ(Album(1).m_nPicCount, 3);
    EXPECT_EQ(Album(1).m_nKind, 0);
    // Works are read from the one page, and no work page is asked at list time.
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(NeteaseLofterTest, WorkPicturesComeFromThePicturesListOfThePageOnly)
{
    server->Route("someone.pp.163.com", "/",
                  Gbk(QString::fromStdString(WorkItem("http://pp.163.com/someone/pp/1.html", "山", "2"))));
    // The page holds three lists. The cover and photoidsList must be ignored, and only picList
    // read.
    server->Route("pp.163.com", "/someone/pp/1.html",
                  Gbk(QStringLiteral(
                      "var cover = {id:0,url:'http://img1.ph.126.net/cover.jpg'};"
                      "window.picList = [{id:1,url:'http://img1.ph.126.net/p/1.jpg',picDesc:'晨'},"
                      "{id:2,url:'http://img2.ph.126.net/p/2.jpg',picDesc:''}];"
                      "var photoidsList = [{id:3,url:'http://img3.ph.126.net/p/3.jpg'}];")));
    FetchList(QStringLiteral("http://someone.pp.163.com/"), 2, -1);
    ASSERT_EQ(AlbumCount(), 1);

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img1.ph.126.net/p/1.jpg", "http://img2.ph.126.net/p/2.jpg"}));
    // The empty picDesc falls back to the work's title.
    EXPECT_EQ(JobNames(), QStringList({"晨.jpg", "山.jpg"}));
}

TEST_F(NeteaseLofterTest, AStopEndsTheListsAfterTheCurrentItem)
{
    ServeAlbumPage(QStringLiteral("[{id:1,name:'a',desc:'',au:0,count:1,curl:'',purl:'s1.ph.126.net/someone/1.js'},"
                                  "{id:2,name:'b',desc:'',au:0,count:1,curl:'',purl:'s1.ph.126.net/someone/2.js'}]"));
    // With LIST_STOP set first, the fetch keeps the first album and goes no further.
    engine->m_nListState = LIST_STOP;
    ListNeteaseAlbums(*engine, QStringLiteral("http://photo.163.com/someone/list/"));
    EXPECT_EQ(AlbumNames(), QStringList{"a"});

    server->Route(kDataHost, "/someone/1.js",
                  Reply::Text("[{id:1,ourl:'5/p/1.jpg',desc:''},{id:2,ourl:'5/p/2.jpg',desc:''}]"));
    // DOWN_STOP in the same way lets only the first picture into the job.
    engine->m_nDownState = DOWN_STOP;
    StartJob();
    ListNeteasePhotos(*engine, 0);
    EXPECT_EQ(JobUrls(), QStringList{"http://img5.ph.126.net/p/1.jpg"});
}

// ---- Lofter -------------------------------------------------------------

// A post of the archive service's reply; empty fields are left out.
std::string Post(int n, const std::string &title, const std::string &permalink,
                 const std::string &notice = std::string())
{
    // For example, Post(1, "", "p1", "x") gives
    // s1.blogId=12345;s1.id=901;s1.permalink="p1";s1.noticeLinkTitle="x"; followed by a newline.
    const std::string s = "s" + std::to_string(n);
    std::string post = s + ".blogId=12345;" + s + ".id=" + std::to_string(900 + n) + ";";
    if (!title.empty())
        post += s + ".title=\"" + title + "\";";
    if (!permalink.empty())
        post += s + ".permalink=\"" + permalink + "\";";
    if (!notice.empty())
        post += s + ".noticeLinkTitle=\"" + notice + "\";";
    return post + "\n";
}

// Shares the NetEase helpers and adds the blog archive routes.
class LofterTest : public NeteaseLofterTest {
protected:
    void ServeArchive(const std::string &posts)
    {
        // The control link's blogId becomes the blog id. The title after the dash, with the colon
        // dropped, becomes the save folder.
        server->Route(kBlogHost, "/view",
                      Reply::Text("<html><head><title>归档 - 小明:的 博客</title></head><body>"
                                  "<a href=\"http://www.lofter.com/control?blogId=12345\">x</a>"
                                  "</body></html>"));
        // Post lines go between the s0 declaration and the callback; an empty string gives no
        // posts.
        server->Route(kBlogHost, kArchivePath,
                      Reply::Text("//#DWR-INSERT\n//#DWR-REPLY\nvar s0={};" + posts
                                  + "dwr.engine._remoteHandleCallback('1','0',[s0]);\n"));
    }
};

TEST_F(LofterTest, ArchiveListsTheNewestFiftyPostsAsAlbums)
{
    // Post 3 has no permalink and is dropped, which leaves fifty albums from posts 0 to 50. Posts
    // 1 and 2 are named by their notice title and their permalink.
    std::string posts = Post(0, "\\u6D77\\u8FB9", "1d2e_a0") + Post(1, "", "1d2e_a1", "\\u65E5\\u51FA")
                        + Post(2, "", "1d2e_a2") + Post(3, "no link", "");
    for (int n = 4; n < 51; ++n)
        posts += Post(n, "post " + std::to_string(n), "1d2e_a" + std::to_string(n));
    ServeArchive(posts);
    // Read before the fetch to bound the time that the call sends.
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    FetchList(QStringLiteral("  http://someone.lofter.com/post/1d2e_a7?x=1 "), 19, -1);

    ASSERT_EQ(AlbumCount(), 50);
    EXPECT_EQ(AlbumNames().mid(0, 4), QStringList({"海边", "日出", "1d2e_a2", "post 4"}));
    EXPECT_EQ(Album(49).m_strName, "post 50");
    EXPECT_EQ(Album(0).m_strUrl, "http://someone.lofter.com/post/1d2e_a0");
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_strSaveSubDir, "小明的 博客\\");
    // The blog id read from the control link is kept in m_strParam1.
    EXPECT_EQ(engine->m_strParam1, "12345");
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto archive = server->RequestsTo("/view");
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(archive[0].Header("Accept-Encoding"), "gzip, deflate");
    const auto calls = server->RequestsTo(kArchivePath);
    ASSERT_EQ(calls.size(), 1u);
    const RecordedRequest &call = calls[0];
    EXPECT_EQ(call.host, kBlogHost);
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(call.Header("Referer"), "http://www.lofter.com");
    EXPECT_EQ(call.Header("Content-Type"), "text/plain");
    // Twelve CRLF-separated key=value lines.
    const QStringList lines = QString::fromStdString(call.body).split("\r\n");
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 8),
              QStringList({"callCount=1", "scriptSessionId=${scriptSessionId}187", "httpSessionId=",
                           "c0-scriptName=ArchiveBean", "c0-methodName=getArchivePostByTime",
                           "c0-id=0", "c0-param0=boolean:false", "c0-param1=number:12345"}));
    EXPECT_EQ(lines.mid(9), QStringList({"c0-param3=number:50", "c0-param4=boolean:false", "batchId=1"}));
    // Posts older than now, in milliseconds.
    ASSERT_TRUE(lines[8].startsWith("c0-param2=number:") && lines[8].endsWith("000"));
    // Skips the 17 characters of "c0-param2=number:" and turns milliseconds back into seconds.
    const qint64 now = lines[8].mid(17).toLongLong() / 1000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentSecsSinceEpoch());
}

TEST_F(LofterTest, AnArchiveWithoutTheBlogIdSaysSoAndAsksNothingMore)
{
    // No control link, so no blog id.
    server->Route(kBlogHost, "/view", Reply::Text("<title>归档 - 小明</title><body></body>"));

    FetchList(QStringLiteral("http://someone.lofter.com"), 19, -1);

    EXPECT_EQ(host.Messages(), QStringList{QStringLiteral("没有找到该LOFTER博客的编号，请确认网址无误后重新获取")});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo("/view").size(), 1u); // "/" was appended to the input
    EXPECT_TRUE(server->RequestsTo(kArchivePath).empty());
}

TEST_F(LofterTest, AFailedArchiveCallAndAStopEndTheList)
{
    ServeArchive("");
    // Replaces only the archive call's route, leaving /view served.
    server->Route(kBlogHost, kArchivePath, Failed());
    FetchList(QStringLiteral("http://someone.lofter.com/"), 19, -1);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(NamesServerError(host.Messages()));

    ServeArchive(Post(0, "a", "p0") + Post(1, "b", "p1"));
    // With the stop set before listing, only the first post becomes an album.
    engine->m_nListState = LIST_STOP;
    // Called with the engine itself.
    ListLofterPosts(*engine, QStringLiteral("http://someone.lofter.com/"));
    EXPECT_EQ(AlbumNames(), QStringList{"a"});
}

struct LofterPostCase {
    const char *name;
    std::string page;
    QStringList urls;
};

void PrintTo(const LofterPostCase &c, std::ostream *os)
{
    *os << c.name;
}

class LofterPostTest : public LofterTest, public ::testing::WithParamInterface<LofterPostCase> {};

TEST_P(LofterPostTest, OnePicturePerPostFromThePostsOwnBody)
{
    const LofterPostCase &c = GetParam();
    server->Route(kBlogHost, "/post/p1", Reply::Text(c.page));
    const int post = AddTestAlbum("海边", "http://someone.lofter.com/post/p1");
    // Set by hand, since no list fetch ran.
    engine->m_nSite = 19;
    engine->m_nSubType = -1;

    ListPhotos(post);

    EXPECT_EQ(JobUrls(), c.urls);
    if (!c.urls.isEmpty()) {
        EXPECT_EQ(JobNames(), QStringList{"图片1.jpg"});
    }
    EXPECT_EQ(server->RequestsTo("/post/p1").at(0).Header("Accept-Encoding"), "gzip, deflate");
}

// The avatar in the header must never be taken as a post picture.
const std::string kHeader = R"(<html><img src="http://imglf.nosdn.127.net/avatar.jpg"/>)";
// Pictures after the nctitle block belong to other posts and are never taken.
const std::string kOtherPosts =
    R"(<div class="nctitle">Others</div><img bigimgsrc="http://imglf.nosdn.127.net/other.jpg"/>)";

// The thumbnail case passes over the small first thumbnail, takes the second with its query cut,
// and ignores the third. The text post skips an img whose src ends in a slash.
INSTANTIATE_TEST_SUITE_P(
    Lofter, LofterPostTest,
    ::testing::Values(
        LofterPostCase{"thumbnail first",
                       kHeader + R"(<div class="m-detail m-detail-photo">)"
                           R"(<a bigimgsrc="http://imglf1.nosdn.127.net/t.jpg?imageView&thumbnail=90x0x90.jpg">)"
                           R"(<a bigimgsrc="http://imglf2.nosdn.127.net/big.jpg?imageView&thumbnail=1680x0">)"
                           R"(<a bigimgsrc="http://imglf3.nosdn.127.net/third.jpg">)" + kOtherPosts,
                       {"http://imglf2.nosdn.127.net/big.jpg"}},
        LofterPostCase{"text post",
                       kHeader + R"(<div class="content"><p>hi</p><img class="x" src="http://imglf.nosdn.127.net/dir/">)"
                           R"(<img src="http://imglf.nosdn.127.net/text.jpg?imageView">)" + kOtherPosts,
                       {"http://imglf.nosdn.127.net/text.jpg"}},
        LofterPostCase{"pictures of other posts only",
                       kHeader + R"(<div class="content"><p>no pictures</p></div>)" + kOtherPosts, {}},
        LofterPostCase{"empty reply", "", {}}));

// Each post page names one picture. Each picture reply is two fixed bytes followed by its own
// path, so the saved files can be told apart.
TEST_F(LofterTest, DownloadsEachPostsPictureIntoTheBlogsFolder)
{
    ServeArchive(Post(0, "\\u6D77\\u8FB9", "p0") + Post(1, "", "p1", "\\u65E5\\u51FA"));
    const std::string pictures = "imglf.nosdn.127.net";
    for (const char *id : {"p0", "p1"})
        server->Route(kBlogHost, std::string("/post/") + id,
                      Reply::Text(R"(<div class="m-detail m-detail-photo"><a bigimgsrc="http://)"
                                  + pictures + "/" + id + R"(.jpg?imageView">)"));
    for (const char *path : {"/p0.jpg", "/p1.jpg"})
        server->Route(pictures, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(QStringLiteral("http://someone.lofter.com/"), 19, -1);
    ASSERT_EQ(AlbumCount(), 2);
    host.m_checked = {0, 1};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // The save folder's closing backslash becomes a directory, and each album gets its own folder
    // named after it.
    const QString root = saveDir.Path() + QStringLiteral("/小明的 博客/");
    EXPECT_EQ(ReadFileBytes(root + QStringLiteral("海边/图片1.jpg")), "\xFF\xD8/p0.jpg");
    EXPECT_EQ(ReadFileBytes(root + QStringLiteral("日出/图片1.jpg")), "\xFF\xD8/p1.jpg");
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
