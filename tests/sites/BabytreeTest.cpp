// Babytree, PConline and Hupu album lists and picture lists, against the
// loopback server that answers for the sites' real hosts.
#include "Babytree.h"
#include "SiteTest.h"

#include <string>
#include <vector>

using namespace fixture;

namespace {

constexpr char kBabyHome[] = "home.babytree.com";
constexpr char kBabyMain[] = "www.babytree.com";
constexpr char kBabyPictures[] = "pic.babytree.com";
constexpr char kPcPhoto[] = "dp.pconline.com.cn";
constexpr char kHupuSpace[] = "my.hupu.com";
constexpr char kHupuPictures[] = "i.hupu.com";
constexpr int kBabytree = 13;
constexpr int kPconline = 14;
constexpr int kHupu = 15;

const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
const QString kHupuNothingFound = QStringLiteral(
    "请先在登录菜单里登录虎扑帐号后重试(登录时勾上下次自动登录)\n\n如果登录菜单里不能登录，请在IE里登录");
const QString kHupuPasswordMessage = QStringLiteral("请先在IE里输入密码后，再下载");

// A reply whose connection ends before the body does: the fetch fails.
Reply Broken()
{
    Reply cut = Reply::Text("<html>");
    cut.announcedLength = 5000;
    cut.closeAfter = true;
    return cut;
}

// ---- Babytree pages ----------------------------------------------------------

// One album of the current list's JSON, with the page's escaped slashes.
std::string BabyAlbum(const std::string &id, const std::string &title, const std::string &sum)
{
    return R"({"id":")" + id + R"(","title":")" + title
           + R"(","album_url":"https:\/\/home.babytree.com\/u123\/album\/)" + id + R"(","sum":")" + sum
           + R"(","cover_url":"https:\/\/pic.babytree.com\/c)" + id + R"(.jpg"})";
}

// A current list page: the pager stands before the stop marker, tail after it.
std::string BabyListPage(const std::string &albums, bool next, const std::string &tail = "")
{
    return "<html><head><title>宝宝妈的相册_宝宝树</title></head><body><div id=\"albums\"></div>"
           "<script>var album_list = [" + albums + "];</script>"
           + (next ? "<a href=\"?pg=2\">下一页</a>" : "")
           + "<img style=\"vertical-align:middle\" src=\"x.gif\" />" + tail + "</body></html>";
}

// One thumbnail cell of the older pages.
std::string OldThumb(const std::string &href, const std::string &src, const std::string &rest)
{
    return "<div class=\"thumb\"><a href=\"" + href + "\"><img src=\"" + src + "\"" + rest + "</div>";
}

std::string OldAlbum(const std::string &id, const std::string &name, const std::string &count)
{
    return OldThumb("/user/showuser.php?uid=u123456&amp;tab=photo&amp;view=album&amp;album_id=" + id,
                    "https://pic.babytree.com/c" + id + ".jpg",
                    " /></a><p><strong>" + name + "</strong>(" + count + ")</p>");
}

std::string OldPhoto(const std::string &id, const std::string &alt)
{
    return OldThumb("/user/showuser.php?uid=u123456&amp;tab=photo&amp;view=photo_detail&amp;photo_id=" + id
                        + "#detail",
                    "https://pic.babytree.com/s" + id + ".jpg", " alt=\"" + alt + "\" /></a>");
}

// An older page: the pager writes its next link as "&gt;"; the list ends at
// the stop marker of the photo pages, which also ends the album lists.
std::string OldPage(const std::string &cells, bool next, const std::string &tail = "")
{
    return "<html><head><title>小米妈的相册</title></head><body>" + cells
           + (next ? "<ul class=\"pager\"><li><a href=\"?pg=2\">&gt;</a></li></ul>" : "")
           + "<span style=\"vertical-align:middle;\"></span>" + tail + "</body></html>";
}

// ---- PConline pages ----------------------------------------------------------

std::string PcAlbum(const std::string &href, const std::string &title, const std::string &cover)
{
    return "<div class=\"picbox\"><a href=\"" + href + "\" title=\"" + title + "\"><img src=\"" + cover
           + "\" /></a></div>";
}

std::string PcListPage(const std::string &title, const std::string &albums, bool next)
{
    return "<html><head><title>" + title + "</title></head><body>" + albums
           + (next ? "<a href=\"myphoto_p2_n15.html\">下一页</a>" : "") + "</body></html>";
}

// ---- Hupu pages ----------------------------------------------------------------

std::string HupuListPage(const std::string &items, bool next)
{
    return "<html><body><ul class=\"nav\"><li><a href=\"/\">首页</a></li></ul><ul class=\"album_list\">" + items
           + "</ul>" + (next ? "<a id=\"j_next\" href=\"photo-2\">下一页</a>" : "") + "</body></html>";
}

std::string HupuPhotoPage(const std::string &pictures, bool next)
{
    return "<html><body><div class=\"albumlist_info\"><img src=\"https://i.hupu.com/c11.jpg\" alt=\"球赛\" />"
           "<span>共12张</span></div><ul class=\"albumlist_list\">" + pictures + "</ul>"
           + (next ? "<a class=\"next\" href=\"a11-2.html\">下一页</a>" : "")
           + "<ul><li><img src=\"https://i.hupu.com/ad_small.jpg\" title=\"广告\" /></li></ul></body></html>";
}

std::string HupuPicture(const std::string &name, const std::string &title)
{
    return "<li><a href=\"#\"><img src=\"https://i.hupu.com/" + name + "_small.jpg\" title=\"" + title
           + "\" /></a></li>";
}

class BabytreePconlineHupuTest : public SiteTest {
protected:
    std::vector<std::string> QueriesTo(const std::string &path) const
    {
        std::vector<std::string> queries;
        for (const RecordedRequest &request : server->RequestsTo(path))
            queries.push_back(request.query);
        return queries;
    }

    // Every request of the family asks for compressed replies.
    void ExpectGzipWelcome() const
    {
        for (const RecordedRequest &request : server->Requests())
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
    }

    void ExpectPictureHeadersEmpty() const
    {
        for (const QString &headers : engine->m_job.m_arrHeaders)
            EXPECT_TRUE(headers.isEmpty()) << headers.toStdString();
    }
};

// ---- the dispatcher ------------------------------------------------------------

TEST_F(BabytreePconlineHupuTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    const struct {
        int site;
        const char *input;
    } cases[] = {
        {kBabytree, "home.babytree.com/u123"},
        {kPconline, "dp.pconline.com.cn/alice/myphoto_p7_n15.html"},
        {kHupu, "my.hupu.com/alice/photo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        FetchList(QString::fromUtf8(c.input), c.site, -1);
        EXPECT_EQ(host.Messages().last(), kNoAddressMessage);
        EXPECT_EQ(AlbumCount(), 0);
    }
    EXPECT_EQ(host.Messages().size(), 3);
    EXPECT_TRUE(server->Requests().empty());
}

// ---- Babytree ------------------------------------------------------------------

TEST_F(BabytreePconlineHupuTest, BabytreeListsTheCurrentFormToTheLastPage)
{
    Reply first = Reply::Text(BabyListPage(
        BabyAlbum("11", R"(\u6625\u6e38)", "12") + "," + BabyAlbum("12", "满月", "3"), true));
    first.gzip = true; // the stop marker applies to the inflated page
    // Past the stop marker: a pager that must never be read.
    const std::string second =
        BabyListPage(BabyAlbum("13", "周岁", "0"), false, "<a href=\"?pg=3\">下一页</a>");
    server->Route(kBabyHome, "/u123/photo/list", [=](const RecordedRequest &request) {
        const std::string page = QueryValue(request, "pg");
        return page == "1" ? first : Reply::Text(page == "2" ? second : "");
    });

    FetchList(QStringLiteral("https://home.babytree.com/u123/photo/list?pg=3"), kBabytree, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"春游", "https://home.babytree.com/u123/album/11", "https://pic.babytree.com/c11.jpg", 12},
        {"满月", "https://home.babytree.com/u123/album/12", "https://pic.babytree.com/c12.jpg", 3},
        {"周岁", "https://home.babytree.com/u123/album/13", "https://pic.babytree.com/c13.jpg", 0},
    }));
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("u123"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("宝宝妈\\"));
    EXPECT_EQ(QueriesTo("/u123/photo/list"), (std::vector<std::string>{"pg=1", "pg=2"}));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(BabytreePconlineHupuTest, BabytreeOlderFormIsFoundAndDownloadedWithItsOwnPhotoListing)
{
    server->Route(kBabyHome, "/123456/photo/list", Reply::Text(BabyListPage("", false)));
    server->Route(kBabyMain, "/user/showuser.php", [](const RecordedRequest &request) {
        const std::string view = QueryValue(request, "view");
        const bool first = QueryValue(request, "pg") == "1";
        if (view == "album_list")
            return Reply::Text(first ? OldPage(OldAlbum("7", "游乐园", "8") + OldAlbum("8", "海边", " 2 "), true)
                                     : OldPage(OldAlbum("9", "公园", "1"), false, OldAlbum("99", "页尾", "1")));
        if (view == "album")
            return Reply::Text(first ? OldPage(OldPhoto("71", "滑梯") + OldPhoto("72", "秋千"), true)
                                     : OldPage(OldPhoto("73", "沙坑"), false, OldPhoto("79", "页尾")));
        const std::string photo = QueryValue(request, "photo_id");
        if (photo == "72")
            return Broken();
        if (photo == "73") // the large picture only past the stop marker
            return Reply::Text(OldPage("", false, "<img src=\"https://pic.babytree.com/b73.jpg\" />"));
        return Reply::Text("<div class=\"photo\"><img src=\"https://pic.babytree.com/b" + photo + ".jpg\" /></div>"
                           + OldPage("", false));
    });

    FetchList(QStringLiteral("https://home.babytree.com/123456/"), kBabytree, -1);

    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("123456"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("小米妈\\"));
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("游乐园"));
    EXPECT_EQ(Album(0).m_strUrl,
              QStringLiteral("/user/showuser.php?uid=u123456&tab=photo&view=album&album_id=7"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("https://pic.babytree.com/c7.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 8);
    EXPECT_EQ(Album(1).m_nPicCount, 2);
    EXPECT_EQ(Album(2).m_strName, QStringLiteral("公园"));
    EXPECT_EQ(QueriesTo("/123456/photo/list"), std::vector<std::string>{"pg=1"});
    EXPECT_EQ(QueriesTo("/user/showuser.php"),
              (std::vector<std::string>{"uid=u123456&tab=photo&view=album_list&order=&pg=1",
                                        "uid=u123456&tab=photo&view=album_list&order=&pg=2"}));

    server->ClearRequests();
    ListPhotos(0);
    // The large picture where its page shows one, else the thumbnail.
    EXPECT_EQ(JobUrls(), QStringList({"https://pic.babytree.com/b71.jpg", "https://pic.babytree.com/s72.jpg",
                                      "https://pic.babytree.com/s73.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"滑梯.jpg", "秋千.jpg", "沙坑.jpg"}));
    ExpectPictureHeadersEmpty();
    const std::vector<std::string> queries = QueriesTo("/user/showuser.php");
    ASSERT_EQ(queries.size(), 5u);
    EXPECT_EQ(queries[0], "uid=u123456&tab=photo&view=album&album_id=7&pg=1");
    EXPECT_EQ(queries[1], "uid=u123456&tab=photo&view=photo_detail&photo_id=71&show=big");
    EXPECT_EQ(queries[3], "uid=u123456&tab=photo&view=album&album_id=7&pg=2");
    ExpectGzipWelcome();
}

class BabytreePhotosTest : public BabytreePconlineHupuTest {
protected:
    static std::string Photo(const std::string &id, const std::string &title)
    {
        return R"({"href":"https:\/\/home.babytree.com\/u123\/photo\/)" + id
               + R"(","img":"https:\/\/pic.babytree.com\/s)" + id + R"(.jpg","title":")" + title + R"("})";
    }

    static std::string Page(const std::string &photos) { return R"({"list":[)" + photos + "]}"; }
};

TEST_F(BabytreePhotosTest, ListsEveryPageUntilOneBringsNothingNew)
{
    const std::string page1 = Page(Photo("91", "洗澡") + "," + Photo("92", "睡觉"));
    const std::string page2 = Page(Photo("93", "吃饭"));
    // Past the last page the site shows the last page again.
    server->Route(kBabyHome, "/u123/albumAjax/11", [=](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "pg") == "1" ? page1 : page2);
    });
    server->Route(kBabyHome, "/u123/photo/91",
                  Reply::Text(R"(<script>var photo = {"big":{"url":"https:\/\/pic.babytree.com\/b91.jpg"}};</script>)"));
    server->Route(kBabyHome, "/u123/photo/92",
                  Reply::Text(R"(<div class="mytree-tooltips"></div>{"big":{"url":"https:\/\/pic.babytree.com\/b92.jpg"}})"));
    server->Route(kBabyHome, "/u123/photo/93", Broken());

    ListPhotos(AddListedAlbum(kBabytree, 0, "春游", "https://home.babytree.com/u123/album/11"));

    EXPECT_EQ(JobUrls(), QStringList({"https://pic.babytree.com/b91.jpg", "https://pic.babytree.com/s92.jpg",
                                      "https://pic.babytree.com/s93.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"洗澡.jpg", "睡觉.jpg", "吃饭.jpg"}));
    ExpectPictureHeadersEmpty();
    EXPECT_EQ(QueriesTo("/u123/albumAjax/11"),
              (std::vector<std::string>{"format=json&pg=1", "format=json&pg=2", "format=json&pg=3"}));
    EXPECT_EQ(server->RequestsTo("/u123/photo/93").size(), 1u);
    ExpectGzipWelcome();
}

TEST_F(BabytreePhotosTest, EmptyOrFailedPagesEndTheAlbum)
{
    const int album = AddListedAlbum(kBabytree, 0, "春游", "https://home.babytree.com/u123/album/11");
    for (const Reply &end : {Reply::Text(Page("")), Reply::Text(""), Broken()}) {
        server->ClearRequests();
        server->Route(kBabyHome, "/u123/albumAjax/11", [end](const RecordedRequest &request) {
            return QueryValue(request, "pg") == "1" ? Reply::Text(Page(Photo("91", "洗澡"))) : end;
        });
        ListPhotos(album);
        EXPECT_EQ(JobUrls(), QStringList{"https://pic.babytree.com/s91.jpg"});
        EXPECT_EQ(server->RequestsTo("/u123/albumAjax/11").size(), 2u);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- PConline ------------------------------------------------------------------

TEST_F(BabytreePconlineHupuTest, PconlineAddressesAreListedFromPageOne)
{
    const struct {
        const char *input;
        std::string host;
        std::string path;
        QString param;
    } cases[] = {
        {"https://dp.pconline.com.cn/alice/myphoto_p7_n15.html", kPcPhoto, "/alice/myphoto_p1_n15.html", "_p7_"},
        // "_p1_" is not the start of "_p12_".
        {"https://dp.pconline.com.cn/alice/myphoto_p12_n15.html", kPcPhoto, "/alice/myphoto_p1_n15.html",
         "_p12_"},
        {"https://my.pconline.com.cn/alice/", kPcPhoto, "/alice/myphoto_p1_n15.html", "alice"},
        {"https://dp.pconline.com.cn/alice/myphoto.html", kPcPhoto, "/alice/myphoto_p1_n15.html", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        server->ClearRequests();
        engine->m_strParam1.clear();
        FetchList(QString::fromUtf8(c.input), kPconline, -1);
        const std::vector<RecordedRequest> requests = server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].host, c.host);
        EXPECT_EQ(requests[0].path, c.path);
        EXPECT_EQ(engine->m_strParam1, c.param);
        EXPECT_EQ(engine->m_nSubType, -1);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(BabytreePconlineHupuTest, PconlineListsToTheLastPageWithListFormAddresses)
{
    Reply first = Reply::Text(PcListPage(
        "【摄影作品】阿丽_太平洋电脑网",
        PcAlbum("//dp.pconline.com.cn/photo/123.html", "春", "//img.pconline.com.cn/c123.jpg")
            + PcAlbum("https://dp.pconline.com.cn/photo/124.html", "夏", "https://img.pconline.com.cn/c124.jpg"),
        true));
    first.gzip = true;
    server->Route(kPcPhoto, "/alice/myphoto_p1_n15.html", first);
    server->Route(kPcPhoto, "/alice/myphoto_p2_n15.html",
                  Reply::Text(PcListPage("【摄影作品】阿丽_太平洋电脑网",
                                         PcAlbum("//dp.pconline.com.cn/photo/125.html", "秋", "c125.jpg"), false)));

    FetchList(QStringLiteral("https://dp.pconline.com.cn/alice/myphoto_p2_n15.html"), kPconline, -1);

    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("http://dp.pconline.com.cn/photo/list_123.html"));
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("//img.pconline.com.cn/c123.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("https://dp.pconline.com.cn/photo/list_124.html"));
    EXPECT_EQ(Album(2).m_strName, QStringLiteral("秋"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("阿丽\\"));
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("_p2_"));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
}

TEST_F(BabytreePconlineHupuTest, PconlineOwnerFallsBackToTheAddressAndUnmarkedAddressesAreReadOnce)
{
    // No page number 1-99 in the address: there is no page to move on to,
    // whatever the page's pager says.
    server->Route(kPcPhoto, "/alice/myphoto_p123_n15.html",
                  Reply::Text(PcListPage("阿丽的作品", PcAlbum("/photo/1.html", "冬", "c1.jpg"), true)));

    FetchList(QStringLiteral("https://dp.pconline.com.cn/alice/myphoto_p123_n15.html"), kPconline, -1);

    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(BabytreePconlineHupuTest, PconlinePicturesAreNumberedAfterTheirAlbum)
{
    const std::string page =
        "<html><body><div class=\"picture\"><img src=\"https://img.pconline.com.cn/p1_mthumb.jpg\" /></div>"
        "<div class=\"picture\"><img src=\"https://img.pconline.com.cn/p2_mthumb.jpg\" /></div>"
        "<div class=\"picture\"><img src=\"https://img.pconline.com.cn/p3.jpg\" /></div>"
        "<div class=\"artOutWrap\"><div class=\"picture\"><img src=\"https://img.pconline.com.cn/ad.jpg\" />"
        "</div></div></body></html>";
    server->Route(kPcPhoto, "/photo/list_123.html", Reply::Text(page));

    ListPhotos(AddListedAlbum(kPconline, -1, "春", "http://dp.pconline.com.cn/photo/list_123.html"));

    EXPECT_EQ(JobUrls(), QStringList({"https://img.pconline.com.cn/p1.jpg", "https://img.pconline.com.cn/p2.jpg",
                                      "https://img.pconline.com.cn/p3.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"春 (1).jpg", "春 (2).jpg", "春 (3).jpg"}));
    ExpectPictureHeadersEmpty();
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].tls);
    ExpectGzipWelcome();
}

// ---- Hupu ----------------------------------------------------------------------

TEST_F(BabytreePconlineHupuTest, HupuListsAUsersAlbumsToTheLastPage)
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
    const std::string page2 = HupuListPage(
        "<li><a href=\"alice/photo/a13-1.html\"><img src=\"c13.jpg\" /></a><b title=\"训练\"></b>(共0张)</li>", false);
    server->Route(kHupuSpace, "/alice/photo-1", Reply::Text(page1));
    server->Route(kHupuSpace, "/alice/photo-2", Reply::Text(page2));

    FetchList(QStringLiteral("https://my.hupu.com/alice/photo?tab=1"), kHupu, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"球赛", "alice/photo/a11", "https://i.hupu.com/c11.jpg", 12, 0},
        {"秘密", "alice/photo/a12", "https://i.hupu.com/lock.png", 5, AK_PASSWORD},
        {"训练", "alice/photo/a13", "c13.jpg", 0, 0},
    }));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(BabytreePconlineHupuTest, HupuMaintenancePagesEndTheListQuietly)
{
    const std::string maintenance = "<html><body><h1>当前页面正在维护中</h1><ul class=\"album_list\">"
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

TEST_F(BabytreePconlineHupuTest, HupuSingleAlbumInSystemCodePageDownloadsEndToEnd)
{
    const QString albumPage = QString::fromStdString(HupuPhotoPage(HupuPicture("p1", "进球"), false));
    server->Route(kHupuSpace, "/alice/photo/a11-2.html",
                  Reply::Text(TextToGbk(albumPage).toStdString(), "text/html"));
    server->Route(kHupuSpace, "/alice/photo/a11-1.html",
                  Reply::Text(HupuPhotoPage(HupuPicture("p0", "开场"), true)));
    for (const char *path : {"/p0_big.jpg", "/p1_big.jpg"})
        server->Route(kHupuPictures, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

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
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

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

TEST_F(BabytreePconlineHupuTest, HupuWrongPasswordPageStopsOnlyPasswordAlbums)
{
    server->Route(kHupuSpace, "/alice/photo/a12-1.html",
                  Reply::Text("<p>你输入的密码错误</p>" + HupuPhotoPage(HupuPicture("p5", "五"), false)));

    ListPhotos(AddListedAlbum(kHupu, -1, "秘密", "alice/photo/a12", AK_PASSWORD));
    EXPECT_EQ(engine->m_job.Count(), 0);
    EXPECT_EQ(host.Messages(), QStringList{kHupuPasswordMessage});

    ListPhotos(AddListedAlbum(kHupu, -1, "公开", "alice/photo/a12"));
    EXPECT_EQ(JobUrls(), QStringList{"http://i.hupu.com/p5_big.jpg"});
    EXPECT_EQ(JobNames(), QStringList{"五.jpg"});
    EXPECT_EQ(host.Messages().size(), 1);
}

// ---- stopping --------------------------------------------------------------------

TEST_F(BabytreePconlineHupuTest, StopRequestsEndListingAfterTheCurrentEntry)
{
    const std::string list = BabyListPage(BabyAlbum("11", "一", "1") + "," + BabyAlbum("12", "二", "1"), true);
    server->Route(kBabyHome, "/u123/photo/list", [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(list);
    });
    FetchList(QStringLiteral("https://home.babytree.com/u123"), kBabytree, -1);
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);

    const std::string photos = HupuPhotoPage(HupuPicture("p1", "一") + HupuPicture("p2", "二"), true);
    server->Route(kHupuSpace, "/alice/photo/a11-1.html", [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Reply::Text(photos);
    });
    server->ClearRequests();
    ListPhotos(AddListedAlbum(kHupu, -1, "球赛", "alice/photo/a11"));
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

} // namespace
