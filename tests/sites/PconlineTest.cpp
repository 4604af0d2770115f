// PConline album lists and picture lists against the loopback server that
// answers for the site's real hosts.
#include "Pconline.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <string>
#include <vector>

using namespace fixture;

namespace {

constexpr char kPcPhoto[] = "dp.pconline.com.cn";
constexpr int kPconline = 14;

// This file does not include PagedAlbumsTest.h, so it keeps its own copy of the dispatcher's
// message. Both copies are compared with the same dispatcher output.
const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// ---- PConline pages ----------------------------------------------------------

std::string PcAlbum(const std::string &href, const std::string &title, const std::string &cover)
{
    return "<div class=\"picbox\"><a href=\"" + href + "\" title=\"" + title + "\"><img src=\"" + cover
           + "\" /></a></div>";
}

std::string PcListPage(const std::string &title, const std::string &albums, bool next)
{
    // The next link always names page 2, whatever page this is. That lets the repeat test serve
    // one page for every number.
    return "<html><head><title>" + title + "</title></head><body>" + albums
           + (next ? "<a href=\"myphoto_p2_n15.html\">下一页</a>" : "") + "</body></html>";
}

class PconlineTest : public SiteTest {
protected:
    // Returns the engine's PConline family state by reference, so a case can reset it.
    PconlineState &State() { return SiteContext(*engine).Family<PconlineState>(); }

    // Every request of the family asks for compressed replies.
    void ExpectGzipWelcome() const
    {
        // There is no TLS check, because the album pages (list_*.html) are fetched over plain
        // http.
        for (const RecordedRequest &request : server->Requests())
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
    }

    // PConline pictures carry no header lines at all, unlike PChome's Referer.
    void ExpectPictureHeadersEmpty() const
    {
        for (const QString &headers : engine->m_job.m_arrHeaders)
            EXPECT_TRUE(headers.isEmpty()) << headers.toStdString();
    }
};

TEST_F(PconlineTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    // This is a PConline address but has no scheme, so it never reaches the site code.
    FetchList(QStringLiteral("dp.pconline.com.cn/alice/myphoto_p7_n15.html"), kPconline, -1);
    EXPECT_EQ(host.Messages(), QStringList{kNoAddressMessage});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(PconlineTest, AddressesAreListedFromPageOne)
{
    const struct {
        const char *input;
        std::string host;
        std::string path;
        QString marker, user;
    } cases[] = {
        {"https://dp.pconline.com.cn/alice/myphoto_p7_n15.html", kPcPhoto, "/alice/myphoto_p1_n15.html",
         "_p7_", ""},
        // "_p1_" is not the start of "_p12_".
        {"https://dp.pconline.com.cn/alice/myphoto_p12_n15.html", kPcPhoto, "/alice/myphoto_p1_n15.html",
         "_p12_", ""},
        {"https://my.pconline.com.cn/alice/", kPcPhoto, "/alice/myphoto_p1_n15.html", "", "alice"},
        {"https://dp.pconline.com.cn/alice/myphoto.html", kPcPhoto, "/alice/myphoto_p1_n15.html", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        server->ClearRequests();
        // The reset makes the marker and user checked below come from this case alone.
        State() = PconlineState();
        FetchList(QString::fromUtf8(c.input), kPconline, -1);
        const std::vector<RecordedRequest> requests = server->Requests();
        // Nothing is routed, so the one request fails and the list ends there.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].host, c.host);
        EXPECT_EQ(requests[0].path, c.path);
        EXPECT_EQ(State().m_strPageMarker, c.marker);
        EXPECT_EQ(State().m_strUser, c.user);
        // The subtype stays at the -1 passed in.
        EXPECT_EQ(engine->m_nSubType, -1);
    }
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(PconlineTest, ListsToTheLastPageWithListFormAddresses)
{
    Reply first = Reply::Text(
        PcListPage("【摄影作品】阿丽_太平洋电脑网",
                   PcAlbum("//dp.pconline.com.cn/photo/123.html", "春", "//img.pconline.com.cn/c123.jpg")
                       + PcAlbum("https://dp.pconline.com.cn/photo/124.html", "夏",
                                 "https://img.pconline.com.cn/c124.jpg"),
                   true));
    // The gzipped first page shows that the compressed reply is decoded.
    first.gzip = true;
    server->Route(kPcPhoto, "/alice/myphoto_p1_n15.html", first);
    server->Route(
        kPcPhoto, "/alice/myphoto_p2_n15.html",
        Reply::Text(PcListPage("【摄影作品】阿丽_太平洋电脑网",
                               PcAlbum("//dp.pconline.com.cn/photo/125.html", "秋", "c125.jpg"), false)));

    // The input names page 2, yet the list starts at page 1. The marker "_p2_" keeps the page the
    // input named.
    FetchList(QStringLiteral("https://dp.pconline.com.cn/alice/myphoto_p2_n15.html"), kPconline, -1);

    ASSERT_EQ(AlbumCount(), 3);
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("http://dp.pconline.com.cn/photo/list_123.html"));
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("//img.pconline.com.cn/c123.jpg"));
    // The list page shows no picture count, so each album gets -1.
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("https://dp.pconline.com.cn/photo/list_124.html"));
    EXPECT_EQ(Album(2).m_strName, QStringLiteral("秋"));
    // The name between "】" and "_" of the page title gives the folder: "【摄影作品】阿丽_太平洋电脑网" gives
    // "阿丽".
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("阿丽\\"));
    EXPECT_EQ(State().m_strPageMarker, QStringLiteral("_p2_"));
    EXPECT_EQ(server->Requests().size(), 2u);
    ExpectGzipWelcome();
}

TEST_F(PconlineTest, OwnerFallsBackToTheAddressAndUnmarkedAddressesAreReadOnce)
{
    // No page number 1-99 in the address: there is no page to move on to,
    // whatever the page's pager says.
    server->Route(kPcPhoto, "/alice/myphoto_p123_n15.html",
                  Reply::Text(PcListPage("阿丽的作品", PcAlbum("/photo/1.html", "冬", "c1.jpg"), true)));

    FetchList(QStringLiteral("https://dp.pconline.com.cn/alice/myphoto_p123_n15.html"), kPconline, -1);

    EXPECT_EQ(AlbumCount(), 1);
    // The title "阿丽的作品" lacks that form, so the folder comes from the address's user.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    // The page carries a next link, yet only one request is made.
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(PconlineTest, PicturesAreNumberedAfterTheirAlbum)
{
    // "_mthumb" is stripped from the first two pictures, and p3 has none to strip. The picture
    // inside artOutWrap is left out.
    const std::string page =
        "<html><body><div class=\"picture\"><img src=\"https://img.pconline.com.cn/p1_mthumb.jpg\" /></div>"
        "<div class=\"picture\"><img src=\"https://img.pconline.com.cn/p2_mthumb.jpg\" /></div>"
        "<div class=\"picture\"><img src=\"https://img.pconline.com.cn/p3.jpg\" /></div>"
        "<div class=\"artOutWrap\"><div class=\"picture\"><img src=\"https://img.pconline.com.cn/ad.jpg\" />"
        "</div></div></body></html>";
    server->Route(kPcPhoto, "/photo/list_123.html", Reply::Text(page));

    // The album list URL is http, so its single request goes without TLS.
    ListPhotos(AddListedAlbum(kPconline, -1, "春", "http://dp.pconline.com.cn/photo/list_123.html"));

    EXPECT_EQ(JobUrls(),
              QStringList({"https://img.pconline.com.cn/p1.jpg", "https://img.pconline.com.cn/p2.jpg",
                           "https://img.pconline.com.cn/p3.jpg"}));
    // Pictures are named by their place in the album: "春 (1).jpg" and on.
    EXPECT_EQ(JobNames(), QStringList({"春 (1).jpg", "春 (2).jpg", "春 (3).jpg"}));
    ExpectPictureHeadersEmpty();
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].tls);
    ExpectGzipWelcome();
}

// A site that answers every page number with the first page, next link and
// all: the list holds that page's albums once and asks for it twice. Pages
// past the tenth fail, so a list that missed the repeat still ends.
TEST_F(PconlineTest, APageRepeatedForEverEndsTheList)
{
    const std::string page = PcListPage("【摄影作品】阿丽_太平洋电脑网",
                                        PcAlbum("//dp.pconline.com.cn/photo/123.html", "春", "c123.jpg"),
                                        true);
    for (int n = 1; n <= 10; ++n)
        server->Route(kPcPhoto, "/alice/myphoto_p" + std::to_string(n) + "_n15.html", Reply::Text(page));

    // The second request, page 2, brings back page 1, and the list ends there.
    FetchList(QStringLiteral("https://dp.pconline.com.cn/alice/myphoto_p1_n15.html"), kPconline, -1);

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春"));
    EXPECT_EQ(server->Requests().size(), 2u);
}

} // namespace
