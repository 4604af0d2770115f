// Hupu album lists and picture lists against the loopback server that
// answers for the site's real hosts.
#include "Hupu.h"
#include "SiteTest.h"

#include <functional>
#include <string>
#include <vector>

using namespace fixture;

namespace {

// Host for user spaces and album pages; pictures come from the next host.
constexpr char kHupuSpace[] = "my.hupu.com";
constexpr char kHupuPictures[] = "i.hupu.com";
// Site number passed to FetchList and AddListedAlbum for Hupu.
constexpr int kHupu = 15;

const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
// Shown when the album list finds nothing at all.
const QString kHupuNothingFound = QStringLiteral(
    "请先在登录菜单里登录虎扑帐号后重试(登录时勾上下次自动登录)\n\n如果登录菜单里不能登录，请在IE里登录");
// Shown when a password album's page reports a wrong password.
const QString kHupuPasswordMessage = QStringLiteral("请先在IE里输入密码后，再下载");

// ---- Hupu pages ----------------------------------------------------------------

std::string HupuListPage(const std::string &items, bool next)
{
    // The nav list before album_list must not be read as albums. The j_next link always points to
    // photo-2, and the tests route the input address as /alice/photo-1.
    return "<html><body><ul class=\"nav\"><li><a href=\"/\">首页</a></li></ul><ul class=\"album_list\">"
           + items + "</ul>" + (next ? "<a id=\"j_next\" href=\"photo-2\">下一页</a>" : "")
           + "</body></html>";
}

std::string HupuPhotoPage(const std::string &pictures, bool next)
{
    // The info block gives the single-album case its name 球赛 from alt, its cover c11.jpg and its
    // count 12. The advert list after albumlist_list must yield no picture: /ad_big.jpg is never
    // requested.
    return "<html><body><div class=\"albumlist_info\"><img src=\"https://i.hupu.com/c11.jpg\" alt=\"球赛\" />"
           "<span>共12张</span></div><ul class=\"albumlist_list\">"
           + pictures + "</ul>" + (next ? "<a class=\"next\" href=\"a11-2.html\">下一页</a>" : "")
           + "<ul><li><img src=\"https://i.hupu.com/ad_small.jpg\" title=\"广告\" /></li></ul></body></html>";
}

std::string HupuPicture(const std::string &name, const std::string &title)
{
    return "<li><a href=\"#\"><img src=\"https://i.hupu.com/" + name + "_small.jpg\" title=\"" + title
           + "\" /></a></li>";
}

class HupuTest : public SiteTest {
protected:
    // Every request of the family asks for compressed replies.
    void ExpectGzipWelcome() const
    {
        // Streams the target so that a failing request can be told apart from the others.
        for (const RecordedRequest &request : server->Requests())
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
    }
};

TEST_F(HupuTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    FetchList(QStringLiteral("my.hupu.com/alice/photo"), kHupu, -1);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HupuTest, ListsAUsersAlbumsToTheLastPage)
{
    // A locked album's first link only opens the password box; its address
    // and its name come after.
    const std::string page1 = HupuListPage(
        "<li><a href=\"/alice/photo/a11.html\"><img src=\"https://i.hupu.com/c11.jpg\" /></a>"
        "<a class=\"name\" title=\"球赛\">球赛</a><span>(共12张)</span></li>"
        "<li><a href=\"javascript:;\" onclick=\"login_pwd('12')\">锁</a>"
        "<a href=\"https://my.hupu.com/alice/photo/a12.html\"><img src=\"https://i.hupu.com/lock.png\" />秘密</a>"
        "<span>(共5张)</span></li>",
        true);
    // A relative href without a leading slash and with "-1" before .html, and a name only in the b
    // title. It is expected as alice/photo/a13, with the cover c13.jpg kept as written.
    const std::string page2 = HupuListPage(
        "<li><a href=\"alice/photo/a13-1.html\"><img src=\"c13.jpg\" /></a><b title=\"训练\"></b>(共0张)</li>",
        false);
    server->Route(kHupuSpace, "/alice/photo-1", Reply::Text(page1));
    server->Route(kHupuSpace, "/alice/photo-2", Reply::Text(page2));

    // The ?tab=1 query is dropped. The list then asks for photo-1 and photo-2, and no more since
    // page two has no next link.
    FetchList(QStringLiteral("https://my.hupu.com/alice/photo?tab=1"), kHupu, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"球赛", "alice/photo/a11", "https://i.hupu.com/c11.jpg", 12, 0},
        {"秘密", "alice/photo/a12", "https://i.hupu.com/lock.png", 5, AK_PASSWORD},
        {"训练", "alice/photo/a13", "c13.jpg", 0, 0},
    }));
    // The save folder is the user part of the address.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(HupuTest, MaintenancePagesEndTheListQuietly)
{
    // A page marked as under maintenance. The a9 album inside it must never be listed.
    const std::string maintenance =
        "<html><body><h1>当前页面正在维护中</h1><ul class=\"album_list\">"
        "<li><a href=\"/alice/photo/a9.html\" title=\"假\"></a></li></ul></body></html>";
    const std::string albums = HupuListPage(
        "<li><a href=\"/alice/photo/a11.html\"><img src=\"c.jpg\" title=\"球赛\" /></a>(共1张)</li>", true);

    server->Route(kHupuSpace, "/alice/photo-1", Reply::Text(albums));
    server->Route(kHupuSpace, "/alice/photo-2", Reply::Text(maintenance));
    FetchList(QStringLiteral("https://my.hupu.com/alice"), kHupu, -1);
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_TRUE(host.Messages().isEmpty());

    // Nothing at all: the site's own message.
    engine->m_pAlbums->Clear();
    server->Route(kHupuSpace, "/alice/photo-1", Reply::Text(maintenance));
    FetchList(QStringLiteral("https://my.hupu.com/alice"), kHupu, -1);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kHupuNothingFound});
}

TEST_F(HupuTest, SingleAlbumInSystemCodePageDownloadsEndToEnd)
{
    const QString albumPage = QString::fromStdString(HupuPhotoPage(HupuPicture("p1", "进球"), false));
    // Page two is sent in GBK with no charset, and its title 进球 must still decode.
    server->Route(kHupuSpace, "/alice/photo/a11-2.html",
                  Reply::Text(TextToGbk(albumPage).toStdString(), "text/html"));
    // Page one has a next link to a11-2.html, the page the list fetch started from.
    server->Route(kHupuSpace, "/alice/photo/a11-1.html",
                  Reply::Text(HupuPhotoPage(HupuPicture("p0", "开场"), true)));
    for (const char *path : {"/p0_big.jpg", "/p1_big.jpg"})
        server->Route(kHupuPictures, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    // Input naming one album page lists that album alone, from the page's info block, in one
    // request.
    FetchList(QStringLiteral("https://my.hupu.com/alice/photo/a11-2.html"), kHupu, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("球赛"));
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("alice/photo/a11"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("https://i.hupu.com/c11.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 12);
    EXPECT_EQ(Album(0).m_nKind, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(server->Requests().size(), 1u);

    server->ClearRequests();
    // Ticks album 0 so that StartDownload takes it.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Pictures are saved under the save path, then the user folder, then the album name.
    const QString folder = saveDir.Path() + QStringLiteral("/alice/球赛/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("开场.jpg")), QByteArray("\xFF\xD8/p0_big.jpg"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("进球.jpg")), QByteArray("\xFF\xD8/p1_big.jpg"));
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    // Pictures are asked for without TLS; the album's pages with it, to the
    // page without a next link.
    for (const RecordedRequest &request : server->Requests())
        EXPECT_EQ(request.tls, request.host == kHupuSpace) << request.target;
    EXPECT_EQ(server->RequestsTo("/alice/photo/a11-1.html").size(), 1u);
    EXPECT_EQ(server->RequestsTo("/alice/photo/a11-2.html").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/ad_big.jpg").empty());
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(HupuTest, WrongPasswordPageStopsOnlyPasswordAlbums)
{
    server->Route(kHupuSpace, "/alice/photo/a12-1.html",
                  Reply::Text("<p>你输入的密码错误</p>" + HupuPhotoPage(HupuPicture("p5", "五"), false)));

    // A password album whose page reports a wrong password lists nothing and shows the message.
    ListPhotos(AddListedAlbum(kHupu, -1, "秘密", "alice/photo/a12", AK_PASSWORD));
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kHupuPasswordMessage});

    // The same page under an album that is not a password album is listed as usual, and no second
    // message is shown.
    ListPhotos(AddListedAlbum(kHupu, -1, "公开", "alice/photo/a12"));
    EXPECT_EQ(JobUrls(), QStringList{"http://i.hupu.com/p5_big.jpg"});
    EXPECT_EQ(JobNames(), QStringList{"五.jpg"});
    EXPECT_EQ(host.Messages().size(), 1);
}

// A site that answers every page number with the first page, next link and
// all: each list holds that page's entries once and asks for it twice. Pages
// past the tenth are not served, so a list that missed the repeat still ends.
TEST_F(HupuTest, APageRepeatedForEverEndsEachList)
{
    // Names of the listed albums in order, for the album-list case.
    const auto albumNames = [this] {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    };
    // Each case gives the page-address pattern, the one page served at every number, the listing
    // call, and what it must list.
    const struct {
        const char *name;
        std::string pathFormat; // %1: the page number
        std::string page;
        std::function<QStringList()> list;
        QStringList listed;
    } cases[] = {
        {"album list",
         "/alice/photo-%1",
         HupuListPage(
             "<li><a href=\"/alice/photo/a11.html\"><img src=\"c.jpg\" title=\"球赛\" /></a>(共1张)</li>",
             true),
         [&] {
             FetchList(QStringLiteral("https://my.hupu.com/alice"), kHupu, -1);
             return albumNames();
         },
         {"球赛"}},
        {"pictures",
         "/alice/photo/a11-%1.html",
         HupuPhotoPage(HupuPicture("p1", "一"), true),
         [&] {
             ListPhotos(AddListedAlbum(kHupu, -1, "球赛", "alice/photo/a11"));
             return JobUrls();
         },
         {"http://i.hupu.com/p1_big.jpg"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine->m_pAlbums->Clear();
        server->ClearRequests();
        // Pages 1 to 10 all get the same page, next link included.
        for (int n = 1; n <= 10; ++n)
            server->Route(kHupuSpace, QString::fromStdString(c.pathFormat).arg(n).toStdString(),
                          Reply::Text(c.page));
        EXPECT_EQ(c.list(), c.listed);
        // Two requests: the first page, then the same page again at page two, after which the
        // repeat ends the list.
        EXPECT_EQ(server->Requests().size(), 2u);
    }
}

TEST_F(HupuTest, AStopEndsThePicturesAfterThePictureInHand)
{
    const std::string photos = HupuPhotoPage(HupuPicture("p1", "一") + HupuPicture("p2", "二"), true);
    // The stop is set while the only page is being answered.
    server->Route(kHupuSpace, "/alice/photo/a11-1.html", [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(photos);
    });
    ListPhotos(AddListedAlbum(kHupu, -1, "球赛", "alice/photo/a11"));
    // One job from a page of two pictures, and no next page is asked for.
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

} // namespace
