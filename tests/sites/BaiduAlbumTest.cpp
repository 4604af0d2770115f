// The Baidu album service against the fixture server: a user's albums from
// the user page and the album pages, the pictures of an album, the requests
// they send, paging to the last page, failures and stops.
#include "BaiduSiteTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::Failure;
using fixture::RecordedRequest;
using fixture::Reply;

// The user id 12345 in both paths is what the fetch later uses as the save folder, 12345 followed
// by a backslash.
constexpr char kAlbumHost[] = "xiangce.baidu.com";
constexpr char kUserPath[] = "/u/12345";
constexpr char kAlbumListPath[] = "/album/list/12345";

// The exact question the host is expected to be asked when a counted album's first picture page
// comes back empty.
const QString kPrivateQuestion = QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// ---- Reply shapes -----------------------------------------------------

// One album of a user page's "mobileAlbum" data, written as script values.
std::string ScriptAlbum(const std::string &name, const std::string &sign, const std::string &total,
                        const std::string &cover)
{
    // Values are single-quoted and end with a comma, so several albums can be joined straight into
    // the array that UserPage wraps.
    return "{create_time: '1380000000', album_name: '" + name + "', album_sign: '" + sign
           + "', album_picture_total: '" + total + "', picture_cover: '" + cover + "'},";
}

std::string UserPage(const std::string &albums)
{
    // The album data is the text between "mobileAlbum: [" and "], userAlbumList", and the foot div
    // follows it; tests that need other bounds write their page by hand.
    return "<html><script>var pageData = {mobileAlbum: [" + albums
           + "], userAlbumList: []};</script><div class=\"foot\">";
}

// One entry of an album page; total goes out as a JSON number, unlike the quoted counts of the
// user page.
struct ListedAlbum {
    std::string cover, name, sign;
    int total;
};

std::string AlbumListPage(const std::vector<ListedAlbum> &albums)
{
    // Every entry ends with a comma, so the array closes as ",]". An empty vector gives an empty
    // list, which is what ends the paging.
    std::string page = R"({"errno":0,"data":{"album_list":[)";
    for (const ListedAlbum &a : albums)
        page += R"({"picture_cover":")" + a.cover + R"(","album_name":")" + a.name + R"(","album_sign":")"
                + a.sign + R"(","picture_total":)" + std::to_string(a.total)
                + R"(,"create_time":1380000000},)";
    return page + "]}}";
}

std::string PhotoPage(const std::vector<std::pair<std::string, std::string>> &pictures)
{
    // Pictures carry only a name, a source and a width; an empty vector is the empty page that
    // ends a picture listing.
    std::string page = R"({"errno":0,"data":{"picture_list":[)";
    for (const auto &[name, source] : pictures)
        page += R"({"picture_name":")" + name + R"(","img_src":")" + source + R"(","width":80},)";
    return page + "]}}";
}

class BaiduAlbumTest : public fixture::BaiduSiteTest {};

// ---- albums ----------------------------------------------------------

TEST_F(BaiduAlbumTest, UserAlbumsComeFromTheUserPageAndEveryAlbumPage)
{
    // Three user-page albums: one with an escaped name and sign, one with an empty sign, and one
    // in JSON form with an extra is_private key. The expected names show that the signless one is
    // dropped.
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text(UserPage(
                      ScriptAlbum(R"(\u65c5\u884c)", R"(ab\/c1)", "12", "http://c.hiphotos.baidu.com/1.jpg")
                      + ScriptAlbum("no sign", "", "3", "http://c/x.jpg")
                      // The same data as JSON values.
                      + R"({"create_time":"1","album_name":"JSON","album_sign":"j2",)"
                        R"("album_picture_total":"7","picture_cover":"http://c/2.jpg",)"
                        R"("is_private":"0"},)")));
    // The page depends on the request's album_sign. An empty sign gets the first page, and s/5
    // (Summer's sign, unescaped) gets the second. Anything else gets the empty page that stops
    // paging.
    server->Route(kAlbumHost, kAlbumListPath, [](const RecordedRequest &request) {
        const std::string after = QueryValue(request, "album_sign");
        if (after.empty())
            return Reply::Text(AlbumListPage({{R"(http:\/\/c\/3.jpg)", R"(\u6625)", "s3", 5},
                                              {"c4", "no sign", "", 1},
                                              {"c5", "Summer", R"(s\/5)", 40}}));
        if (after == "s/5")
            return Reply::Text(AlbumListPage({{"c6", "Autumn", "s6", 0}}));
        return Reply::Text(AlbumListPage({}));
    });

    // The address's query and fragment do not change the path asked for, so the user page is
    // requested once.
    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345?from=home#top"));

    ASSERT_EQ(Names(), QStringList({"旅行", "JSON", "春", "Summer", "Autumn"}));
    // Signs become the albums' URLs with \/ unescaped. Covers are unescaped too; c4 is absent
    // because its album had an empty sign.
    const QStringList urls = {"ab/c1", "j2", "s3", "s/5", "s6"};
    const QStringList covers = {"http://c.hiphotos.baidu.com/1.jpg", "http://c/2.jpg", "http://c/3.jpg", "c5",
                                "c6"};
    // Counts come from quoted strings on the user page and from numbers on the album pages;
    // Autumn's 0 is kept as it is.
    const std::vector<int> counts = {12, 7, 5, 40, 0};
    for (int i = 0; i < AlbumCount(); ++i) {
        EXPECT_EQ(Album(i).m_strUrl, urls[i]) << i;
        EXPECT_EQ(Album(i).m_strCoverUrl, covers[i]) << i;
        EXPECT_EQ(Album(i).m_nPicCount, counts[i]) << i;
        EXPECT_EQ(Album(i).m_nKind, 0) << i;
    }
    EXPECT_EQ(engine->m_nSubType, 0);
    // The save folder is the user id taken from the address, followed by a backslash.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    EXPECT_TRUE(host.Messages().isEmpty());
    // The last phase status carries the number of albums found, 5 here.
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共5个"));

    // Each album page goes on after the last album read, to an empty page.
    EXPECT_EQ(Values(kAlbumListPath, "album_sign"), (std::vector<std::string>{"", "s/5", "s6"}));
    const auto pages = server->RequestsTo(kAlbumListPath);
    // Only the _ parameter varies from run to run, so it is masked and checked with IsStamp
    // instead. size=2000 and album_type=0 are fixed, and album_sign is sent even when empty.
    EXPECT_EQ(Masked(pages[0], {"_"}), "size=2000&album_type=0&album_sign=&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(pages[0], "_")));
    EXPECT_EQ(server->RequestsTo(kUserPath).size(), 1u);
    // Every request, the user page and the album pages alike, must follow the family's GET and
    // header rules.
    ExpectFamilyRequests();
}

TEST_F(BaiduAlbumTest, TheUserPageIsReadOnlyUpToTheFeedbackBlock)
{
    // Without the cut the second album would be read: the album data ends
    // only after the feedback block.
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text("var d = {mobileAlbum: [" + ScriptAlbum("A", "a", "1", "c")
                              + "<div id=\"feedback\">" + ScriptAlbum("Late", "late", "1", "c")
                              + "], userAlbumList: []}"));

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    // Only the album before the feedback marker is read, even though the array's closing bracket
    // comes after it.
    EXPECT_EQ(Names(), QStringList{"A"});
}

TEST_F(BaiduAlbumTest, AnAlbumOnTheUserPageAndAnAlbumPageIsAddedTwiceWithANumberedName)
{
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("Trip", "t1", "2", "c"))));
    server->Route(kAlbumHost, kAlbumListPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "album_sign").empty() ? AlbumListPage({{"c", "Trip", "t1", 2}})
                                                                     : AlbumListPage({}));
    });

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    // No merging by sign takes place: the second copy keeps the URL t1 and gets " (1)" appended to
    // its name.
    EXPECT_EQ(Names(), QStringList({"Trip", "Trip (1)"}));
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("t1"));
}

TEST_F(BaiduAlbumTest, AUserPageWithoutAlbumDataStillLeadsToTheAlbumPages)
{
    // Album-like text outside the "mobileAlbum" data is not read.
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text("<html>" + ScriptAlbum("Stray", "st", "1", "c") + "userAlbumList</html>"));
    // The album pages are still asked for even though the user page held no album data.
    server->Route(kAlbumHost, kAlbumListPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "album_sign").empty()
                               ? AlbumListPage({{"c", "Listed", "l1", 2}})
                               : AlbumListPage({}));
    });

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList{"Listed"});
    // There are two album-page requests: the first with an empty sign, then one after l1 that
    // comes back empty.
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 2u);
}

TEST_F(BaiduAlbumTest, AFailedOrEmptyUserPageEndsTheListSilently)
{
    // A page that starts with the feedback marker is empty once cut.
    const Reply empty = Reply::Text("id=\"feedback\">" + UserPage(ScriptAlbum("A", "a", "1", "c")));
    // Both a server failure and a page that is empty once cut stop the fetch before any album page
    // is requested.
    for (const Reply &reply : {Failure(), empty}) {
        // Labels each round's failures with the reply's status.
        SCOPED_TRACE(reply.status);
        // Requests are cleared so that the album-page check covers only this round.
        server->ClearRequests();
        server->Route(kAlbumHost, kUserPath, reply);
        // The album page is routed with an album in it, so an empty result proves it was never
        // requested.
        server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({{"c", "A", "a", 1}})));

        Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_TRUE(server->RequestsTo(kAlbumListPath).empty());
        // No save folder is set when the user page yields nothing.
        EXPECT_TRUE(engine->m_strSaveSubDir.isEmpty());
        // The server error is named; a page with nothing in it is quiet.
        EXPECT_TRUE(NamesServerError(host.Messages())) << host.Messages().join('|').toStdString();
        // The status still reports that the fetch finished, with a count of 0.
        EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));
    }
}

TEST_F(BaiduAlbumTest, AFailedAlbumPageKeepsTheAlbumsFoundBefore)
{
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("A", "a", "1", "c"))));
    // Every album page fails, whatever its sign.
    server->Route(kAlbumHost, kAlbumListPath, Failure());

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList{"A"});
    // The album from the user page stays, and the failed page is not asked for again.
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
}

TEST_F(BaiduAlbumTest, AnAlbumPageThatWouldNotMoveOnIsNotAskedAgain)
{
    // Albums without a sign leave the position where it was; asking the
    // same page again would never end.
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage("")));
    // Every request, whatever its sign, gets the same page, which holds one signless album.
    server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({{"c", "A", "", 1}})));

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    // The signless album is not added either, so nothing is listed.
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
}

TEST_F(BaiduAlbumTest, AnotherBaiduPageNamesTheUserAfterProfile)
{
    // The profile link on this page gives the user id 12345, found after profile/u/.
    server->Route("www.baidu.com", "/p/someone",
                  Reply::Text(R"(<a href="http://xiangce.baidu.com/profile/u/12345?f=1">相册</a>)"));
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("A", "a", "1", "c"))));
    server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({})));

    Fetch(QStringLiteral("http://www.baidu.com/p/someone"));

    EXPECT_EQ(Names(), QStringList{"A"});
    // The save folder comes from that user id, just as for a direct user address.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    ExpectFamilyRequests();

    // When that page cannot be read, nothing more is asked.
    server->ClearRequests();
    server->Route("www.baidu.com", "/p/someone", Failure());
    Fetch(QStringLiteral("http://www.baidu.com/p/someone"));
    EXPECT_EQ(AlbumCount(), 0);
    // Only the failed page itself is requested, and its server error reaches the host's messages.
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_TRUE(NamesServerError(host.Messages()));
}

// ---- pictures --------------------------------------------------------

TEST_F(BaiduAlbumTest, AlbumPicturesArePagedByTheCountReadAndTakenAtFullSize)
{
    // Sets site 1 and subtype 0 on the engine directly, since no list fetch runs here to set them.
    UseSubType(0);
    const int album = AddTestAlbum(QStringLiteral("Trip"), QStringLiteral("ab/c1"), 3);
    // The page depends on pn. 0 gets two pictures, 2 gets one, and any other value gets the empty
    // page that ends the listing.
    server->Route(kAlbumHost, "/picture/album/list/ab/c1", [](const RecordedRequest &request) {
        const std::string pn = QueryValue(request, "pn");
        if (pn == "0")
            return Reply::Text(PhotoPage(
                {{R"(\u6d77\u8fb9)", R"(http:\/\/b.hiphotos.baidu.com\/album\/s%3D80\/sign=1\/p1.jpg)"},
                 {"", R"(http:\/\/b.hiphotos.baidu.com\/album\/s%3D80\/sign=2\/p2.jpg)"}}));
        if (pn == "2")
            return Reply::Text(PhotoPage({{"bare", "p3.jpg"}}));
        return Reply::Text(PhotoPage({}));
    });

    ListPhotos(album);

    // A thumbnail address without "/" is its own file part.
    EXPECT_EQ(JobUrls(), QStringList({"http://b.hiphotos.baidu.com/album/pic/item/p1.jpg",
                                      "http://b.hiphotos.baidu.com/album/pic/item/p2.jpg",
                                      "http:p3.jpgalbum/pic/itemp3.jpg"}));
    // A picture without a name takes the album's.
    EXPECT_EQ(JobNames(), QStringList({"海边.jpg", "Trip.jpg", "bare.jpg"}));
    // pn moves on by the number of pictures actually read: 0, then 0+2=2, then 2+1=3, where the
    // empty page stops the listing.
    EXPECT_EQ(Values("/picture/album/list/ab/c1", "pn"), (std::vector<std::string>{"0", "2", "3"}));
    const auto first = server->RequestsTo("/picture/album/list/ab/c1").at(0);
    // Only t varies and is masked; size=100, width=80 and resolution=1280 are fixed.
    EXPECT_EQ(Masked(first, {"t"}), "format=json&size=100&pn=0&width=80&t=*&resolution=1280");
    EXPECT_TRUE(IsStamp(QueryValue(first, "t")));
    // The first page had pictures, so the private-album question is never asked.
    EXPECT_TRUE(host.Questions().isEmpty());
    ExpectFamilyRequests();
}

// One private-album scenario, together with the counts it should produce.
struct PrivateAlbumCase {
    const char *what;
    int pictureCount;    // the album's count
    bool yes;            // the answer to the question
    bool openAfterCheck; // the album lists its pictures once the page window closed
    // How many times the private-album question should be asked.
    int questions;
    // Picture-page requests expected in all.
    int requests;
    // Jobs expected in the download list.
    int pictures;
};

// Lets gtest name each case in its output by the what label.
void PrintTo(const PrivateAlbumCase &c, std::ostream *os)
{
    *os << c.what;
}

class BaiduPrivateAlbumTest : public BaiduAlbumTest,
                              public ::testing::WithParamInterface<PrivateAlbumCase> {};

TEST_P(BaiduPrivateAlbumTest, AnEmptyFirstPageOfACountedAlbumOffersTheCheckOnce)
{
    const PrivateAlbumCase &c = GetParam();
    UseSubType(0);
    const int album = AddTestAlbum(QStringLiteral("Secret"), QStringLiteral("sec"), c.pictureCount);
    // Shared between the host's page callback and the server's handler, which may run on another
    // thread. It starts closed, so the first page comes back empty.
    std::atomic<bool> open{false};
    host.m_bYes = c.yes;
    // Opening the check page opens the album, but only in the cases that say so.
    host.m_onPage = [&](const QString &) { open = c.openAfterCheck; };
    server->Route(kAlbumHost, "/picture/album/list/sec", [&](const RecordedRequest &request) {
        // Only the first page (pn=0) can carry the picture; any later page is empty and ends the
        // listing.
        const bool first = QueryValue(request, "pn") == "0";
        return Reply::Text(open && first ? PhotoPage({{"p", "http://h/album/a/p.jpg"}}) : PhotoPage({}));
    });

    ListPhotos(album);

    EXPECT_EQ(host.Questions(), QStringList(qsizetype(c.questions), kPrivateQuestion));
    // A page is opened only when the question was asked and answered yes.
    const QStringList pages = c.questions && c.yes
                                  ? QStringList{"http://xiangce.baidu.com/picture/album/list/sec 0"}
                                  : QStringList{};
    EXPECT_EQ(host.Pages(), pages);
    EXPECT_EQ(server->RequestsTo("/picture/album/list/sec").size(), size_t(c.requests));
    EXPECT_EQ(engine->m_job.Count(), c.pictures);
}

// Trace of "checked": pn=0 is empty, so the question is asked and answered yes. The page opens,
// pn=0 is asked again and gives one picture, and the next page is empty. That makes 3 requests and
// 1 picture.
INSTANTIATE_TEST_SUITE_P(BaiduAlbum, BaiduPrivateAlbumTest,
                         ::testing::Values(
                             // Yes: the first page is asked again after the check; then the pages go on.
                             PrivateAlbumCase{"checked", 5, true, true, 1, 3, 1},
                             // Still nothing after the check: no second question.
                             PrivateAlbumCase{"still closed", 5, true, false, 1, 2, 0},
                             PrivateAlbumCase{"declined", 5, false, true, 1, 1, 0},
                             // An album that counts no pictures is simply empty.
                             PrivateAlbumCase{"empty album", 0, true, true, 0, 1, 0},
                             PrivateAlbumCase{"unknown count", -1, true, true, 0, 1, 0}));

// ---- stops -----------------------------------------------------------

TEST_F(BaiduAlbumTest, AStopEndsTheAlbumListAfterTheAlbum)
{
    // The stop is requested inside the handler, before the user page is parsed. The first album is
    // still added, and the list ends after it.
    server->Route(kAlbumHost, kUserPath, [this](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(UserPage(ScriptAlbum("A", "a", "1", "c") + ScriptAlbum("B", "b", "1", "c")));
    });

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));
    EXPECT_EQ(Names(), QStringList{"A"});
    // The stop also keeps the album pages from being requested at all.
    EXPECT_TRUE(server->RequestsTo(kAlbumListPath).empty());
}

TEST_F(BaiduAlbumTest, AStopEndsThePictureListAfterThePicture)
{
    server->Route(kAlbumHost, "/picture/album/list/s",
                  Reply::Text(PhotoPage({{"a", "http://h/album/a.jpg"}, {"b", "http://h/album/b.jpg"}})));
    UseSubType(0);
    // The stop state is set before listing starts; one picture is still taken, and no further page
    // is requested.
    engine->m_nDownState = DOWN_STOP;

    ListPhotos(AddTestAlbum(QStringLiteral("A0"), QStringLiteral("s"), 2));

    EXPECT_EQ(engine->m_job.Count(), 1);
    EXPECT_EQ(server->Requests().size(), 1u);
}

// ---- a site that repeats its page ------------------------------------

// A site that answers every page of a list with the same page: the list
// ends at the repeat, with that page's albums or pictures once.
TEST_F(BaiduAlbumTest, EveryListEndsWhenTheSiteRepeatsItsPage)
{
    // The user page has no albums, so every album must come from the album pages.
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage("")));
    // Each case gives the path to route, the page to repeat, how to run the listing, how to read
    // what was found, and what should be found.
    const struct {
        const char *list;
        const char *path;
        std::string page;
        std::function<void()> run;
        std::function<QStringList()> found;
        QStringList expected;
    } cases[] = {
        {"albums",
         kAlbumListPath,
         AlbumListPage({{"c1", "One", "s1", 1}, {"c2", "Two", "s2", 1}}),
         [this] { Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345")); },
         [this] { return Names(); },
         {"One", "Two"}},
        {"pictures",
         "/picture/album/list/ab",
         PhotoPage({{"a", "http://h/album/a.jpg"}, {"b", "http://h/album/b.jpg"}}),
         [this] {
             UseSubType(0);
             ListPhotos(AddTestAlbum(QStringLiteral("Trip"), QStringLiteral("ab"), 2));
         },
         [this] { return JobUrls(); },
         {"http://h/album/pic/item/a.jpg", "http://h/album/pic/item/b.jpg"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        server->ClearRequests();
        // Every request on that path gets the same page, whatever its query.
        server->Route(kAlbumHost, c.path, Reply::Text(c.page));

        c.run();

        EXPECT_EQ(c.found(), c.expected);
        // There are two requests, the first page and its repeat, after which the listing stops.
        // For albums the repeat is asked for after s2; for pictures it is asked for at pn=2.
        EXPECT_EQ(server->RequestsTo(c.path).size(), 2u);
    }
}

} // namespace
