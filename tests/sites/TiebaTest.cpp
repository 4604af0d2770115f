// Tieba against the fixture server: a forum's albums and their pictures, a
// thread as one album and its pictures, the requests they send, paging to
// the last page, failures and stops.
#include "Tieba.h"
#include "BaiduSiteTest.h"
#include "SiteContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fixture::Failure;
using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

constexpr char kTiebaHost[] = "tieba.baidu.com";
constexpr char kPictureHost[] = "imgsrc.baidu.com";

// Forum albums and forum pictures use the /photo/g paths. A thread's photo page and its guide
// paging use /photo/p and /photo/bw.
constexpr char kForumAlbumPath[] = "/photo/g";
constexpr char kForumPicturePath[] = "/photo/g/bw/picture/list";
constexpr char kThreadPhotoPath[] = "/photo/p";
constexpr char kThreadGuidePath[] = "/photo/bw/picture/guide";

// "美女", percent-encoded as UTF-8, as forum addresses carry it.
constexpr char kForum[] = "%E7%BE%8E%E5%A5%B3";

// One album of a forum's album page: HTML inside a JSON string.
std::string ForumAlbum(const std::string &href, const std::string &cover, const std::string &amount,
                       const std::string &title)
{
    // The markup uses JSON-escaped quotes and slashes because it sits inside the html string of
    // ForumAlbumPage. href, cover, amount and title go in raw, so callers pass already-escaped
    // values such as \/p\/1001.
    return R"(<div class=\"grbm_ele_wrapper\"><a href=\")" + href + R"(\" target=\"_blank\">)"
           + R"(<img src=\")" + cover + R"(\"><\/a><span class=\"grbm_ele_pic_amount\">)" + amount
           + R"(<\/span><a class=\"grbm_ele_title\" title=\")" + title + R"(\">x<\/a><\/div>)";
}

std::string ForumAlbumPage(const std::string &albums)
{
    return R"({"no":0,"error":"","data":{"html":"<div class=\"grbm_list\">)" + albums + R"(<\/div>"}})";
}

// Each pair becomes an object with pic_id, descr and width 800. The comma after the last object
// stays in the reply, and an empty vector gives an empty pic_list.
std::string ForumPicturePage(const std::vector<std::pair<std::string, std::string>> &pictures)
{
    std::string page = R"({"no":0,"data":{"pic_list":[)";
    for (const auto &[id, descr] : pictures)
        page += R"({"pic_id":")" + id + R"(","descr":")" + descr + R"(","width":800},)";
    return page + "]}}";
}

struct ThreadPicture {
    std::string id, waterurl, descr;
};

// The guide's pic_list is an object keyed "#1", "#2" and so on in order, not an array. Each entry
// carries the original id and waterurl plus a descr, and a trailing comma is left before the
// closing brace.
std::string ThreadGuidePage(const std::vector<ThreadPicture> &pictures)
{
    std::string page = R"({"no":0,"data":{"pic_list":{)";
    int n = 0;
    for (const ThreadPicture &p : pictures)
        page += R"("#)" + std::to_string(++n) + R"(":{"img":{"original":{"id":")" + p.id + R"(","waterurl":")"
                + p.waterurl + R"("}},"descr":")" + p.descr + R"("},)";
    return page + "}}}";
}

// Forum() reads m_strForum from the TiebaState in the engine's SiteContext; it holds the forum
// that the album or thread fetch left for the picture lists.
class TiebaTest : public fixture::BaiduSiteTest {
protected:
    // The forum the list leaves for the picture lists.
    QString Forum() { return SiteContext(*engine).Family<TiebaState>().m_strForum; }
};

// ---- Tieba forum albums -----------------------------------------------

TEST_F(TiebaTest, ForumAlbumsAreReadToTheLastPageAndTheirPicturesToo)
{
    // Page 1 has three albums: a normal one, one with no link (absent from the expected names),
    // and one whose link lacks p/. Page 2 has one album, and page 3 is empty, which ends the list
    // at three requests.
    server->Route(kTiebaHost, kForumAlbumPath, [](const RecordedRequest &request) {
        const std::string pn = QueryValue(request, "pn");
        if (pn == "1")
            return Reply::Text(ForumAlbumPage(
                ForumAlbum(R"(\/p\/1001)", R"(http:\/\/imgsrc.baidu.com\/forum\/abpic\/item\/c1.jpg)", "25",
                           R"(\u6625\u5929)")
                + ForumAlbum("", "c", "3", "no link")
                // A link without "p/" stands as it is.
                + ForumAlbum(R"(\/album\/2002)", "c2", "4", "Odd")));
        if (pn == "2")
            return Reply::Text(ForumAlbumPage(ForumAlbum(R"(\/p\/3003)", "c3", "9", "Three")));
        return Reply::Text(ForumAlbumPage(""));
    });
    // Picture pages 1 and 2 hold two pictures and one, and page 3 is empty. The second picture has
    // no descr, so it is expected to take the album's name.
    server->Route(kTiebaHost, kForumPicturePath, [](const RecordedRequest &request) {
        const std::string pn = QueryValue(request, "pn");
        if (pn == "1")
            return Reply::Text(ForumPicturePage({{"f1a2", R"(\u82b1)"}, {"f3b4", ""}}));
        if (pn == "2")
            return Reply::Text(ForumPicturePage({{"f5c6", "leaf"}}));
        return Reply::Text(ForumPicturePage({}));
    });

    Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=") + kForum + "&fr=index");

    ASSERT_EQ(Names(), QStringList({"春天", "Odd", "Three"}));
    // For a /p/ link the url becomes the number after p/. The link without p/, /album/2002, stays
    // whole.
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("1001"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("http://imgsrc.baidu.com/forum/abpic/item/c1.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 25);
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("/album/2002"));
    EXPECT_EQ(Album(2).m_strUrl, QStringLiteral("3003"));
    EXPECT_EQ(Album(2).m_nPicCount, 9);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(Forum(), QString::fromLatin1(kForum));
    // The forum stays percent-encoded, but the save subfolder is the decoded name followed by a
    // backslash.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("美女\\"));
    EXPECT_TRUE(host.Messages().isEmpty());

    EXPECT_EQ(Values(kForumAlbumPath, "pn"), (std::vector<std::string>{"1", "2", "3"}));
    const auto albumPage = server->RequestsTo(kForumAlbumPath).at(0);
    // The _ parameter changes on every run, so its value is masked to * in the comparison and
    // checked on its own by IsStamp.
    EXPECT_EQ(Masked(albumPage, {"_"}), std::string("kw=") + kForum + "&alt=jview&pn=1&rn=30&cat_id=all&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(albumPage, "_")));

    ListPhotos(0);

    // Album 0's url, 1001, becomes tid in the query. Each picture address is built from pic_id as
    // forum/pic/item/<id>.jpg.
    EXPECT_EQ(JobUrls(), QStringList({"http://imgsrc.baidu.com/forum/pic/item/f1a2.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/f3b4.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/f5c6.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"花.jpg", "春天.jpg", "leaf.jpg"}));
    EXPECT_EQ(Values(kForumPicturePath, "pn"), (std::vector<std::string>{"1", "2", "3"}));
    const auto picturePage = server->RequestsTo(kForumPicturePath).at(0);
    EXPECT_EQ(Masked(picturePage, {"_"}),
              std::string("kw=") + kForum + "&alt=jview&rn=200&tid=1001&pn=1&ps=0&pe=200&wall_type=v&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(picturePage, "_")));
    ExpectFamilyRequests();
}

// Page 2 fails in both lists. Each list keeps what page 1 gave and asks no third page, so two
// requests are made to each path.
TEST_F(TiebaTest, AFailedForumPageEndsEachListWithWhatItHas)
{
    server->Route(kTiebaHost, kForumAlbumPath, [](const RecordedRequest &request) {
        return QueryValue(request, "pn") == "1"
                   ? Reply::Text(ForumAlbumPage(ForumAlbum(R"(\/p\/1)", "c", "2", "One")))
                   : Failure();
    });
    server->Route(kTiebaHost, kForumPicturePath, [](const RecordedRequest &request) {
        return QueryValue(request, "pn") == "1" ? Reply::Text(ForumPicturePage({{"a1", "x"}})) : Failure();
    });

    Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=abc"));
    ASSERT_EQ(Names(), QStringList{"One"});
    EXPECT_EQ(server->RequestsTo(kForumAlbumPath).size(), 2u);

    ListPhotos(0);
    EXPECT_EQ(JobUrls(), QStringList{"http://imgsrc.baidu.com/forum/pic/item/a1.jpg"});
    EXPECT_EQ(server->RequestsTo(kForumPicturePath).size(), 2u);
}

// ---- One Tieba thread -------------------------------------------------

class TiebaThreadTest : public TiebaTest {
protected:
    // Routes the thread page, whose card_title link carries the forum. It also routes a
    // gzip-compressed photo page whose PageData title is encoded to GBK with TextToGbk, so the
    // album name has to be decoded from that code page.
    void ServeThread(const std::string &title)
    {
        server->Route(
            kTiebaHost, "/p/4455667",
            Reply::Text(std::string(R"(<a class="card_title" href="/f?kw=)") + kForum + R"(">美女吧</a>)"));
        Reply photoPage =
            Reply::Text("var PageData = {'title' : '" + TextToGbk(QString::fromStdString(title)).toStdString()
                        + "', 'tid' : 4455667};");
        photoPage.gzip = true;
        server->Route(kTiebaHost, kThreadPhotoPath, photoPage);
    }

    // The album url expected for thread 4455667 is the photo page address with the forum kw, fp=1
    // and the tid.
    const QString photoAddress =
        QStringLiteral("http://tieba.baidu.com/photo/p?kw=%1&fp=1&tid=4455667").arg(QLatin1String(kForum));
};

TEST_F(TiebaThreadTest, AThreadAddressBecomesOneAlbumThatDownloadsAtOnce)
{
    ServeThread("春天的花");

    // The page number and the fragment are dropped: only the thread id leads to the photo page
    // request.
    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667?pn=2#post"));

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春天的花")); // read in the system code page
    EXPECT_EQ(Album(0).m_strUrl, photoAddress);
    // A thread album has no cover, and its picture count is -1.
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(Forum(), QString::fromLatin1(kForum));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("美女\\"));
    // A thread fetch is expected to raise a "select all" event for its single album.
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
    const auto asked = server->RequestsTo(kThreadPhotoPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, std::string("kw=") + kForum + "&fp=1&tid=4455667");
    ExpectFamilyRequests();
}

TEST_F(TiebaThreadTest, APicturePageAddressIsTakenAsItStands)
{
    ServeThread("Spring");

    // A photo/p address is kept whole as the album url and the thread page is never asked; the
    // forum comes from its kw.
    Fetch(QStringLiteral("http://tieba.baidu.com/photo/p?kw=abc&fp=1&tid=99"));

    ASSERT_EQ(Names(), QStringList{"Spring"});
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("http://tieba.baidu.com/photo/p?kw=abc&fp=1&tid=99"));
    EXPECT_EQ(Forum(), QStringLiteral("abc"));
    EXPECT_TRUE(server->RequestsTo("/p/4455667").empty());
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
}

TEST_F(TiebaThreadTest, AFailedThreadOrPicturePageAddsNoAlbumAndStartsNothing)
{
    ServeThread("Spring");
    // When the thread page fails, the photo page is never asked. When the photo page fails, it has
    // been asked once. Neither case adds an album or selects anything.
    server->Route(kTiebaHost, "/p/4455667", Failure());
    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->RequestsTo(kThreadPhotoPath).empty());

    // ServeThread runs again so the thread page answers before the photo page is made to fail.
    ServeThread("Spring");
    server->Route(kTiebaHost, kThreadPhotoPath, Failure());
    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kThreadPhotoPath).size(), 1u);

    EXPECT_TRUE(NamesServerError(host.Messages(), 2));
    EXPECT_FALSE(host.Events().contains(QStringLiteral("select all")));
}

TEST_F(TiebaThreadTest, ThreadPicturesGoOnAfterTheLastIdAndEachIsAddedOnce)
{
    UseSubType(2);
    const int album = AddTestAlbum(QStringLiteral("Thread"), photoAddress);
    // one has a waterurl and the description 花; two has neither; three has a waterurl and leaf.
    const ThreadPicture one{"5f3e01aa", R"(http:\/\/imgsrc.baidu.com\/forum\/w%3D580\/sign=1\/5f3e01aa.jpg)",
                            R"(\u82b1)"};
    const ThreadPicture two{"7c9d02bb", "", ""};
    const ThreadPicture three{"9e1f03cc",
                              R"(http:\/\/imgsrc.baidu.com\/forum\/w%3D580\/sign=3\/9e1f03cc.jpg)", "leaf"};
    // Every reply starts with the picture it was asked after.
    server->Route(kTiebaHost, kThreadGuidePath, [&](const RecordedRequest &request) {
        const std::string after = QueryValue(request, "pic_id");
        if (after.empty())
            return Reply::Text(ThreadGuidePage({one, two}));
        if (after == two.id)
            return Reply::Text(ThreadGuidePage({two, three}));
        return Reply::Text(ThreadGuidePage({three}));
    });

    ListPhotos(album);

    // A picture with a waterurl is fetched from it with its escaped slashes undone. A picture
    // without one is fetched from forum/pic/item/<id>.jpg.
    EXPECT_EQ(JobUrls(), QStringList({"http://imgsrc.baidu.com/forum/w%3D580/sign=1/5f3e01aa.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/7c9d02bb.jpg",
                                      "http://imgsrc.baidu.com/forum/w%3D580/sign=3/9e1f03cc.jpg"}));
    // The picture without a description is named after the album, Thread.
    EXPECT_EQ(JobNames(), QStringList({"花.jpg", "Thread.jpg", "leaf.jpg"}));
    EXPECT_EQ(Values(kThreadGuidePath, "pic_id"), (std::vector<std::string>{"", two.id, three.id}));
    const auto first = server->RequestsTo(kThreadGuidePath).at(0);
    EXPECT_EQ(first.host, kTiebaHost);
    // The guide query takes kw, fp and tid from the album url and adds see_lz=1, from_page=0,
    // next=50 and prev=1. The first request has an empty pic_id.
    EXPECT_EQ(Masked(first, {"_"}),
              std::string("kw=") + kForum
                  + "&fp=1&tid=4455667&see_lz=1&from_page=0&alt=jview&next=50&prev=1&pic_id=&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(first, "_")));
    ExpectFamilyRequests();
}

TEST_F(TiebaThreadTest, AThreadPageThatWouldNotMoveOnIsNotAskedAgain)
{
    // The last picture has no id: the next request would start over.
    UseSubType(2);
    const int album = AddTestAlbum(QStringLiteral("Thread"), photoAddress);
    // The second picture's address is used as it stands. With no id to continue after, the list
    // stops at this one request.
    server->Route(kTiebaHost, kThreadGuidePath,
                  Reply::Text(ThreadGuidePage({{"5f3e01aa", "", "a"}, {"", "http://h/x.jpg", "b"}})));

    ListPhotos(album);

    EXPECT_EQ(JobUrls(),
              QStringList({"http://imgsrc.baidu.com/forum/pic/item/5f3e01aa.jpg", "http://h/x.jpg"}));
    EXPECT_EQ(server->RequestsTo(kThreadGuidePath).size(), 1u);
}

TEST_F(TiebaThreadTest, AThreadDownloadsEndToEndFromItsAddress)
{
    ServeThread("春天的花");
    const std::string pictures = R"(http:\/\/imgsrc.baidu.com\/forum\/big\/)";
    server->Route(kTiebaHost, kThreadGuidePath, [&](const RecordedRequest &request) {
        if (!QueryValue(request, "pic_id").empty())
            return Reply::Text(ThreadGuidePage({{"b2", "", ""}}));
        return Reply::Text(ThreadGuidePage({{"a1", pictures + "a1.jpg", "first"}, {"b2", "", ""}}));
    });
    server->Route(kPictureHost, "/forum/big/a1.jpg", Reply::Text("\xFF\xD8 a1", "image/jpeg"));
    server->Route(kPictureHost, "/forum/pic/item/b2.jpg", Reply::Text("\xFF\xD8 b2", "image/jpeg"));
    // With auto-download on and album 0 checked, the download is expected to start once the fetch
    // ends. WaitForDownload then waits for it to finish.
    host.m_bAutoDownload = true;
    host.m_checked = {0};

    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    engine->WaitForDownload();

    // Files go under the decoded forum name and then the thread title. The picture without a
    // description takes the thread title as its name.
    const QString folder = saveDir.Path() + QStringLiteral("/美女/春天的花/");
    EXPECT_EQ(ReadFileBytes(folder + "first.jpg"), "\xFF\xD8 a1");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("春天的花.jpg")), "\xFF\xD8 b2");
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- stops -----------------------------------------------------------

TEST_F(TiebaTest, AStopEndsTheForumAlbumListAfterTheAlbum)
{
    // The stop is requested while the first page is being served. Of that reply's two albums only
    // A is added, no second page is asked, and the status counts one album.
    server->Route(kTiebaHost, kForumAlbumPath, [this](const RecordedRequest &) {
        engine->StopListFetch();
        return Reply::Text(
            ForumAlbumPage(ForumAlbum(R"(\/p\/1)", "c", "1", "A") + ForumAlbum(R"(\/p\/2)", "c", "1", "B")));
    });

    Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=abc"));
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(server->RequestsTo(kForumAlbumPath).size(), 1u);
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共1个"));
}

TEST_F(TiebaTest, AStopEndsEachPictureListAfterThePicture)
{
    server->Route(kTiebaHost, kForumPicturePath, Reply::Text(ForumPicturePage({{"a", ""}, {"b", ""}})));
    server->Route(kTiebaHost, kThreadGuidePath,
                  Reply::Text(ThreadGuidePage({{"a1", "", ""}, {"b2", "", ""}})));
    const QString urls[] = {"1", "http://tieba.baidu.com/photo/p?kw=x&fp=1&tid=1"};
    // Forum pictures (sub type 1, url "1") and thread pictures (sub type 2) each list with
    // m_nDownState already set to DOWN_STOP. From a two-picture reply each is expected to add one
    // job and make one request.
    for (int subType = 1; subType < 3; ++subType) {
        UseSubType(subType);
        server->ClearRequests();
        engine->m_nDownState = DOWN_STOP;

        ListPhotos(AddTestAlbum(QStringLiteral("A%1").arg(subType), urls[subType - 1], 2));

        EXPECT_EQ(engine->m_job.Count(), 1) << subType;
        EXPECT_EQ(server->Requests().size(), 1u) << subType;
    }
}

// ---- a site that repeats its page ------------------------------------

// A site that answers every page of a list with the same page: the list
// ends at the repeat, with that page's albums or pictures once.
TEST_F(TiebaTest, EveryListEndsWhenTheSiteRepeatsItsPage)
{
    // Switches to the given sub type and lists pictures for a newly added album A with the given
    // url.
    const auto listPhotos = [this](int subType, const QString &url) {
        UseSubType(subType);
        ListPhotos(AddTestAlbum(QStringLiteral("A"), url, 2));
    };
    const QStringList pictures = {"http://imgsrc.baidu.com/forum/pic/item/a1.jpg",
                                  "http://imgsrc.baidu.com/forum/pic/item/b2.jpg"};
    // Each case names the list, the path whose every page gets the same reply, how to run the
    // list, how to read the result, and what is expected.
    const struct {
        const char *list;
        const char *path;
        std::string page;
        std::function<void()> run;
        std::function<QStringList()> found;
        QStringList expected;
    } cases[] = {
        {"forum albums",
         kForumAlbumPath,
         ForumAlbumPage(ForumAlbum(R"(\/p\/1)", "c", "1", "One") + ForumAlbum(R"(\/p\/2)", "c", "1", "Two")),
         [this] { Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=abc")); },
         [this] { return Names(); },
         {"One", "Two"}},
        {"forum pictures", kForumPicturePath, ForumPicturePage({{"a1", "x"}, {"b2", "y"}}),
         [&] { listPhotos(1, QStringLiteral("1")); }, [this] { return JobUrls(); }, pictures},
        {"thread pictures", kThreadGuidePath, ThreadGuidePage({{"a1", "", ""}, {"b2", "", ""}}),
         [&] { listPhotos(2, QStringLiteral("http://tieba.baidu.com/photo/p?kw=x&fp=1&tid=1")); },
         [this] { return JobUrls(); }, pictures},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        server->ClearRequests();
        // The route is replaced per case so every page of that path repeats the same reply.
        // Clearing the requests first keeps the count below to this case alone.
        server->Route(kTiebaHost, c.path, Reply::Text(c.page));

        c.run();

        EXPECT_EQ(c.found(), c.expected);
        // Each list stops at the repeated second reply, so exactly two requests are made and each
        // entry appears once.
        EXPECT_EQ(server->RequestsTo(c.path).size(), 2u);
    }
}

} // namespace
