// Instagram users against the loopback server that answers for the site's
// real host: the user page as one album, its posts paged by cursor with the
// pauses and the requests as sent, also when typed into the WeChat-business
// site.
#include "Instagram.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fixture {
namespace {

// Site numbers passed as FetchList's site argument; the second is used to show that an Instagram
// address typed under that site still lists the Instagram way.
constexpr int kSiteInstagram = 5;
constexpr int kSiteWeChat = 17;

constexpr char kInstagramHost[] = "www.instagram.com";
constexpr char kGraphqlPath[] = "/graphql/query/";

const QString kSelectAll = QStringLiteral("select all");
// The phase status that the tests expect as the last LABEL_PHASE text whenever listing ends with
// no album.
const QString kNoneFound = QStringLiteral("获取相册列表完成，共0个");

// Puts the profile id in both logging_page_id and profile_id, so the test checks for "4321" in the
// state and in the X-IG-App-ID header.
std::string UserPage(const std::string &profileId)
{
    return R"(<html><script>window._sharedData = {"config":{"viewer":null},)"
           R"("entry_data":{"ProfilePage":[{"logging_page_id":"profilePage_)"
           + profileId + R"(","profile_id":")" + profileId + R"("}]}};</script></html>)";
}

std::string ImageNode(const std::string &id, const std::string &url)
{
    return R"({"node":{"__typename":"GraphImage","id":")" + id + R"(","display_url":")" + url + R"("}})";
}

// Carries a still display_url beside video_url; the test expects the video address and an ".mp4"
// name, so video_url is the one listed.
std::string VideoNode(const std::string &id, const std::string &url)
{
    return R"({"node":{"__typename":"GraphVideo","id":")" + id
           + R"(","display_url":"https://scontent.cdninstagram.com/still.jpg","video_url":")" + url
           + R"("}})";
}

// has_next_page is always true and count is fixed at 99, so the listing can stop only on the
// cursor: an empty end_cursor, a cursor that does not move, or a repeated page.
std::string PostsReply(const std::string &cursor, const std::vector<std::string> &nodes)
{
    std::string list;
    // Joins the nodes with commas and no leading one; three nodes give "n1,n2,n3".
    for (const std::string &node : nodes)
        list += (list.empty() ? "" : ",") + node;
    return R"({"data":{"user":{"edge_owner_to_timeline_media":{"count":99,"page_info":{"has_next_page":true,"end_cursor":")"
           + cursor + R"("},"edges":[)" + list + "]}}},\"status\":\"ok\"}";
}

class InstagramTest : public SiteTest {
protected:
    // Serves the posts pages by their "after" cursor.
    void ServePosts(std::map<std::string, std::string> pages)
    {
        // The map is captured by value, so the handler keeps its pages after ServePosts returns.
        server->Route(kInstagramHost, kGraphqlPath, [pages](const RecordedRequest &request) {
            QString variables = QString::fromStdString(QueryValue(request, "variables"));
            // The first request sends an empty "after", so the page keyed "" answers it.
            const std::string after = ExtractBetween(variables, "\"after\":\"", "\"").toStdString();
            const auto page = pages.find(after);
            // An unknown cursor gets an empty JSON body.
            return Reply::Text(page == pages.end() ? "" : page->second, "application/json");
        });
    }
};

TEST_F(InstagramTest, UserPageBecomesOneAlbumWhosePostsArePagedByCursor)
{
    // These cookies are expected on the user page and on every graphql request.
    host.m_strBrowserCookies = QStringLiteral("sessionid=s1; csrftoken=t2");
    server->Route(kInstagramHost, "/alice", Reply::Text(UserPage("4321")));
    const std::string a = "https://scontent.cdninstagram.com/a.jpg?x=1\\u0026y=2";
    const std::string b = "https://scontent.cdninstagram.com/b.jpg";
    // The page keyed "" hands out cursor QVF1, and the QVF1 page returns an empty cursor, which
    // ends the listing after two requests.
    ServePosts({{"", PostsReply("QVF1", {ImageNode("11", a), ImageNode("12", a),
                                         VideoNode("13", "https://video.cdninstagram.com/v.mp4"),
                                         ImageNode("14", a)})},
                {"QVF1", PostsReply("", {ImageNode("15", b)})}});

    // The query and the trailing slash are dropped from the album address, as ExpectAlbums shows.
    FetchList(QStringLiteral("https://www.instagram.com/alice/?hl=zh-cn"), kSiteInstagram, -1);

    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"alice", "https://www.instagram.com/alice", "", -1}}));
    EXPECT_EQ(engine->m_nSubType, 0);
    const InstagramState &state = SiteContext(*engine).Family<InstagramState>();
    // The root is the address cut before ".com".
    EXPECT_EQ(state.m_strRoot, "https://www.instagram");
    EXPECT_EQ(state.m_strUser, "alice");
    EXPECT_EQ(state.m_strProfileId, "4321");
    EXPECT_TRUE(host.Events().contains(kSelectAll));
    // The user page is fetched exactly once, over TLS, with the browser cookies.
    ASSERT_EQ(server->RequestsTo("/alice").size(), 1u);
    EXPECT_TRUE(server->RequestsTo("/alice")[0].tls);
    EXPECT_EQ(server->RequestsTo("/alice")[0].Header("Cookie"), "sessionid=s1; csrftoken=t2");

    ListPhotos(0);

    // The second node repeats the first address; the fourth comes back to it
    // after a different one and is listed again.
    const QString aPlain = QStringLiteral("https://scontent.cdninstagram.com/a.jpg?x=1&y=2");
    // Trace: node 11 gives a, node 12 repeats a and is dropped, 13 gives the video, 14 gives a
    // again and is kept because the previous address differed, 15 gives b. So only a repeat of the
    // address just before it is skipped.
    EXPECT_EQ(JobUrls(), QStringList({aPlain, "https://video.cdninstagram.com/v.mp4", aPlain,
                                      "https://scontent.cdninstagram.com/b.jpg"}));
    // Names are the node id plus the extension; 12 is missing because its address was skipped.
    EXPECT_EQ(JobNames(), QStringList({"11.jpg", "13.mp4", "14.jpg", "15.jpg"}));
    // No pause after the last page.
    EXPECT_EQ(Pauses(), std::vector<int>{3000});

    const std::vector<RecordedRequest> pages = server->RequestsTo(kGraphqlPath);
    ASSERT_EQ(pages.size(), 2u);
    // The variables go out unescaped, as the site's own pages send them.
    EXPECT_EQ(pages[0].target,
              R"(/graphql/query/?doc_id=17991233890457762&variables={"id":"4321","after":"","first":12})");
    // The second page asks after the cursor from the first; every page asks for 12 posts.
    EXPECT_EQ(QueryValue(pages[1], "variables"), R"({"id":"4321","after":"QVF1","first":12})");
    for (const RecordedRequest &request : pages) {
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kInstagramHost);
        // The header carries the profile id from the user page, not a fixed value.
        EXPECT_EQ(request.Header("X-IG-App-ID"), "4321");
        // The Referer is the album address, with no query and no trailing slash.
        EXPECT_EQ(request.Header("Referer"), "https://www.instagram.com/alice");
        EXPECT_EQ(request.Header("Accept-Language"), "zh-CN,zh;q=0.8");
        EXPECT_EQ(request.Header("User-Agent"),
                  "Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/30.0.1599.101 Safari/537.36");
        EXPECT_EQ(request.Header("Cookie"), "sessionid=s1; csrftoken=t2");
    }
}

TEST_F(InstagramTest, PageWithoutProfileIdStillGivesTheAlbumAndAsksWithAnEmptyId)
{
    server->Route(kInstagramHost, "/bob", Reply::Text("<html><title>bob</title></html>"));
    ServePosts({{"", PostsReply("", {ImageNode("21", "https://scontent.cdninstagram.com/c.jpg")})}});

    // The "#top" fragment does not reach the album name or address.
    FetchList(QStringLiteral("https://www.instagram.com/bob#top"), kSiteInstagram, -1);
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"bob", "https://www.instagram.com/bob", "", -1}}));
    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://scontent.cdninstagram.com/c.jpg"}));
    const std::vector<RecordedRequest> pages = server->RequestsTo(kGraphqlPath);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(QueryValue(pages[0], "variables"), R"({"id":"","after":"","first":12})");
    // With no profile id, the header is still sent, but empty.
    EXPECT_EQ(pages[0].Header("X-IG-App-ID"), "");
    // With no browser cookies set, no Cookie header is sent at all.
    EXPECT_FALSE(pages[0].HasHeader("Cookie"));
    // A single page means no pause.
    EXPECT_TRUE(Pauses().empty());
}

TEST_F(InstagramTest, CursorThatDoesNotMoveEndsTheListing)
{
    // The album is added without a list phase, so the profile id is set directly in the shared
    // state.
    SiteContext(*engine).Family<InstagramState>().m_strProfileId = QStringLiteral("9");
    const int album = AddListedAlbum(kSiteInstagram, 0, "carol", "https://www.instagram.com/carol");
    ServePosts({{"", PostsReply("SAME", {ImageNode("1", "https://scontent.cdninstagram.com/1.jpg")})},
                {"SAME", PostsReply("SAME", {ImageNode("2", "https://scontent.cdninstagram.com/2.jpg")})}});

    ListPhotos(album);

    // Both pages' pictures are listed; the listing stops at the second reply because its cursor
    // equals the one already sent.
    EXPECT_EQ(JobUrls().size(), 2);
    EXPECT_EQ(server->RequestsTo(kGraphqlPath).size(), 2u);
}

// A site that answers every page with the first one, its cursor and all:
// the listing ends at the repeat, with the page's pictures once.
TEST_F(InstagramTest, RepeatedPageEndsThePosts)
{
    SiteContext(*engine).Family<InstagramState>().m_strProfileId = QStringLiteral("9");
    const int album = AddListedAlbum(kSiteInstagram, 0, "carol", "https://www.instagram.com/carol");
    // Every graphql request gets the same reply. Cursor QVF1 is never empty, so only the repeated
    // page ends the listing, and its pictures are not listed twice.
    server->Route(kInstagramHost, kGraphqlPath,
                  Reply::Text(PostsReply("QVF1", {ImageNode("1", "https://scontent.cdninstagram.com/1.jpg"),
                                                  ImageNode("2", "https://scontent.cdninstagram.com/2.jpg")}),
                              "application/json"));

    ListPhotos(album);

    EXPECT_EQ(JobUrls(), QStringList({"https://scontent.cdninstagram.com/1.jpg",
                                      "https://scontent.cdninstagram.com/2.jpg"}));
    EXPECT_EQ(server->RequestsTo(kGraphqlPath).size(), 2u);
}

TEST_F(InstagramTest, InstagramAddressUnderTheWeChatSiteListsAsInstagram)
{
    server->Route(kInstagramHost, "/dora", Reply::Text(UserPage("77")));
    ServePosts({{"", PostsReply("", {ImageNode("31", "https://scontent.cdninstagram.com/d.jpg")})}});

    FetchList(QStringLiteral("https://www.instagram.com/dora/"), kSiteWeChat, -1);
    ASSERT_NO_FATAL_FAILURE(ExpectAlbums({{"dora", "https://www.instagram.com/dora", "", -1}}));
    // The sub-type matches the plain Instagram case.
    EXPECT_EQ(engine->m_nSubType, 0);
    // No shop page was loaded, so no browser was asked for.
    EXPECT_TRUE(host.Messages().isEmpty());

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"https://scontent.cdninstagram.com/d.jpg"}));
    ASSERT_EQ(server->RequestsTo(kGraphqlPath).size(), 1u);
    // The App ID comes from dora's own page, so it is 77.
    EXPECT_EQ(server->RequestsTo(kGraphqlPath)[0].Header("X-IG-App-ID"), "77");
}

TEST_F(InstagramTest, InputWithoutAUserListsNothing)
{
    // The inputs are another host, and the Instagram root with and without a slash; none has a
    // user segment.
    for (const char *input :
         {"https://www.example.com/alice", "https://www.instagram.com/", "https://www.instagram.com"}) {
        SCOPED_TRACE(input);
        // Cleared on each round, so the empty-requests check covers only this input.
        server->ClearRequests();
        FetchList(QString::fromLatin1(input), kSiteInstagram, -1);
        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_TRUE(server->Requests().empty());
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), kNoneFound);
    }
}

TEST_F(InstagramTest, FailedUserPageGivesNoAlbum)
{
    // A status of 500 with an empty body gives the same status text as an address with no user.
    Reply failed = Reply::Text("");
    failed.status = 500;
    server->Route(kInstagramHost, "/erin", failed);

    FetchList(QStringLiteral("https://www.instagram.com/erin"), kSiteInstagram, -1);

    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), kNoneFound);
}

} // namespace
} // namespace fixture
