// Baidu albums and Tieba against the fixture server: the site's case of the
// list fetch, the album lists and the picture lists, the requests they send,
// paging to the last page, failures and stops.
#include "BaiduAlbum.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

constexpr char kAlbumHost[] = "xiangce.baidu.com";
constexpr char kTiebaHost[] = "tieba.baidu.com";
constexpr char kPictureHost[] = "imgsrc.baidu.com";

constexpr char kUserPath[] = "/u/12345";
constexpr char kAlbumListPath[] = "/album/list/12345";
constexpr char kForumAlbumPath[] = "/photo/g";
constexpr char kForumPicturePath[] = "/photo/g/bw/picture/list";
constexpr char kThreadPhotoPath[] = "/photo/p";
constexpr char kThreadGuidePath[] = "/photo/bw/picture/guide";

const QString kPrivateQuestion =
    QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// "美女", percent-encoded as UTF-8, as forum addresses carry it.
constexpr char kForum[] = "%E7%BE%8E%E5%A5%B3";

Reply Failure()
{
    Reply reply;
    reply.status = 500;
    reply.reason = "Server Error";
    return reply;
}

// ---- Reply shapes -----------------------------------------------------

// One album of a user page's "mobileAlbum" data, written as script values.
std::string ScriptAlbum(const std::string &name, const std::string &sign, const std::string &total,
                        const std::string &cover)
{
    return "{create_time: '1380000000', album_name: '" + name + "', album_sign: '" + sign
           + "', album_picture_total: '" + total + "', picture_cover: '" + cover + "'},";
}

std::string UserPage(const std::string &albums)
{
    return "<html><script>var pageData = {mobileAlbum: [" + albums
           + "], userAlbumList: []};</script><div class=\"foot\">";
}

struct ListedAlbum {
    std::string cover, name, sign;
    int total;
};

std::string AlbumListPage(const std::vector<ListedAlbum> &albums)
{
    std::string page = R"({"errno":0,"data":{"album_list":[)";
    for (const ListedAlbum &a : albums)
        page += R"({"picture_cover":")" + a.cover + R"(","album_name":")" + a.name
                + R"(","album_sign":")" + a.sign + R"(","picture_total":)" + std::to_string(a.total)
                + R"(,"create_time":1380000000},)";
    return page + "]}}";
}

std::string PhotoPage(const std::vector<std::pair<std::string, std::string>> &pictures)
{
    std::string page = R"({"errno":0,"data":{"picture_list":[)";
    for (const auto &[name, source] : pictures)
        page += R"({"picture_name":")" + name + R"(","img_src":")" + source + R"(","width":80},)";
    return page + "]}}";
}

// One album of a forum's album page: HTML inside a JSON string.
std::string ForumAlbum(const std::string &href, const std::string &cover, const std::string &amount,
                       const std::string &title)
{
    return R"(<div class=\"grbm_ele_wrapper\"><a href=\")" + href + R"(\" target=\"_blank\">)"
           + R"(<img src=\")" + cover + R"(\"><\/a><span class=\"grbm_ele_pic_amount\">)" + amount
           + R"(<\/span><a class=\"grbm_ele_title\" title=\")" + title + R"(\">x<\/a><\/div>)";
}

std::string ForumAlbumPage(const std::string &albums)
{
    return R"({"no":0,"error":"","data":{"html":"<div class=\"grbm_list\">)" + albums
           + R"(<\/div>"}})";
}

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

std::string ThreadGuidePage(const std::vector<ThreadPicture> &pictures)
{
    std::string page = R"({"no":0,"data":{"pic_list":{)";
    int n = 0;
    for (const ThreadPicture &p : pictures)
        page += R"("#)" + std::to_string(++n) + R"(":{"img":{"original":{"id":")" + p.id
                + R"(","waterurl":")" + p.waterurl + R"("}},"descr":")" + p.descr + R"("},)";
    return page + "}}}";
}

// ---- Fixture ----------------------------------------------------------

class BaiduTiebaTest : public fixture::SiteTest {
protected:
    // As the list-fetch button does: a fresh list each time.
    void Fetch(const QString &input)
    {
        engine->m_pAlbums->Clear();
        FetchList(input, 1, -1);
    }

    int AddTestAlbum(const QString &name, const QString &url, int pictures = -1)
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        album.m_nPicCount = pictures;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    void UseSubType(int subType)
    {
        engine->m_nSite = 1;
        engine->m_nSubType = subType;
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    std::vector<std::string> Values(const char *path, const char *key) const
    {
        std::vector<std::string> values;
        for (const RecordedRequest &request : server->RequestsTo(path))
            values.push_back(QueryValue(request, QString::fromLatin1(key)));
        return values;
    }

    // Every request of the family is a GET that accepts compressed replies.
    void ExpectFamilyRequests() const
    {
        const auto requests = server->Requests();
        ASSERT_FALSE(requests.empty());
        for (const RecordedRequest &request : requests) {
            EXPECT_EQ(request.method, "GET") << request.target;
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
            EXPECT_FALSE(request.tls) << request.target;
        }
    }

    QString LastStatus() const { return host.StatusTexts(LABEL_PHASE).last(); }
};

// ---- Baidu album service: albums --------------------------------------

TEST_F(BaiduTiebaTest, UserAlbumsComeFromTheUserPageAndEveryAlbumPage)
{
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text(UserPage(ScriptAlbum(R"(\u65c5\u884c)", R"(ab\/c1)", "12",
                                                   "http://c.hiphotos.baidu.com/1.jpg")
                                       + ScriptAlbum("no sign", "", "3", "http://c/x.jpg")
                                       // The same data as JSON values.
                                       + R"({"create_time":"1","album_name":"JSON","album_sign":"j2",)"
                                         R"("album_picture_total":"7","picture_cover":"http://c/2.jpg",)"
                                         R"("is_private":"0"},)")));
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

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345?from=home#top"));

    ASSERT_EQ(Names(), QStringList({"旅行", "JSON", "春", "Summer", "Autumn"}));
    const QStringList urls = {"ab/c1", "j2", "s3", "s/5", "s6"};
    const QStringList covers = {"http://c.hiphotos.baidu.com/1.jpg", "http://c/2.jpg",
                                "http://c/3.jpg", "c5", "c6"};
    const std::vector<int> counts = {12, 7, 5, 40, 0};
    for (int i = 0; i < AlbumCount(); ++i) {
        EXPECT_EQ(Album(i).m_strUrl, urls[i]) << i;
        EXPECT_EQ(Album(i).m_strCoverUrl, covers[i]) << i;
        EXPECT_EQ(Album(i).m_nPicCount, counts[i]) << i;
        EXPECT_EQ(Album(i).m_nKind, 0) << i;
    }
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    EXPECT_TRUE(host.Messages().isEmpty());
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共5个"));

    // Each album page goes on after the last album read, to an empty page.
    EXPECT_EQ(Values(kAlbumListPath, "album_sign"), (std::vector<std::string>{"", "s/5", "s6"}));
    const auto pages = server->RequestsTo(kAlbumListPath);
    EXPECT_EQ(Masked(pages[0], {"_"}), "size=2000&album_type=0&album_sign=&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(pages[0], "_")));
    EXPECT_EQ(server->RequestsTo(kUserPath).size(), 1u);
    ExpectFamilyRequests();
}

TEST_F(BaiduTiebaTest, TheUserPageIsReadOnlyUpToTheFeedbackBlock)
{
    // Without the cut the second album would be read: the album data ends
    // only after the feedback block.
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text("var d = {mobileAlbum: [" + ScriptAlbum("A", "a", "1", "c")
                              + "<div id=\"feedback\">" + ScriptAlbum("Late", "late", "1", "c")
                              + "], userAlbumList: []}"));

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList{"A"});
}

TEST_F(BaiduTiebaTest, AnAlbumOnTheUserPageAndAnAlbumPageIsAddedTwiceWithANumberedName)
{
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("Trip", "t1", "2", "c"))));
    server->Route(kAlbumHost, kAlbumListPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "album_sign").empty()
                               ? AlbumListPage({{"c", "Trip", "t1", 2}})
                               : AlbumListPage({}));
    });

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList({"Trip", "Trip (1)"}));
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("t1"));
}

TEST_F(BaiduTiebaTest, AUserPageWithoutAlbumDataStillLeadsToTheAlbumPages)
{
    // Album-like text outside the "mobileAlbum" data is not read.
    server->Route(kAlbumHost, kUserPath,
                  Reply::Text("<html>" + ScriptAlbum("Stray", "st", "1", "c") + "userAlbumList</html>"));
    server->Route(kAlbumHost, kAlbumListPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "album_sign").empty()
                               ? AlbumListPage({{"c", "Listed", "l1", 2}})
                               : AlbumListPage({}));
    });

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList{"Listed"});
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 2u);
}

TEST_F(BaiduTiebaTest, AFailedOrEmptyUserPageEndsTheListSilently)
{
    // A page that starts with the feedback marker is empty once cut.
    const Reply empty = Reply::Text("id=\"feedback\">" + UserPage(ScriptAlbum("A", "a", "1", "c")));
    for (const Reply &reply : {Failure(), empty}) {
        SCOPED_TRACE(reply.status);
        server->ClearRequests();
        server->Route(kAlbumHost, kUserPath, reply);
        server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({{"c", "A", "a", 1}})));

        Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_TRUE(server->RequestsTo(kAlbumListPath).empty());
        EXPECT_TRUE(engine->m_strSaveSubDir.isEmpty());
        // The server error is named; a page with nothing in it is quiet.
        EXPECT_TRUE(NamesServerError(host.Messages())) << host.Messages().join('|').toStdString();
        EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));
    }
}

TEST_F(BaiduTiebaTest, AFailedAlbumPageKeepsTheAlbumsFoundBefore)
{
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("A", "a", "1", "c"))));
    server->Route(kAlbumHost, kAlbumListPath, Failure());

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
}

TEST_F(BaiduTiebaTest, AnAlbumPageThatWouldNotMoveOnIsNotAskedAgain)
{
    // Albums without a sign leave the position where it was; asking the
    // same page again would never end.
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage("")));
    server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({{"c", "A", "", 1}})));

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
}

TEST_F(BaiduTiebaTest, AnotherBaiduPageNamesTheUserAfterProfile)
{
    server->Route("www.baidu.com", "/p/someone",
                  Reply::Text(R"(<a href="http://xiangce.baidu.com/profile/u/12345?f=1">相册</a>)"));
    server->Route(kAlbumHost, kUserPath, Reply::Text(UserPage(ScriptAlbum("A", "a", "1", "c"))));
    server->Route(kAlbumHost, kAlbumListPath, Reply::Text(AlbumListPage({})));

    Fetch(QStringLiteral("http://www.baidu.com/p/someone"));

    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    ExpectFamilyRequests();

    // When that page cannot be read, nothing more is asked.
    server->ClearRequests();
    server->Route("www.baidu.com", "/p/someone", Failure());
    Fetch(QStringLiteral("http://www.baidu.com/p/someone"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_TRUE(NamesServerError(host.Messages()));
}

// ---- Baidu album service: pictures ------------------------------------

TEST_F(BaiduTiebaTest, AlbumPicturesArePagedByTheCountReadAndTakenAtFullSize)
{
    UseSubType(0);
    const int album = AddTestAlbum(QStringLiteral("Trip"), QStringLiteral("ab/c1"), 3);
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
    EXPECT_EQ(Values("/picture/album/list/ab/c1", "pn"), (std::vector<std::string>{"0", "2", "3"}));
    const auto first = server->RequestsTo("/picture/album/list/ab/c1").at(0);
    EXPECT_EQ(Masked(first, {"t"}), "format=json&size=100&pn=0&width=80&t=*&resolution=1280");
    EXPECT_TRUE(IsStamp(QueryValue(first, "t")));
    EXPECT_TRUE(host.Questions().isEmpty());
    ExpectFamilyRequests();
}

struct PrivateAlbumCase {
    const char *what;
    int pictureCount;     // the album's count
    bool yes;             // the answer to the question
    bool openAfterCheck;  // the album lists its pictures once the page window closed
    int questions;
    int requests;
    int pictures;
};

void PrintTo(const PrivateAlbumCase &c, std::ostream *os)
{
    *os << c.what;
}

class BaiduPrivateAlbumTest : public BaiduTiebaTest,
                              public ::testing::WithParamInterface<PrivateAlbumCase> {};

TEST_P(BaiduPrivateAlbumTest, AnEmptyFirstPageOfACountedAlbumOffersTheCheckOnce)
{
    const PrivateAlbumCase &c = GetParam();
    UseSubType(0);
    const int album = AddTestAlbum(QStringLiteral("Secret"), QStringLiteral("sec"), c.pictureCount);
    std::atomic<bool> open{false};
    host.m_bYes = c.yes;
    host.m_onPage = [&](const QString &) { open = c.openAfterCheck; };
    server->Route(kAlbumHost, "/picture/album/list/sec", [&](const RecordedRequest &request) {
        const bool first = QueryValue(request, "pn") == "0";
        return Reply::Text(open && first ? PhotoPage({{"p", "http://h/album/a/p.jpg"}}) : PhotoPage({}));
    });

    ListPhotos(album);

    EXPECT_EQ(host.Questions(), QStringList(qsizetype(c.questions), kPrivateQuestion));
    const QStringList pages =
        c.questions && c.yes ? QStringList{"http://xiangce.baidu.com/picture/album/list/sec 0"}
                             : QStringList{};
    EXPECT_EQ(host.Pages(), pages);
    EXPECT_EQ(server->RequestsTo("/picture/album/list/sec").size(), size_t(c.requests));
    EXPECT_EQ(engine->m_job.Count(), c.pictures);
}

INSTANTIATE_TEST_SUITE_P(
    BaiduTieba, BaiduPrivateAlbumTest,
    ::testing::Values(
        // Yes: the first page is asked again after the check; then the pages go on.
        PrivateAlbumCase{"checked", 5, true, true, 1, 3, 1},
        // Still nothing after the check: no second question.
        PrivateAlbumCase{"still closed", 5, true, false, 1, 2, 0},
        PrivateAlbumCase{"declined", 5, false, true, 1, 1, 0},
        // An album that counts no pictures is simply empty.
        PrivateAlbumCase{"empty album", 0, true, true, 0, 1, 0},
        PrivateAlbumCase{"unknown count", -1, true, true, 0, 1, 0}));

// ---- Tieba forum albums -----------------------------------------------

TEST_F(BaiduTiebaTest, ForumAlbumsAreReadToTheLastPageAndTheirPicturesToo)
{
    server->Route(kTiebaHost, kForumAlbumPath, [](const RecordedRequest &request) {
        const std::string pn = QueryValue(request, "pn");
        if (pn == "1")
            return Reply::Text(ForumAlbumPage(
                ForumAlbum(R"(\/p\/1001)", R"(http:\/\/imgsrc.baidu.com\/forum\/abpic\/item\/c1.jpg)",
                           "25", R"(\u6625\u5929)")
                + ForumAlbum("", "c", "3", "no link")
                // A link without "p/" stands as it is.
                + ForumAlbum(R"(\/album\/2002)", "c2", "4", "Odd")));
        if (pn == "2")
            return Reply::Text(ForumAlbumPage(ForumAlbum(R"(\/p\/3003)", "c3", "9", "Three")));
        return Reply::Text(ForumAlbumPage(""));
    });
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
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("1001"));
    EXPECT_EQ(Album(0).m_strCoverUrl, QStringLiteral("http://imgsrc.baidu.com/forum/abpic/item/c1.jpg"));
    EXPECT_EQ(Album(0).m_nPicCount, 25);
    EXPECT_EQ(Album(1).m_strUrl, QStringLiteral("/album/2002"));
    EXPECT_EQ(Album(2).m_strUrl, QStringLiteral("3003"));
    EXPECT_EQ(Album(2).m_nPicCount, 9);
    EXPECT_EQ(engine->m_nSubType, 1);
    EXPECT_EQ(engine->m_strParam1, QString::fromLatin1(kForum));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("美女\\"));
    EXPECT_TRUE(host.Messages().isEmpty());

    EXPECT_EQ(Values(kForumAlbumPath, "pn"), (std::vector<std::string>{"1", "2", "3"}));
    const auto albumPage = server->RequestsTo(kForumAlbumPath).at(0);
    EXPECT_EQ(Masked(albumPage, {"_"}),
              std::string("kw=") + kForum + "&alt=jview&pn=1&rn=30&cat_id=all&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(albumPage, "_")));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://imgsrc.baidu.com/forum/pic/item/f1a2.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/f3b4.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/f5c6.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"花.jpg", "春天.jpg", "leaf.jpg"}));
    EXPECT_EQ(Values(kForumPicturePath, "pn"), (std::vector<std::string>{"1", "2", "3"}));
    const auto picturePage = server->RequestsTo(kForumPicturePath).at(0);
    EXPECT_EQ(Masked(picturePage, {"_"}),
              std::string("kw=") + kForum
                  + "&alt=jview&rn=200&tid=1001&pn=1&ps=0&pe=200&wall_type=v&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(picturePage, "_")));
    ExpectFamilyRequests();
}

TEST_F(BaiduTiebaTest, AFailedForumPageEndsEachListWithWhatItHas)
{
    server->Route(kTiebaHost, kForumAlbumPath, [](const RecordedRequest &request) {
        return QueryValue(request, "pn") == "1"
                   ? Reply::Text(ForumAlbumPage(ForumAlbum(R"(\/p\/1)", "c", "2", "One")))
                   : Failure();
    });
    server->Route(kTiebaHost, kForumPicturePath, [](const RecordedRequest &request) {
        return QueryValue(request, "pn") == "1" ? Reply::Text(ForumPicturePage({{"a1", "x"}}))
                                                : Failure();
    });

    Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=abc"));
    ASSERT_EQ(Names(), QStringList{"One"});
    EXPECT_EQ(server->RequestsTo(kForumAlbumPath).size(), 2u);

    ListPhotos(0);
    EXPECT_EQ(JobUrls(), QStringList{"http://imgsrc.baidu.com/forum/pic/item/a1.jpg"});
    EXPECT_EQ(server->RequestsTo(kForumPicturePath).size(), 2u);
}

// ---- One Tieba thread -------------------------------------------------

class BaiduTiebaThreadTest : public BaiduTiebaTest {
protected:
    void ServeThread(const std::string &title)
    {
        server->Route(kTiebaHost, "/p/4455667",
                      Reply::Text(std::string(R"(<a class="card_title" href="/f?kw=)") + kForum
                                  + R"(">美女吧</a>)"));
        Reply photoPage = Reply::Text("var PageData = {'title' : '"
                                      + TextToGbk(QString::fromStdString(title)).toStdString()
                                      + "', 'tid' : 4455667};");
        photoPage.gzip = true;
        server->Route(kTiebaHost, kThreadPhotoPath, photoPage);
    }

    const QString photoAddress =
        QStringLiteral("http://tieba.baidu.com/photo/p?kw=%1&fp=1&tid=4455667").arg(QLatin1String(kForum));
};

TEST_F(BaiduTiebaThreadTest, AThreadAddressBecomesOneAlbumThatDownloadsAtOnce)
{
    ServeThread("春天的花");

    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667?pn=2#post"));

    ASSERT_EQ(AlbumCount(), 1);
    EXPECT_EQ(Album(0).m_strName, QStringLiteral("春天的花")); // read in the system code page
    EXPECT_EQ(Album(0).m_strUrl, photoAddress);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_EQ(engine->m_nSubType, 2);
    EXPECT_EQ(engine->m_strParam1, QString::fromLatin1(kForum));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("美女\\"));
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
    const auto asked = server->RequestsTo(kThreadPhotoPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, std::string("kw=") + kForum + "&fp=1&tid=4455667");
    ExpectFamilyRequests();
}

TEST_F(BaiduTiebaThreadTest, APicturePageAddressIsTakenAsItStands)
{
    ServeThread("Spring");

    Fetch(QStringLiteral("http://tieba.baidu.com/photo/p?kw=abc&fp=1&tid=99"));

    ASSERT_EQ(Names(), QStringList{"Spring"});
    EXPECT_EQ(Album(0).m_strUrl, QStringLiteral("http://tieba.baidu.com/photo/p?kw=abc&fp=1&tid=99"));
    EXPECT_EQ(engine->m_strParam1, QStringLiteral("abc"));
    EXPECT_TRUE(server->RequestsTo("/p/4455667").empty());
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
}

TEST_F(BaiduTiebaThreadTest, AFailedThreadOrPicturePageAddsNoAlbumAndStartsNothing)
{
    ServeThread("Spring");
    server->Route(kTiebaHost, "/p/4455667", Failure());
    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(server->RequestsTo(kThreadPhotoPath).empty());

    ServeThread("Spring");
    server->Route(kTiebaHost, kThreadPhotoPath, Failure());
    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo(kThreadPhotoPath).size(), 1u);

    EXPECT_TRUE(NamesServerError(host.Messages(), 2));
    EXPECT_FALSE(host.Events().contains(QStringLiteral("select all")));
}

TEST_F(BaiduTiebaThreadTest, ThreadPicturesGoOnAfterTheLastIdAndEachIsAddedOnce)
{
    UseSubType(2);
    const int album = AddTestAlbum(QStringLiteral("Thread"), photoAddress);
    const ThreadPicture one{"5f3e01aa", R"(http:\/\/imgsrc.baidu.com\/forum\/w%3D580\/sign=1\/5f3e01aa.jpg)",
                            R"(\u82b1)"};
    const ThreadPicture two{"7c9d02bb", "", ""};
    const ThreadPicture three{"9e1f03cc", R"(http:\/\/imgsrc.baidu.com\/forum\/w%3D580\/sign=3\/9e1f03cc.jpg)",
                              "leaf"};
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

    EXPECT_EQ(JobUrls(), QStringList({"http://imgsrc.baidu.com/forum/w%3D580/sign=1/5f3e01aa.jpg",
                                      "http://imgsrc.baidu.com/forum/pic/item/7c9d02bb.jpg",
                                      "http://imgsrc.baidu.com/forum/w%3D580/sign=3/9e1f03cc.jpg"}));
    EXPECT_EQ(JobNames(), QStringList({"花.jpg", "Thread.jpg", "leaf.jpg"}));
    EXPECT_EQ(Values(kThreadGuidePath, "pic_id"),
              (std::vector<std::string>{"", two.id, three.id}));
    const auto first = server->RequestsTo(kThreadGuidePath).at(0);
    EXPECT_EQ(first.host, kTiebaHost);
    EXPECT_EQ(Masked(first, {"_"}),
              std::string("kw=") + kForum
                  + "&fp=1&tid=4455667&see_lz=1&from_page=0&alt=jview&next=50&prev=1&pic_id=&_=*");
    EXPECT_TRUE(IsStamp(QueryValue(first, "_")));
    ExpectFamilyRequests();
}

TEST_F(BaiduTiebaThreadTest, AThreadPageThatWouldNotMoveOnIsNotAskedAgain)
{
    // The last picture has no id: the next request would start over.
    UseSubType(2);
    const int album = AddTestAlbum(QStringLiteral("Thread"), photoAddress);
    server->Route(kTiebaHost, kThreadGuidePath,
                  Reply::Text(ThreadGuidePage({{"5f3e01aa", "", "a"}, {"", "http://h/x.jpg", "b"}})));

    ListPhotos(album);

    EXPECT_EQ(JobUrls(), QStringList({"http://imgsrc.baidu.com/forum/pic/item/5f3e01aa.jpg",
                                      "http://h/x.jpg"}));
    EXPECT_EQ(server->RequestsTo(kThreadGuidePath).size(), 1u);
}

TEST_F(BaiduTiebaThreadTest, AThreadDownloadsEndToEndFromItsAddress)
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
    host.m_bAutoDownload = true;
    host.m_checked = {0};

    Fetch(QStringLiteral("http://tieba.baidu.com/p/4455667"));
    engine->WaitForDownload();

    const QString folder = saveDir.Path() + QStringLiteral("/美女/春天的花/");
    EXPECT_EQ(ReadFileBytes(folder + "first.jpg"), "\xFF\xD8 a1");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("春天的花.jpg")), "\xFF\xD8 b2");
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// ---- Stops and bad input ----------------------------------------------

TEST_F(BaiduTiebaTest, AStopEndsEachAlbumListAfterTheAlbum)
{
    const auto stopping = [this](std::string body) {
        return [this, body](const RecordedRequest &) {
            engine->StopListFetch();
            return Reply::Text(body);
        };
    };
    server->Route(kAlbumHost, kUserPath,
                  stopping(UserPage(ScriptAlbum("A", "a", "1", "c") + ScriptAlbum("B", "b", "1", "c"))));
    server->Route(kTiebaHost, kForumAlbumPath,
                  stopping(ForumAlbumPage(ForumAlbum(R"(\/p\/1)", "c", "1", "A")
                                          + ForumAlbum(R"(\/p\/2)", "c", "1", "B"))));

    Fetch(QStringLiteral("http://xiangce.baidu.com/u/12345"));
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_TRUE(server->RequestsTo(kAlbumListPath).empty());

    Fetch(QStringLiteral("http://tieba.baidu.com/f?kw=abc"));
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(server->RequestsTo(kForumAlbumPath).size(), 1u);
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共1个"));
}

TEST_F(BaiduTiebaTest, AStopEndsEachPictureListAfterThePicture)
{
    server->Route(kAlbumHost, "/picture/album/list/s",
                  Reply::Text(PhotoPage({{"a", "http://h/album/a.jpg"}, {"b", "http://h/album/b.jpg"}})));
    server->Route(kTiebaHost, kForumPicturePath, Reply::Text(ForumPicturePage({{"a", ""}, {"b", ""}})));
    server->Route(kTiebaHost, kThreadGuidePath,
                  Reply::Text(ThreadGuidePage({{"a1", "", ""}, {"b2", "", ""}})));
    const QString urls[] = {"s", "1", "http://tieba.baidu.com/photo/p?kw=x&fp=1&tid=1"};
    for (int subType = 0; subType < 3; ++subType) {
        UseSubType(subType);
        server->ClearRequests();
        engine->m_nDownState = DOWN_STOP;

        ListPhotos(AddTestAlbum(QStringLiteral("A%1").arg(subType), urls[subType], 2));

        EXPECT_EQ(engine->m_job.Count(), 1) << subType;
        EXPECT_EQ(server->Requests().size(), 1u) << subType;
    }
}

TEST_F(BaiduTiebaTest, BadInputEndsWithTheDispatchersMessageAndNoAlbum)
{
    // Not a web address: the dispatcher refuses it before any request.
    Fetch(QStringLiteral("xiangce.baidu.com/u/12345"));
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("http://")));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));

    // An address of no known form: its page names no user, nothing is found.
    server->Route("www.example.com", "/nothing", Reply::Text("<html>nothing here</html>"));
    Fetch(QStringLiteral("http://www.example.com/nothing"));
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages().size(), 1);
    EXPECT_EQ(LastStatus(), QStringLiteral("获取相册列表完成，共0个"));
}

} // namespace
