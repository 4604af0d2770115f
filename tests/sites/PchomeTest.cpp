// PChome albums against the fixture server: the list fetch's cuts of the
// input, the album list and albums in BIG5 to the last page, the photo page
// as Referer, failures and stops.
#include "Pchome.h"
#include "PagedAlbumsTest.h"
#include "SiteContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {
namespace {

// Site 10 is the number PchomeDoubanTest also uses; addresses that are not Douban's reach PChome
// under it with subtype 0.
constexpr char kPchomeHost[] = "photo.pchome.com.tw";
constexpr int kPchome = 10;

// A pager with a working next link. The empty-page case shows that the link alone does not keep a
// list going.
const QString kPchomeNext = QStringLiteral("<a href=\"/alice*2\">下一頁></a>");

QString PchomeAlbumItem(const QString &href, const QString &cover, const QString &name, const QString &count)
{
    return QStringLiteral(
               "<div class=\"MarkSet\"><a href=\"%1\"><script>Img[%2]</script></a>"
               "<span>%3</span><em>共 %4 張</em></div>")
        .arg(href, cover, name, count);
}

QString PchomeListPage(const QString &items, const QString &pager)
{
    // The fixed "/bob/001" item sits in MainListSection, outside the List div. The album test
    // expects only alice's albums, so any item read from outside List would show up as an extra
    // album.
    return QStringLiteral("<html><body><div id=\"List\">") + items
           + QStringLiteral("</div><div id=\"MainListSection\">")
           + PchomeAlbumItem(QStringLiteral("/bob/001"), QStringLiteral("/x.jpg"), QStringLiteral("推薦"),
                             QStringLiteral("1"))
           + QStringLiteral("</div>") + pager + QStringLiteral("</body></html>");
}

QString PchomePhoto(const QString &icon, const QString &pk, const QString &title)
{
    // The trailing "s" of the icon marks a thumbnail: "/s01/alice/007/123s.jpg" becomes
    // ".../123.jpg". PK 123 gives the Referer ".../alice/123", and the DataSet text plus ".jpg"
    // gives the file name.
    return QStringLiteral("P.push({Icon:'%1',PK:%2,Info:DataSet[%3]'});").arg(icon, pk, title);
}

// Pictures outside the list (before "PhotoList", after "PageInfo") are not
// the album's.
QString PchomePhotoPage(const QString &photos, const QString &pager)
{
    // The Ad and Hot scripts use the same Icon/PK/DataSet form as a real picture. Only the
    // PhotoList and PageInfo bounds can keep /ad/banners.jpg and /hot/hots.jpg out of the job.
    return QStringLiteral(
               "<html><script>var Ad={Icon:'/ad/banners.jpg',PK:1,DataSet[廣告]'};</script>"
               "<div id=\"PhotoList\"><script>")
           + photos + QStringLiteral("</script></div><div id=\"PageInfo\">") + pager
           + QStringLiteral(
               "<script>var Hot={Icon:'/hot/hots.jpg',PK:2,DataSet[熱門]'};</script>"
               "</div></html>");
}

class PchomeTest : public PagedAlbumsTest {
protected:
    void RoutePchomeAlbums()
    {
        const QString page1 = PchomeListPage(
            PchomeAlbumItem(QStringLiteral("/alice/007"), QStringLiteral("/s01/alice/007/cover.jpg"),
                            QStringLiteral("海邊"), QStringLiteral("12"))
                + PchomeAlbumItem(QStringLiteral("/alice/008"), QStringLiteral("/s01/alice/008/cover.jpg"),
                                  QStringLiteral("臺北夜景"), QStringLiteral("5")),
            kPchomeNext);
        // Page 2's pager shows the next label as a plain span with no link, so it is the last
        // page.
        const QString page2 = PchomeListPage(PchomeAlbumItem(QStringLiteral("/alice/009"),
                                                             QStringLiteral("/s01/alice/009/cover.jpg"),
                                                             QStringLiteral("舊照片"), QStringLiteral("40")),
                                             QStringLiteral("<span>下一頁></span>"));
        server->Route(kPchomeHost, "/alice*1", Big5(page1));
        server->Route(kPchomeHost, "/alice*2", Big5(page2));
        // Page 3 repeats page 1. A fetch that read past page 2 would request it and list page 1's
        // albums again, and the tests expect neither.
        server->Route(kPchomeHost, "/alice*3", Big5(page1));
    }
};

TEST_F(PchomeTest, InputsAreCutToTheUser)
{
    // No page is routed, so each single request finds nothing. "alice*3" and the album path "/017"
    // still start the user's list at page 1.
    ExpectInputsCut(kPchome,
                    {
                        {"https://photo.pchome.com.tw/alice*3?x=1", "photo.pchome.com.tw/alice*1", 0},
                        {"http://photo.pchome.com.tw/carol/017", "photo.pchome.com.tw/carol*1", 0},
                        {"http://photo.pchome.com.tw/dave&x=1", "photo.pchome.com.tw/dave*1", 0},
                    });
    // The site has no message of its own for an empty list.
    EXPECT_TRUE(host.Messages().isEmpty());
    ExpectPageRequests();
}

TEST_F(PchomeTest, PchomeAlbumsAreReadAsBig5ToTheLastPage)
{
    RoutePchomeAlbums();
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);

    // Covers gain the scheme and host; album URLs keep the bare path from the href.
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({
        {"海邊", "/alice/007", "https://photo.pchome.com.tw/s01/alice/007/cover.jpg", 12},
        {"臺北夜景", "/alice/008", "https://photo.pchome.com.tw/s01/alice/008/cover.jpg", 5},
        {"舊照片", "/alice/009", "https://photo.pchome.com.tw/s01/alice/009/cover.jpg", 40},
    }));
    // The save folder is the user plus a backslash, while the family state holds the bare user.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("alice\\"));
    EXPECT_EQ(SiteContext(*engine).Family<PchomeState>().m_strUser, QStringLiteral("alice"));
    EXPECT_EQ(engine->m_nSubType, 0);
    // Page 3 is never asked for.
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"photo.pchome.com.tw/alice*1", "photo.pchome.com.tw/alice*2"}));
    ExpectPageRequests();
}

TEST_F(PchomeTest, PchomePhotosCarryTheirPhotoPageAsReferer)
{
    RoutePchomeAlbums();
    // Listing the albums first makes album 0 "/alice/007", whose pages are routed below.
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);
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
    // Only the photo pages' requests are counted from here on.
    server->ClearRequests();

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://photo.pchome.com.tw/s01/alice/007/123.jpg",
                                      "https://photo.pchome.com.tw/s01/alice/007/124.jpg",
                                      "https://photo.pchome.com.tw/s01/alice/007/125.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"浪花.jpg", "沙灘.jpg", "夕陽.jpg"}));
    // The photo page names the user, not the save folder with its backslash.
    EXPECT_EQ(JobHeaders(), QStringList({"Referer: https://photo.pchome.com.tw/alice/123",
                                         "Referer: https://photo.pchome.com.tw/alice/124",
                                         "Referer: https://photo.pchome.com.tw/alice/125"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"photo.pchome.com.tw/alice/007*1",
                                                   "photo.pchome.com.tw/alice/007*2"}));
    ExpectPageRequests();
}

TEST_F(PchomeTest, FailedOrEmptyPagesEndTheListingQuietly)
{
    // A 404 and a list page with no items both end after one request. The empty page carries a
    // next link, and the list still stops there.
    ExpectListsEndQuietly(kPchome,
                          {
                              {"https://photo.pchome.com.tw/alice", kPchomeHost, "/alice*1", NotFound()},
                              {"https://photo.pchome.com.tw/alice", kPchomeHost, "/alice*1",
                               Big5(PchomeListPage(QString(), kPchomeNext))},
                          });
}

TEST_F(PchomeTest, RepeatedPageEndsTheAlbumListAndTheAlbum)
{
    // The covers are empty because only the names matter here.
    const QString albums = PchomeListPage(
        PchomeAlbumItem(QStringLiteral("/alice/007"), QString(), QStringLiteral("海邊"), QStringLiteral("2"))
            + PchomeAlbumItem(QStringLiteral("/alice/008"), QString(), QStringLiteral("夜景"),
                              QStringLiteral("5")),
        kPchomeNext);
    const QString photos = PchomePhotoPage(
        PchomePhoto(QStringLiteral("/s01/alice/007/1s.jpg"), QStringLiteral("1"), QStringLiteral("浪花"))
            + PchomePhoto(QStringLiteral("/s01/alice/007/2s.jpg"), QStringLiteral("2"),
                          QStringLiteral("沙灘")),
        kPchomeNext);
    ExpectRepeatsEndTheLists({
        {"albums",
         kPchomeHost,
         "/alice*",
         "",
         Big5(albums),
         [this] {
             FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);
             return AlbumNames();
         },
         {"海邊", "夜景"}},
        // The pictures of the first album listed above.
        {"pictures",
         kPchomeHost,
         "/alice/007*",
         "",
         Big5(photos),
         [this] {
             // ListPhotos(0) relies on the album list that the "albums" entry left behind, since
             // ExpectRepeatsEndTheLists runs the entries in order.
             ListPhotos(0);
             return JobUrls();
         },
         {"https://photo.pchome.com.tw/s01/alice/007/1.jpg",
          "https://photo.pchome.com.tw/s01/alice/007/2.jpg"}},
    });
}

TEST_F(PchomeTest, StopRequestEndsThePicturesAfterTheCurrentPicture)
{
    RoutePchomeAlbums();
    FetchList(QStringLiteral("https://photo.pchome.com.tw/alice"), kPchome, -1);
    ASSERT_EQ(AlbumCount(), 3);
    const QString photos = PchomePhotoPage(
        PchomePhoto(QStringLiteral("/s01/a/1s.jpg"), QStringLiteral("1"), QStringLiteral("一"))
            + PchomePhoto(QStringLiteral("/s01/a/2s.jpg"), QStringLiteral("2"), QStringLiteral("二")),
        kPchomeNext);
    // The stop is set while page 1 is being served, so it arrives before any picture of that page
    // is added.
    server->Route(kPchomeHost, "/alice/007*1", [&](const RecordedRequest &) {
        engine->m_nDownState = DOWN_STOP;
        return Big5(photos);
    });
    server->ClearRequests();
    ListPhotos(0);
    // Page 1 holds two pictures, but only the one in hand when the stop is seen gets into the job.
    // The next page is never requested.
    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

} // namespace
} // namespace fixture
