// Tencent Weibo albums and their pictures against the fixture server: the
// user read from the user page, the requests sent and the paging.
#include "TencentWeibo.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using fixture::RecordedRequest;
using fixture::Reply;

// The album list and the post-picture list both use this one path on api.t.qq.com. The op
// parameter tells them apart: 1 for albums, 2 for posts.
constexpr char kWeiboApiPath[] = "/asyn/gettopicalbum.php";

class TencentWeiboTest : public fixture::SiteTest {
protected:
    // What the list leaves for the picture lists.
    TencentWeiboState &State() { return SiteContext(*engine).Family<TencentWeiboState>(); }

    // Appends an album with the given name and url and returns its index, which is the last one,
    // AlbumCount() - 1. In these tests the url holds a topic id such as T100, not an address.
    int AddTestAlbum(const QString &name, const QString &url)
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }
};

const std::string kWeiboAlbums =
    R"({"result":0,"info":{"list":[)"
    R"({"num":15,"name":"\u65c5\u884c","topicid":"T100","image":["http:\/\/t1.qpic.cn\/mblogpic\/abc"]},)"
    R"({"num":3,"name":"Uploads","type":"upload","image":["http:\/\/t1.qpic.cn\/mblogpic\/def"]},)"
    R"({"num":7,"name":"","topicid":"T300","image":["http:\/\/t1.qpic.cn\/mblogpic\/ghi"]}]}})";

TEST_F(TencentWeiboTest, ListsTheAlbumsOfTheUserFoundOnTheUserPage)
{
    // The first "uin" on the page is not the user's.
    server->Route("t.qq.com", "/app/qzphoto/someone",
                  Reply::Text(R"(<script>var me = {"uin":"1"};)"
                              R"( MI.App.guest = {"uin":"4242","name":"x"};</script>)"));
    // Only page 1 carries albums. Any other page answers with an empty info, which ends the list
    // at the second request.
    server->Route("api.t.qq.com", kWeiboApiPath, [](const RecordedRequest &request) {
        return Reply::Text(QueryValue(request, "page") == "1" ? kWeiboAlbums : R"({"result":0,"info":{}})");
    });

    FetchList(QStringLiteral("http://t.qq.com/someone?pgv_ref=x"), 0, 2);

    // The uin is taken from MI.App.guest, not from the first "uin" on the page. The user name
    // comes from the address path, with its query dropped.
    EXPECT_EQ(State().m_strUin, "4242");
    EXPECT_EQ(State().m_strUser, "someone");
    EXPECT_EQ(engine->m_nSubType, 2);
    ASSERT_EQ(AlbumCount(), 2); // the album without a name is skipped
    EXPECT_EQ(Album(0).m_strName, "旅行");
    // A topic album's url is its topicid. The upload album has no topicid and takes its type
    // instead, and its count becomes -1 even though num is 3.
    EXPECT_EQ(Album(0).m_strUrl, "T100");
    EXPECT_EQ(Album(0).m_nPicCount, 15);
    // The cover is the album's first image with /240 appended.
    EXPECT_EQ(Album(0).m_strCoverUrl, "http://t1.qpic.cn/mblogpic/abc/240");
    EXPECT_EQ(Album(1).m_strName, "Uploads");
    EXPECT_EQ(Album(1).m_strUrl, "upload");
    EXPECT_EQ(Album(1).m_nPicCount, -1);
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto page = server->RequestsTo("/app/qzphoto/someone");
    ASSERT_EQ(page.size(), 1u);
    // The user page is asked with the query preview in place of the query the input carried
    // (pgv_ref=x).
    EXPECT_EQ(page[0].query, "preview");
    EXPECT_EQ(page[0].Header("Referer"), "http://api.t.qq.com/proxy.html");
    const auto requests = server->RequestsTo(kWeiboApiPath);
    // Exactly two requests are expected: page 1 with albums, then page 2, whose empty info stops
    // the paging.
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest &asked = requests[0];
    EXPECT_FALSE(asked.tls);
    EXPECT_EQ(QueryValue(asked, "op"), "1");
    EXPECT_EQ(QueryValue(asked, "uin"), "4242");
    EXPECT_EQ(QueryValue(asked, "n"), "12");
    EXPECT_EQ(QueryValue(asked, "apiType"), "14");
    EXPECT_NE(asked.query.find("&apiHost=http%3A%2F%2Fapi.t.qq.com&"), std::string::npos);
    // _r is expected to be this exact fixed value. g_tk, by contrast, only has to be present here.
    EXPECT_EQ(QueryValue(asked, "_r"), "1382084292800");
    EXPECT_FALSE(QueryValue(asked, "g_tk").empty());
    EXPECT_EQ(asked.Header("Referer"), "http://api.t.qq.com/proxy.html");
    EXPECT_EQ(QueryValue(requests[0], "page"), "1");
    EXPECT_EQ(QueryValue(requests[1], "page"), "2");
}

// Page 1: a post with two pictures and a tagged text, a post whose own text
// is empty but quotes one; page 2: a post without any text; page 3: none.
std::string WeiboPostPage(const std::string &page)
{
    // Page 1 holds two posts with three pictures, page 2 one post, and any other page none. The
    // realtime values are what the next request's time parameter should carry.
    if (page == "1")
        return R"({"info":[{"id":"1","content":"<a href=\"x\">Hi<\/a> \u4f60\u597d",)"
               R"("realtime":1380000001,"image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/a1"},)"
               R"({"url":"http:\/\/t1.qpic.cn\/mblogpic\/a2"}]},)"
               R"({"id":"2","content":"","realtime":1380000002,"source":{"content":"quoted","from":"x"},)"
               R"("image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/b1"}]}]})";
    if (page == "2")
        return R"({"info":[{"id":"3","content":"","realtime":1380000003,)"
               R"("image":[{"url":"http:\/\/t1.qpic.cn\/mblogpic\/c1"}]}]})";
    return R"({"info":[]})";
}

TEST_F(TencentWeiboTest, ListsThePostPicturesAndCarriesTheLastPostTimeToTheNextPage)
{
    server->Route("api.t.qq.com", kWeiboApiPath, [](const RecordedRequest &request) {
        return Reply::Text(WeiboPostPage(QueryValue(request, "page")));
    });
    engine->m_nSite = 0;
    engine->m_nSubType = 2;
    State() = {QStringLiteral("4242"), QStringLiteral("someone")};
    AddTestAlbum(QStringLiteral("我的相册"), QStringLiteral("T100"));

    ListPhotos(0);

    // Each picture address gets /2000 appended.
    EXPECT_EQ(JobUrls(),
              QStringList({"http://t1.qpic.cn/mblogpic/a1/2000", "http://t1.qpic.cn/mblogpic/a2/2000",
                           "http://t1.qpic.cn/mblogpic/b1/2000", "http://t1.qpic.cn/mblogpic/c1/2000"}));
    // The first post's tags are stripped, leaving "Hi 你好", and its second picture gets a (2)
    // suffix. The post with empty content takes the quoted source's content. The post with no text
    // at all falls back to the album name.
    EXPECT_EQ(JobNames(), QStringList({"Hi 你好.jpg", "Hi 你好(2).jpg", "quoted.jpg", "我的相册.jpg"}));

    const auto requests = server->RequestsTo(kWeiboApiPath);
    ASSERT_EQ(requests.size(), 3u);
    const RecordedRequest &first = requests[0];
    EXPECT_EQ(QueryValue(first, "op"), "2");
    EXPECT_EQ(QueryValue(first, "uin"), "4242");
    EXPECT_EQ(QueryValue(first, "topicid"), "T100");
    EXPECT_EQ(QueryValue(first, "n"), "24");
    EXPECT_EQ(QueryValue(first, "_r"), "1382325110273");
    // With the state set to uin 4242 and user someone, g_tk is expected to be exactly 7260918.
    EXPECT_EQ(QueryValue(first, "g_tk"), "7260918");
    EXPECT_NE(first.query.find("&apiHost=http%3A%2F%2Fapi.t.qq.com&"), std::string::npos);
    // The first page carries no time. Each later page carries the realtime of the previous page's
    // last post: 1380000002 after page 1, and 1380000003 after page 2.
    EXPECT_EQ(first.query.find("&time="), std::string::npos);
    EXPECT_EQ(first.Header("Referer"), "http://api.t.qq.com/proxy.html");
    EXPECT_EQ(QueryValue(requests[1], "page"), "2");
    EXPECT_EQ(QueryValue(requests[1], "time"), "1380000002");
    // From page 2 onward, the user name and an r parameter are expected alongside time.
    EXPECT_EQ(QueryValue(requests[1], "u"), "someone");
    EXPECT_FALSE(QueryValue(requests[1], "r").empty());
    EXPECT_EQ(QueryValue(requests[2], "time"), "1380000003");
}

// A site that answers every page of a list with the same page: the list
// ends at the repeat, with that page's albums or pictures once.
TEST_F(TencentWeiboTest, EveryListEndsWhenTheSiteRepeatsItsPage)
{
    // The user page carries only the guest uin; that is enough for the album case.
    server->Route("t.qq.com", "/app/qzphoto/someone", Reply::Text(R"(MI.App.guest = {"uin":"4242"};)"));
    // Each case names a list, the one page the server returns to every request, how to run the
    // list, how to read what was found, and the expected result.
    const struct {
        const char *list;
        std::string page;
        std::function<void()> run;
        std::function<QStringList()> found;
        QStringList expected;
    } cases[] = {
        {"albums",
         kWeiboAlbums,
         [this] { FetchList(QStringLiteral("http://t.qq.com/someone"), 0, 2); },
         [this] {
             QStringList names;
             for (int i = 0; i < AlbumCount(); ++i)
                 names << Album(i).m_strName;
             return names;
         },
         {"旅行", "Uploads"}},
        {"pictures",
         WeiboPostPage("1"),
         [this] {
             engine->m_nSite = 0;
             engine->m_nSubType = 2;
             ListPhotos(AddTestAlbum(QStringLiteral("我的相册"), QStringLiteral("T100")));
         },
         [this] { return JobUrls(); },
         {"http://t1.qpic.cn/mblogpic/a1/2000", "http://t1.qpic.cn/mblogpic/a2/2000",
          "http://t1.qpic.cn/mblogpic/b1/2000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // Requests are cleared so the count below covers this case alone. The route is replaced so
        // every page gets the identical reply.
        server->ClearRequests();
        server->Route("api.t.qq.com", kWeiboApiPath, Reply::Text(c.page));

        c.run();

        EXPECT_EQ(c.found(), c.expected);
        // The second reply repeats the first, so the list ends there after two requests. The
        // expected results hold each entry only once.
        EXPECT_EQ(server->RequestsTo(kWeiboApiPath).size(), 2u);
    }
}

} // namespace
