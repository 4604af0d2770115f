// ZOL user albums, PChome albums and Moko posts against the fixture server:
// the sites' cases of the list fetch, the album lists and picture lists in
// their own encodings (GBK, BIG5, UTF-8), paging to the last page, the
// requests they send, failures and stops.
#include "SiteTest.h"
#include "ZolPchomeMoko.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

// Host names the fixture server routes by. Every page request in these tests goes to one of the
// first three; the image host is used only by the end-to-end download.
constexpr char kZolHost[] = "my.zol.com.cn";
constexpr char kZolImageHost[] = "i1.zol-img.com.cn";
constexpr char kPchomeHost[] = "photo.pchome.com.tw";
constexpr char kMokoHost[] = "www.moko.cc";
// Site indices passed to FetchList as they stand; the table-driven cases below key each row on one
// of them.
constexpr int kZol = 9;
constexpr int kPchome = 10;
constexpr int kMoko = 12;

// Compared verbatim with the host's last message, so any change in the dispatcher's wording fails
// the first test.
const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// Serves text as GBK bytes through TextToGbk, the encoding of ZOL pages and of Moko post pages.
Reply Gbk(const QString &text)
{
    return Reply::Text(TextToGbk(text).toStdString());
}

// The hasError check fails the test at once if a fixture string holds a character Big5 cannot
// encode, instead of passing the parser a page with lost characters.
Reply Big5(const QString &text)
{
    QStringEncoder encoder("Big5");
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return Reply::Text(bytes.toStdString());
}

// UTF-8 body, used for the Moko user and post-list pages.
Reply Utf8(const QString &text)
{
    return Reply::Text(text.toStdString());
}

// A 404 with a non-empty body, so the failure cases check the status apart from the separate
// empty-body case.
Reply NotFound()
{
    Reply reply = Reply::Text("no such page");
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
}

// ---- ZOL pages (GBK) ------------------------------------------------------

const QString kZolNext = QStringLiteral("<a href=\"#\" class=\"nor\">下一页</a>");
// A pager with no link. A ZOL listing must stop on a page that carries this instead of kZolNext.
const QString kZolNoNext = QStringLiteral("<span class=\"dis\">下一页</span>");

// The count is the text before 张 and may carry spaces. The stored album address is the href
// without its trailing page number and ".html", so "/alice/p7_1.html" becomes "/alice/p7_".
QString ZolAlbumItem(int n, const QString &href, const QString &cover, const QString &name,
                     const QString &count)
{
    return QStringLiteral("<li id=\"pic_%1\"><a href=\"%2\"><img src=\"%3\" title=\"%4\" /></a>"
                          "<span class=\"K_11\">%5张</span></li>")
        .arg(QString::number(n), href, cover, name, count);
}

// The title becomes the saved file name plus ".jpg", and the thumbnail src is rewritten to the
// full-size address.
QString ZolPhotoItem(int n, const QString &title, const QString &thumbnail)
{
    return QStringLiteral("<li id=\"pic_%1\"><a href=\"/p/%1.html\" title=\"%2\">"
                          "<img src=\"%3\" /></a></li>")
        .arg(QString::number(n), title, thumbnail);
}

// The page title carries the owner name that becomes the save subfolder ("张三\\" in the album
// test). Items sit in one ul and the pager in div.page.
QString ZolPage(const QString &items, const QString &pager)
{
    return QStringLiteral("<html><head><title>张三的全部相册_ZOL</title></head><body><ul>") + items
           + QStringLiteral("</ul><div class=\"page\">") + pager + QStringLiteral("</div></body></html>");
}

// ---- PChome pages (BIG5) --------------------------------------------------

const QString kPchomeNext = QStringLiteral("<a href=\"/alice*2\">下一頁></a>");

QString PchomeAlbumItem(const QString &href, const QString &cover, const QString &name, const QString &count)
{
    return QStringLiteral("<div class=\"MarkSet\"><a href=\"%1\"><script>Img[%2]</script></a>"
                          "<span>%3</span><em>共 %4 張</em></div>")
        .arg(href, cover, name, count);
}

// Only items inside div#List are the user's albums. The "/bob/001" block in MainListSection must
// never show up among the expected albums.
QString PchomeListPage(const QString &items, const QString &pager)
{
    return QStringLiteral("<html><body><div id=\"List\">") + items
           + QStringLiteral("</div><div id=\"MainListSection\">")
           + PchomeAlbumItem(QStringLiteral("/bob/001"), QStringLiteral("/x.jpg"), QStringLiteral("推薦"),
                             QStringLiteral("1"))
           + QStringLiteral("</div>") + pager + QStringLiteral("</body></html>");
}

// Icon is the small picture, and its "s" before ".jpg" is dropped for the job (123s.jpg becomes
// 123.jpg). PK gives the photo page in the Referer, and the DataSet text gives the file name.
QString PchomePhoto(const QString &icon, const QString &pk, const QString &title)
{
    return QStringLiteral("P.push({Icon:'%1',PK:%2,Info:DataSet[%3]'});").arg(icon, pk, title);
}

// Pictures outside the list (before "PhotoList", after "PageInfo") are not
// the album's.
QString PchomePhotoPage(const QString &photos, const QString &pager)
{
    // The Ad and Hot scripts use the same Icon/PK pattern as real photos. The expected jobs hold
    // only the listed pictures, so parsing must stay between PhotoList and PageInfo.
    return QStringLiteral("<html><script>var Ad={Icon:'/ad/banners.jpg',PK:1,DataSet[廣告]'};</script>"
                          "<div id=\"PhotoList\"><script>")
           + photos + QStringLiteral("</script></div><div id=\"PageInfo\">") + pager
           + QStringLiteral("<script>var Hot={Icon:'/hot/hots.jpg',PK:2,DataSet[熱門]'};</script>"
                            "</div></html>");
}

// ---- Moko pages (UTF-8 lists, GBK posts) ------------------------------------

const QString kMokoNext = QStringLiteral("<a href=\"2.html\" class=\"b bC\">&gt;</a>");

// The show layout: the count is in span.mC before the link, the name is in the title attribute,
// and the cover is in src2, not src.
QString MokoShowItem(const QString &count, const QString &name, const QString &href, const QString &cover)
{
    return QStringLiteral("<li class=\"show\"><span class=\"mC\">%1</span><a title=\"%2\" href=\"%3\">"
                          "<img src2=\"%4\" /></a></li>")
        .arg(count, name, href, cover);
}

// Here the count follows everything else.
QString MokoTwItem(const QString &href, const QString &name, const QString &cover, const QString &count)
{
    // The twShow layout. The parser has to take the count from the parentheses after the img
    // inside the link.
    return QStringLiteral("<li class=\"twShow\"><a href=\"%1\" title=\"%2\"><img src2=\"%3\" />(%4)</a></li>")
        .arg(href, name, cover, count);
}

// The title gives the owner only when no user page was read. The owner is the text before "'s", so
// "爱丽丝's 旅行" gives 爱丽丝.
QString MokoListPage(const QString &title, const QString &items, const QString &pager)
{
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body><ul>") + items
           + QStringLiteral("</ul>") + pager + QStringLiteral("</body></html>");
}

// The owner comes from the logo's title before "'s". Only links in div.mwC are post lists, and
// category 11 appears there twice. The links in div.nav and div.sBox must not be fetched.
QString MokoUserPage()
{
    return QStringLiteral(
        "<html><body><div class=\"imgUserLogo\"><img title=\"爱丽丝's logo\" src=\"/logo.jpg\"/></div>"
        "<div class=\"nav\"><a href=\"/post/alice/new/1.html\">最新</a></div>"
        "<div class=\"mwC\"><a href=\"/post/alice/category/11/1.html\">旅行</a>"
        "<a href=\"/post/alice/category/22/1.html\">人像</a>"
        "<a href=\"/post/alice/category/11/2.html\">旅行</a></div>"
        "<div class=\"sBox\"><a href=\"/post/alice/category/99/1.html\">推荐</a></div></body></html>");
}

// Adds request and job helpers to SiteTest for the three sites.
class ZolPchomeMokoTest : public fixture::SiteTest {
protected:
    // Extra request headers per job, in the same order as JobUrls and JobNames. An empty string
    // means the picture is fetched with no extra header.
    QStringList JobHeaders() const { return engine->m_job.m_arrHeaders; }

    // Joins host and target in the order the server received them, so the tests check both which
    // pages were read and in what sequence.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const RecordedRequest &request : server->Requests())
            targets.push_back(request.host + request.target);
        return targets;
    }

    // Every page request of this family: TLS, gzip asked for, no Referer.
    void ExpectPageRequests() const
    {
        // Looks only at requests recorded since the last ClearRequests, so callers clear before
        // the part they mean to check.
        for (const RecordedRequest &request : server->Requests()) {
            SCOPED_TRACE(request.target);
            EXPECT_TRUE(request.tls);
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
            EXPECT_FALSE(request.HasHeader("Referer"));
        }
    }

    // Page 1 links onward and page 2 does not. album_3 serves page 1 again, so a listing that runs
    // past the last page shows as an extra target and duplicate albums.
    void RouteZolAlbums()
    {
        // The second album's count " 3" has a leading space and is still expected as 3.
        const QString page1 =
            ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"),
                                 QStringLiteral("https://i1.zol-img.com.cn/t_s160x120/c1.jpg"),
                                 QStringLiteral("春游"), QStringLiteral("12"))
                        + ZolAlbumItem(2, QStringLiteral("/alice/p8_1.html"),
                                       QStringLiteral("https://i1.zol-img.com.cn/c2.jpg"),
                                       QStringLiteral("秋色"), QStringLiteral(" 3")),
                    kZolNext);
        // An album whose count is 0 is still listed, with count 0.
        const QString page2 = ZolPage(ZolAlbumItem(3, QStringLiteral("/alice/p9_1.html"),
                                                   QStringLiteral("https://i1.zol-img.com.cn/c3.jpg"),
                                                   QStringLiteral("冬雪"), QStringLiteral("0")),
                                      kZolNoNext);
        server->Route(kZolHost, "/alice/album_1.html", Gbk(page1));
        server->Route(kZolHost, "/alice/album_2.html", Gbk(page2));
        // Behind the last page: never asked for.
        server->Route(kZolHost, "/alice/album_3.html", Gbk(page1));
    }

    // Page 2's "next" text is a span with no href, and that must end the listing. The third route
    // again catches any overrun.
    void RoutePchomeAlbums()
    {
        const QString page1 = PchomeListPage(
            PchomeAlbumItem(QStringLiteral("/alice/007"), QStringLiteral("/s01/alice/007/cover.jpg"),
                            QStringLiteral("海邊"), QStringLiteral("12"))
                + PchomeAlbumItem(QStringLiteral("/alice/008"), QStringLiteral("/s01/alice/008/cover.jpg"),
                                  QStringLiteral("臺北夜景"), QStringLiteral("5")),
            kPchomeNext);
        const QString page2 = PchomeListPage(PchomeAlbumItem(QStringLiteral("/alice/009"),
                                                             QStringLiteral("/s01/alice/009/cover.jpg"),
                                                             QStringLiteral("舊照片"), QStringLiteral("40")),
                                             QStringLiteral("<span>下一頁></span>"));
        // PChome pages are the user name, '*' and the page number.
        server->Route(kPchomeHost, "/alice*1", Big5(page1));
        server->Route(kPchomeHost, "/alice*2", Big5(page2));
        server->Route(kPchomeHost, "/alice*3", Big5(page1));
    }
};

// ---- the list-fetch cases -----------------------------------------------------

TEST_F(ZolPchomeMokoTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    // Messages pile up across iterations. Checking the running total shows that each site adds
    // exactly one message.
    int shown = 0;
    for (int site : {kZol, kPchome, kMoko}) {
        SCOPED_TRACE(site);
        FetchList(QStringLiteral("alice"), site, -1);
        EXPECT_EQ(host.Messages().size(), ++shown);
        EXPECT_EQ(host.Messages().last(), kNoAddressMessage);
        EXPECT_EQ(AlbumCount(), 0);
        // The phase label still reports that listing finished, with a count of 0.
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    }
    // The site check comes before any network use: no site sends a request.
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(ZolPchomeMokoTest, InputsAreCutToTheUserOrPostList)
{
    struct Case {
        int site;
        const char *input;
        std::string target; // host and target of the first request
        int subType;
    };
    // ZOL: any album_N page maps to album_1. PChome: the page suffix, query, anything after the
    // user and a "&..." tail are cut off. Moko: a user address maps to /post/user/list.html, and
    // new/3 restarts at new/1. ZOL and PChome set subtype 0; Moko sets -1.
    const Case cases[] = {
        {kZol, "http://my.zol.com.cn/alice/", "my.zol.com.cn/alice/album_1.html", 0},
        {kZol, "https://my.zol.com.cn/bob/album_4.html", "my.zol.com.cn/bob/album_1.html", 0},
        {kPchome, "https://photo.pchome.com.tw/alice*3?x=1", "photo.pchome.com.tw/alice*1", 0},
        {kPchome, "http://photo.pchome.com.tw/carol/017", "photo.pchome.com.tw/carol*1", 0},
        {kPchome, "http://photo.pchome.com.tw/dave&x=1", "photo.pchome.com.tw/dave*1", 0},
        {kMoko, "https://www.moko.cc/alice/", "www.moko.cc/post/alice/list.html", -1},
        {kMoko, "http://www.moko.cc/erin", "www.moko.cc/post/erin/list.html", -1},
        // A post list is read as it is.
        {kMoko, "https://www.moko.cc/post/frank/list.html", "www.moko.cc/post/frank/list.html", -1},
        {kMoko, "https://www.moko.cc/post/gina/new/3.html", "www.moko.cc/post/gina/new/1.html", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        // Clears the requests so Targets holds only this case's request.
        server->ClearRequests();
        FetchList(QString::fromUtf8(c.input), c.site, -1);
        const std::vector<std::string> targets = Targets();
        // No routes are set here, so each fetch ends after its first request with no albums.
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0], c.target);
        EXPECT_EQ(engine->m_nSubType, c.subType);
        EXPECT_EQ(AlbumCount(), 0);
    }
    // These sites have no message of their own for an empty list.
    EXPECT_TRUE(host.Messages().isEmpty());
    // Because each case clears first, this checks only the last case's request.
    ExpectPageRequests();
}

// ---- ZOL -----------------------------------------------------------------------

TEST_F(ZolPchomeMokoTest, ZolAlbumsAreReadToTheLastPage)
{
    RouteZolAlbums();
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);

    // Each entry is name, stored address, cover and count.
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"春游", "/alice/p7_", "https://i1.zol-img.com.cn/t_s160x120/c1.jpg", 12},
        {"秋色", "/alice/p8_", "https://i1.zol-img.com.cn/c2.jpg", 3},
        {"冬雪", "/alice/p9_", "https://i1.zol-img.com.cn/c3.jpg", 0},
    }));
    // The ZOL album list gives no creation time.
    for (int i = 0; i < AlbumCount(); ++i)
        EXPECT_TRUE(Album(i).m_strCreateTime.isEmpty()) << i;
    // The owner from the title of the GBK page.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("张三\\"));
    // m_strParam1 keeps the user name cut from the address.
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("alice"));
    EXPECT_EQ(engine->m_nSubType, 0);
    // album_3 is absent, so the listing stopped at the page without a next link.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"my.zol.com.cn/alice/album_1.html",
                                                   "my.zol.com.cn/alice/album_2.html"}));
    ExpectPageRequests();
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(ZolPchomeMokoTest, ZolPhotosAreFullSizeToTheLastPage)
{
    RouteZolAlbums();
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    // pic_4 has a title but no img, and it must yield no job at all.
    const QString page1 = ZolPage(
        // The size folder goes, wherever it stands.
        ZolPhotoItem(1, QStringLiteral("浪花"),
                     QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/M00/a.jpg"))
            + ZolPhotoItem(2, QStringLiteral("沙滩"),
                           QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/t_s120x90/b.jpg"))
            // No size folder: the file name loses its size suffix.
            + ZolPhotoItem(3, QStringLiteral("海鸥"),
                           QStringLiteral("https://img.zol.com.cn/u/7/gull_120x90.jpg"))
            + QStringLiteral("<li id=\"pic_4\"><a title=\"无图\"></a></li>"),
        kZolNext);
    const QString page2 =
        ZolPage(ZolPhotoItem(5, QStringLiteral("落日"), QStringLiteral("https://img.zol.com.cn/u/7/sun.jpg")),
                kZolNoNext);
    // p7_ is the address stored for album 0. p7_3 repeats page 1 to catch paging past page 2.
    server->Route(kZolHost, "/alice/p7_1.html", Gbk(page1));
    server->Route(kZolHost, "/alice/p7_2.html", Gbk(page2));
    server->Route(kZolHost, "/alice/p7_3.html", Gbk(page1));
    // Clears the album-list requests so Targets holds only the photo pages.
    server->ClearRequests();

    ListPhotos(0);

    // Five items give four URLs. The second keeps only one g1 after both size folders go, and
    // gull_120x90 loses its size suffix.
    EXPECT_EQ(JobUrls(),
              QStringList({"https://i1.zol-img.com.cn/g1/M00/a.jpg", "https://i1.zol-img.com.cn/g1/b.jpg",
                           "https://img.zol.com.cn/u/7/gull.jpg", "https://img.zol.com.cn/u/7/sun.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"浪花.jpg", "沙滩.jpg", "海鸥.jpg", "落日.jpg"}));
    // ZOL pictures carry no Referer: four empty header entries.
    EXPECT_EQ(JobHeaders(), QStringList(4, QString()));
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"my.zol.com.cn/alice/p7_1.html", "my.zol.com.cn/alice/p7_2.html"}));
    ExpectPageRequests();
}

// ---- PChome --------------------------------------------------------------------

TEST_F(ZolPchomeMokoTest, PchomeAlbumsAreReadAsBig5ToTheLastPage)
{
    RoutePchomeAlbums();
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);

    // Relative covers are resolved against the PChome host, and the MainListSection entry is left
    // out.
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"海邊", "/alice/007", "https://photo.pchome.com.tw/s01/alice/007/cover.jpg", 12},
        {"臺北夜景", "/alice/008", "https://photo.pchome.com.tw/s01/alice/008/cover.jpg", 5},
        {"舊照片", "/alice/009", "https://photo.pchome.com.tw/s01/alice/009/cover.jpg", 40},
    }));
    // PChome pages give no owner title, so the subfolder is the user name from the address plus a
    // backslash.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("alice"));
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"photo.pchome.com.tw/alice*1", "photo.pchome.com.tw/alice*2"}));
    ExpectPageRequests();
}

TEST_F(ZolPchomeMokoTest, PchomePhotosCarryTheirPhotoPageAsReferer)
{
    RoutePchomeAlbums();
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);
    // Page 1 links to page 2. Page 2 has an empty pager, which ends the listing, so 007*3 must
    // never be requested.
    const QString page1 = PchomePhotoPage(
        PchomePhoto(QStringLiteral("/s01/alice/007/123s.jpg"), QStringLiteral("123"), QStringLiteral("浪花"))
            + PchomePhoto(QStringLiteral("/s01/alice/007/124s.jpg"), QStringLiteral("124"),
                          QStringLiteral("沙灘")),
        QStringLiteral("<a href=\"/alice/007*2\">下一頁></a>"));
    const QString page2 = PchomePhotoPage(
        PchomePhoto(QStringLiteral("/s01/alice/007/125s.jpg"), QStringLiteral("125"), QStringLiteral("夕陽")),
        QString());
    server->Route(kPchomeHost, "/alice/007*1", Big5(page1));
    server->Route(kPchomeHost, "/alice/007*2", Big5(page2));
    server->Route(kPchomeHost, "/alice/007*3", Big5(page1));
    server->ClearRequests();

    ListPhotos(0);

    // Each URL is the host plus the Icon path with the "s" before ".jpg" removed.
    EXPECT_EQ(JobUrls(), QStringList({"https://photo.pchome.com.tw/s01/alice/007/123.jpg",
                                      "https://photo.pchome.com.tw/s01/alice/007/124.jpg",
                                      "https://photo.pchome.com.tw/s01/alice/007/125.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"浪花.jpg", "沙灘.jpg", "夕陽.jpg"}));
    // The photo page names the user, not the save folder with its backslash.
    EXPECT_EQ(JobHeaders(), QStringList({"Referer: https://photo.pchome.com.tw/alice/123",
                                         "Referer: https://photo.pchome.com.tw/alice/124",
                                         "Referer: https://photo.pchome.com.tw/alice/125"}));
    // Only the two photo pages of album 007 are fetched, in page order.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"photo.pchome.com.tw/alice/007*1",
                                                   "photo.pchome.com.tw/alice/007*2"}));
    ExpectPageRequests();
}

// ---- Moko ----------------------------------------------------------------------

TEST_F(ZolPchomeMokoTest, MokoUserPageGivesThePostListsInEitherLayout)
{
    server->Route(kMokoHost, "/post/alice/list.html", Utf8(MokoUserPage()));
    // The "show" layout, two pages.
    server->Route(kMokoHost, "/post/alice/category/11/1.html",
                  Utf8(MokoListPage(QStringLiteral("别人's posts"),
                                    MokoShowItem(QStringLiteral("12"), QStringLiteral("海边"),
                                                 QStringLiteral("/post/alice/1001.html"),
                                                 QStringLiteral("https://img.moko.cc/c1.jpg"))
                                        + MokoShowItem(QStringLiteral("3"), QStringLiteral("森林"),
                                                       QStringLiteral("/post/alice/1002.html"),
                                                       QStringLiteral("https://img.moko.cc/c2.jpg")),
                                    kMokoNext)));
    // An empty title and no pager: page 2 closes the first list and cannot change the owner.
    server->Route(kMokoHost, "/post/alice/category/11/2.html",
                  Utf8(MokoListPage(QString(),
                                    MokoShowItem(QStringLiteral("8"), QStringLiteral("雪山"),
                                                 QStringLiteral("/post/alice/1003.html"),
                                                 QStringLiteral("https://img.moko.cc/c3.jpg")),
                                    QString())));
    // The other layout, one page.
    server->Route(
        kMokoHost, "/post/alice/category/22/1.html",
        Utf8(MokoListPage(QString(),
                          MokoTwItem(QStringLiteral("/post/alice/2001.html"), QStringLiteral("街头"),
                                     QStringLiteral("https://img.moko.cc/c4.jpg"), QStringLiteral("7")),
                          QString())));

    // The same fetch reads both layouts and merges them into one album list in the order the lists
    // are fetched.
    FetchList(QStringLiteral("https://www.moko.cc/alice/"), kMoko, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"海边", "/post/alice/1001.html", "https://img.moko.cc/c1.jpg", 12},
        {"森林", "/post/alice/1002.html", "https://img.moko.cc/c2.jpg", 3},
        {"雪山", "/post/alice/1003.html", "https://img.moko.cc/c3.jpg", 8},
        {"街头", "/post/alice/2001.html", "https://img.moko.cc/c4.jpg", 7},
    }));
    // The owner from the user page; the list page's title does not replace it.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("爱丽丝\\"));
    // Moko keeps subtype -1 for the user page too.
    EXPECT_EQ(engine->m_nSubType, -1);
    // Each post list once; links outside the list box are not followed.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"www.moko.cc/post/alice/list.html",
                                                   "www.moko.cc/post/alice/category/11/1.html",
                                                   "www.moko.cc/post/alice/category/11/2.html",
                                                   "www.moko.cc/post/alice/category/22/1.html"}));
    ExpectPageRequests();
}

TEST_F(ZolPchomeMokoTest, MokoCategoryAddressIsTheOnlyPostList)
{
    server->Route(
        kMokoHost, "/post/alice/category/11/1.html",
        Utf8(MokoListPage(QStringLiteral("爱丽丝's 旅行"),
                          MokoTwItem(QStringLiteral("/post/alice/2001.html"), QStringLiteral("街头"),
                                     QStringLiteral("https://img.moko.cc/c4.jpg"), QStringLiteral("7")),
                          QString())));

    // The page number 5 is reset to 1, and no user page is fetched.
    FetchList(QStringLiteral("https://www.moko.cc/post/alice/category/11/5.html"), kMoko, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("街头"));
    EXPECT_EQ(Album(0).m_nPicCount, 7);
    // Without a user page the owner comes from the list page's title.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("爱丽丝\\"));
    // A single request, so list.html is never asked for when the address is already a category.
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.moko.cc/post/alice/category/11/1.html"});
}

TEST_F(ZolPchomeMokoTest, MokoPicturesAreNamedAfterTheirPost)
{
    server->Route(kMokoHost, "/post/alice/category/11/1.html",
                  Utf8(MokoListPage(QStringLiteral("爱丽丝's"),
                                    MokoShowItem(QStringLiteral("2"), QStringLiteral("海边"),
                                                 QStringLiteral("/post/alice/1001.html"),
                                                 QStringLiteral("https://img.moko.cc/c1.jpg")),
                                    QString())));
    // Lists this one category so album 0 is the post 1001.
    FetchList(QStringLiteral("https://www.moko.cc/post/alice/category/11/1.html"), kMoko, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // The post page comes in GBK while the lists are UTF-8. Each picBox's src2 is one picture.
    server->Route(
        kMokoHost, "/post/alice/1001.html",
        Gbk(QStringLiteral(
            "<html><title>海边</title><div class=\"picBox\"><img src2=\"https://img.moko.cc/p1.jpg\" />"
            "</div><div class=\"picBox\"><img src2=\"https://img.moko.cc/p2.jpg\" /></div></html>")));
    server->ClearRequests();

    ListPhotos(0);

    // Both picBox images, in page order.
    EXPECT_EQ(JobUrls(), QStringList({"https://img.moko.cc/p1.jpg", "https://img.moko.cc/p2.jpg"}));
    // Only the first name is fixed exactly. The second must start with the post title and differ
    // from the first, so duplicate names never overwrite each other.
    ASSERT_EQ(JobNames().size(), 2);
    EXPECT_EQ(JobNames()[0], QStringLiteral("海边.jpg"));
    EXPECT_TRUE(JobNames()[1].startsWith(QStringLiteral("海边"))) << JobNames()[1].toStdString();
    EXPECT_NE(JobNames()[1], JobNames()[0]);
    // Moko pictures carry no Referer.
    EXPECT_EQ(JobHeaders(), QStringList(2, QString()));
    EXPECT_EQ(Targets(), std::vector<std::string>{"www.moko.cc/post/alice/1001.html"});
    ExpectPageRequests();
}

// ---- failures and stops ---------------------------------------------------------

TEST_F(ZolPchomeMokoTest, FailedOrEmptyPagesEndTheListingQuietly)
{
    struct Case {
        int site;
        const char *input;
        const char *host;
        const char *path;
        Reply reply;
    };
    // For each site the cases cover a 404 on the first list page. ZOL also gets an empty body. The
    // remaining rows have a next link but no items, so the next link alone must not lead to page
    // 2.
    const Case cases[] = {
        {kZol, "http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html", NotFound()},
        {kZol, "http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html", Reply::Text("")},
        // A next-page link on a page without albums does not lead further.
        {kZol, "http://my.zol.com.cn/alice/", kZolHost, "/alice/album_1.html",
         Gbk(ZolPage(QString(), kZolNext))},
        {kPchome, "https://photo.pchome.com.tw/alice", kPchomeHost, "/alice*1", NotFound()},
        {kPchome, "https://photo.pchome.com.tw/alice", kPchomeHost, "/alice*1",
         Big5(PchomeListPage(QString(), kPchomeNext))},
        {kMoko, "https://www.moko.cc/alice", kMokoHost, "/post/alice/list.html", NotFound()},
        {kMoko, "https://www.moko.cc/post/alice/new/1.html", kMokoHost, "/post/alice/new/1.html",
         Utf8(MokoListPage(QString(), QString(), kMokoNext))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        server->ClearRequests();
        // Each case routes its own reply for the first list page before fetching.
        server->Route(c.host, c.path, c.reply);
        FetchList(QString::fromUtf8(c.input), c.site, -1);
        EXPECT_EQ(AlbumCount(), 0);
        // Exactly one request, so there is no retry and no following of the next link.
        EXPECT_EQ(server->Requests().size(), 1u);
    }
    // None of these failures shows a message to the user.
    EXPECT_TRUE(host.Messages().isEmpty());

    // Photo pages: an empty or failed page lists nothing.
    server->Route(kZolHost, "/alice/album_1.html",
                  Gbk(ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                           QStringLiteral("春游"), QStringLiteral("1")),
                              kZolNoNext)));
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // A 404 and an empty body on the photo page each add no jobs and send no further request.
    for (Reply reply : {NotFound(), Reply::Text("")}) {
        server->ClearRequests();
        server->Route(kZolHost, "/alice/p7_1.html", reply);
        ListPhotos(0);
        EXPECT_EQ(engine->m_job.Count(), 0);
        EXPECT_EQ(server->Requests().size(), 1u);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(ZolPchomeMokoTest, StopRequestsEndListingAfterTheCurrentEntry)
{
    // Two albums and a next link, so without the stop this would list two albums and fetch page 2.
    const QString albums = ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                                QStringLiteral("一"), QStringLiteral("1"))
                                       + ZolAlbumItem(2, QStringLiteral("/alice/p8_1.html"), QString(),
                                                      QStringLiteral("二"), QStringLiteral("1")),
                                   kZolNext);
    // The stop is requested while the first page is being served, before any entry is parsed.
    server->Route(kZolHost, "/alice/album_1.html", [&](const RecordedRequest &) {
        engine->StopListFetch();
        return Gbk(albums);
    });
    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    // Only one of the two albums is kept, so the stop is checked after each entry is handled, and
    // page 2 is never fetched.
    EXPECT_EQ(AlbumCount(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);

    // Clears the ZOL album so the count below covers only PChome's albums.
    engine->m_pAlbums->Clear();
    RoutePchomeAlbums();
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);
    ASSERT_EQ(AlbumCount(), 3);
    const QString photos = PchomePhotoPage(
        PchomePhoto(QStringLiteral("/s01/a/1s.jpg"), QStringLiteral("1"), QStringLiteral("一"))
            + PchomePhoto(QStringLiteral("/s01/a/2s.jpg"), QStringLiteral("2"), QStringLiteral("二")),
        kPchomeNext);
    // Setting m_nDownState to DOWN_STOP during the photo page stops the photo listing the same
    // way.
    server->Route(kPchomeHost, "/alice/007*1", [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Big5(photos);
    });
    server->ClearRequests();
    ListPhotos(0);
    // One job out of two, and the next link on the page is not followed.
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

// ---- a whole download --------------------------------------------------------

TEST_F(ZolPchomeMokoTest, DownloadsAZolAlbumEndToEnd)
{
    // One album with a count of 2 and no next link.
    server->Route(kZolHost, "/alice/album_1.html",
                  Gbk(ZolPage(ZolAlbumItem(1, QStringLiteral("/alice/p7_1.html"), QString(),
                                           QStringLiteral("春游"), QStringLiteral("2")),
                              kZolNoNext)));
    // The first thumbnail loses its t_s120x90 folder and the second its "_s" suffix, giving the
    // two routed image paths.
    server->Route(kZolHost, "/alice/p7_1.html",
                  Gbk(ZolPage(ZolPhotoItem(1, QStringLiteral("浪花"),
                                           QStringLiteral("https://i1.zol-img.com.cn/t_s120x90/g1/a.jpg"))
                                  + ZolPhotoItem(2, QStringLiteral("沙滩"),
                                                 QStringLiteral("https://i1.zol-img.com.cn/g1/b_s.jpg")),
                              kZolNoNext)));
    // Each body is two fixed bytes plus the path, so a saved file's contents show which URL it
    // came from.
    for (const char *path : {"/g1/a.jpg", "/g1/b.jpg"})
        server->Route(kZolImageHost, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(QStringLiteral("http://my.zol.com.cn/alice/"), kZol, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Checks only album 0 for the download.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Files are saved under the save directory, then the owner from the page title, then the album
    // name.
    const QString folder = saveDir.Path() + QStringLiteral("/张三/春游/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("浪花.jpg")), QByteArray("\xFF\xD8/g1/a.jpg"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("沙滩.jpg")), QByteArray("\xFF\xD8/g1/b.jpg"));
    // Both pictures are counted as run and none as failed.
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
