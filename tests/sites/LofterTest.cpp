// Lofter blogs against the fixture server: the inputs the list fetch
// accepts, the requests sent, the posts and pictures read from the replies,
// and what happens when a reply fails or names nothing.
#include "Lofter.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

// Drives the Lofter list fetch and picture listing through the test server, then checks what they
// send and what they build. ServeArchive routes two replies on the blog host. The first is an
// archive page: its title gives the save folder and its control link gives the blog id. The second
// is the archive call's reply, made from Post lines. List tests call FetchList, then read the
// albums, the engine's fields and the recorded requests. Picture tests add an album by hand and
// call ListPhotos. The two parameterised suites run bad inputs and post pages through one test
// body each.
constexpr char kBlogHost[] = "someone.lofter.com";
// The archive call posts to this path on the blog host. The tests check that it is never asked
// when the input or the archive page is rejected.
constexpr char kArchivePath[] = "/dwr/call/plaincall/ArchiveBean.getArchivePostByTime.dwr";

const QString kNoAddress =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// Gives a 500 reply with an empty body. The tests expect the engine to report it in a host message
// that NamesServerError accepts.
Reply Failed()
{
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

// A post of the archive service's reply; empty fields are left out.
std::string Post(int n, const std::string &title, const std::string &permalink,
                 const std::string &notice = std::string())
{
    // Each post's fields hang off its own variable (s0, s1 and so on), all with blog id 12345 and
    // id 900 plus n. For example, Post(3, "no link", "") gives
    // s3.blogId=12345;s3.id=903;s3.title="no link"; followed by a newline.
    const std::string s = "s" + std::to_string(n);
    std::string post = s + ".blogId=12345;" + s + ".id=" + std::to_string(900 + n) + ";";
    if (!title.empty())
        post += s + ".title=\"" + title + "\";";
    if (!permalink.empty())
        post += s + ".permalink=\"" + permalink + "\";";
    if (!notice.empty())
        post += s + ".noticeLinkTitle=\"" + notice + "\";";
    return post + "\n";
}

// Adds album helpers and the archive routes to SiteTest, whose server, engine and host every test
// here uses.
class LofterTest : public fixture::SiteTest {
protected:
    // Adds an album without a list fetch and returns its index, which is the last one, so picture
    // tests can list that album directly.
    int AddTestAlbum(const QString &name, const QString &url)
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    void ServeArchive(const std::string &posts)
    {
        // The title's text after the dash, with the colon dropped, becomes the save folder. The
        // blogId in the control link's query is what the archive call must send.
        server->Route(kBlogHost, "/view",
                      Reply::Text("<html><head><title>归档 - 小明:的 博客</title></head><body>"
                                  "<a href=\"http://www.lofter.com/control?blogId=12345\">x</a>"
                                  "</body></html>"));
        // The reply declares s0 and hands [s0] to the callback, with the post lines in between, so
        // an empty string gives a reply with no posts.
        server->Route(kBlogHost, kArchivePath,
                      Reply::Text("//#DWR-INSERT\n//#DWR-REPLY\nvar s0={};" + posts
                                  + "dwr.engine._remoteHandleCallback('1','0',[s0]);\n"));
    }
};

TEST_F(LofterTest, ArchiveListsTheNewestFiftyPostsAsAlbums)
{
    // Post 1 has no title and is named by its notice title; post 2 has neither and is named by its
    // permalink. Post 3 has no permalink and is left out, so posts 0 to 50 give exactly fifty
    // albums.
    std::string posts = Post(0, "\\u6D77\\u8FB9", "1d2e_a0") + Post(1, "", "1d2e_a1", "\\u65E5\\u51FA")
                        + Post(2, "", "1d2e_a2") + Post(3, "no link", "");
    for (int n = 4; n < 51; ++n)
        posts += Post(n, "post " + std::to_string(n), "1d2e_a" + std::to_string(n));
    ServeArchive(posts);
    // Read before the fetch so the time sent in the call can be bounded on both sides.
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    // Spaces around the input, and a post path with a query, are accepted; the fetch still asks
    // the blog's /view page just once.
    FetchList(QStringLiteral("  http://someone.lofter.com/post/1d2e_a7?x=1 "), 19, -1);

    ASSERT_EQ(AlbumCount(), 50);
    EXPECT_EQ(AlbumNames().mid(0, 4), QStringList({"海边", "日出", "1d2e_a2", "post 4"}));
    EXPECT_EQ(Album(49).m_strName, "post 50");
    // An album's address is the blog host's /post/ path plus the permalink. The picture count
    // stays -1 and no cover is set, since the archive gives neither.
    EXPECT_EQ(Album(0).m_strUrl, "http://someone.lofter.com/post/1d2e_a0");
    EXPECT_EQ(Album(0).m_nPicCount, -1);
    EXPECT_TRUE(Album(0).m_strCoverUrl.isEmpty());
    EXPECT_EQ(engine->m_strSaveSubDir, "小明的 博客\\");
    // The blog id read from the control link is kept in the site's Lofter state.
    EXPECT_EQ(SiteContext(*engine).Family<LofterState>().m_strBlogId, "12345");
    EXPECT_TRUE(host.Messages().isEmpty());

    const auto archive = server->RequestsTo("/view");
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(archive[0].Header("Accept-Encoding"), "gzip, deflate");
    const auto calls = server->RequestsTo(kArchivePath);
    ASSERT_EQ(calls.size(), 1u);
    const RecordedRequest &call = calls[0];
    EXPECT_EQ(call.host, kBlogHost);
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(call.Header("Referer"), "http://www.lofter.com");
    EXPECT_EQ(call.Header("Content-Type"), "text/plain");
    // The body holds one key=value pair per CRLF-separated line, twelve in all.
    const QStringList lines = QString::fromStdString(call.body).split("\r\n");
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 8), QStringList({"callCount=1", "scriptSessionId=${scriptSessionId}187",
                                            "httpSessionId=", "c0-scriptName=ArchiveBean",
                                            "c0-methodName=getArchivePostByTime", "c0-id=0",
                                            "c0-param0=boolean:false", "c0-param1=number:12345"}));
    EXPECT_EQ(lines.mid(9), QStringList({"c0-param3=number:50", "c0-param4=boolean:false", "batchId=1"}));
    // Posts older than now, in milliseconds.
    ASSERT_TRUE(lines[8].startsWith("c0-param2=number:") && lines[8].endsWith("000"));
    // 17 is the length of "c0-param2=number:". The value is whole seconds times 1000, so dividing
    // by 1000 must land between the clock readings taken before and after the fetch.
    const qint64 now = lines[8].mid(17).toLongLong() / 1000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentSecsSinceEpoch());
}

TEST_F(LofterTest, AnArchiveWithoutTheBlogIdSaysSoAndAsksNothingMore)
{
    // The archive page has no control link, so no blog id can be read from it.
    server->Route(kBlogHost, "/view", Reply::Text("<title>归档 - 小明</title><body></body>"));

    FetchList(QStringLiteral("http://someone.lofter.com"), 19, -1);

    EXPECT_EQ(host.Messages(),
              QStringList{QStringLiteral("没有找到该LOFTER博客的编号，请确认网址无误后重新获取")});
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(server->RequestsTo("/view").size(), 1u); // "/" was appended to the input
    EXPECT_TRUE(server->RequestsTo(kArchivePath).empty());
}

TEST_F(LofterTest, AFailedArchiveCallAndAStopEndTheList)
{
    ServeArchive("");
    // Routed after ServeArchive, so the archive call fails while the /view page still answers.
    server->Route(kBlogHost, kArchivePath, Failed());
    FetchList(QStringLiteral("http://someone.lofter.com/"), 19, -1);
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_TRUE(NamesServerError(host.Messages()));

    ServeArchive(Post(0, "a", "p0") + Post(1, "b", "p1"));
    // A stop set before listing lets the first post through and ends the list after it, so two
    // posts give one album.
    engine->m_nListState = LIST_STOP;
    // ListLofterPosts is given the site context that wraps the engine.
    SiteContext site(*engine);
    ListLofterPosts(site, QStringLiteral("http://someone.lofter.com/"));
    EXPECT_EQ(AlbumNames(), QStringList{"a"});
}

// ---- bad input ----------------------------------------------------------

struct BadInputCase {
    const char *input;
    QString message;
};

// Lets gtest print a case by its input in failure output.
void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.input;
}

class LofterBadInputTest : public LofterTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(LofterBadInputTest, ShowsTheMessageAndListsNothing)
{
    const BadInputCase &c = GetParam();
    // A page of another site: no Lofter archive.
    server->Route("www.example.com", "/view", Reply::Text("<title>Example</title>"));

    FetchList(QString::fromUtf8(c.input), 19, -1);

    EXPECT_EQ(host.Messages(), QStringList{c.message});
    EXPECT_EQ(AlbumCount(), 0);
    // Even a rejected input ends with the phase label reporting a finished list of zero albums.
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    EXPECT_TRUE(server->RequestsTo(kArchivePath).empty());
}

// An address without a scheme is rejected before any request is made. An address that is not on a
// blog host gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Lofter, LofterBadInputTest,
    ::testing::Values(
        BadInputCase{"someone.lofter.com", kNoAddress},
        BadInputCase{
            "http://www.example.com/post/1",
            QStringLiteral("输入的网址不是LOFTER博客的网址，请输入博客首页或文章的网址后重新获取")}));

// A post page and the picture addresses expected from it, with a name for test output.
struct LofterPostCase {
    const char *name;
    std::string page;
    QStringList urls;
};

void PrintTo(const LofterPostCase &c, std::ostream *os)
{
    *os << c.name;
}

class LofterPostTest : public LofterTest, public ::testing::WithParamInterface<LofterPostCase> {};

TEST_P(LofterPostTest, OnePicturePerPostFromThePostsOwnBody)
{
    const LofterPostCase &c = GetParam();
    server->Route(kBlogHost, "/post/p1", Reply::Text(c.page));
    const int post = AddTestAlbum("海边", "http://someone.lofter.com/post/p1");
    // AddTestAlbum skips the list fetch, so the site number and subtype are set by hand before
    // ListPhotos.
    engine->m_nSite = 19;
    engine->m_nSubType = -1;

    ListPhotos(post);

    EXPECT_EQ(JobUrls(), c.urls);
    if (!c.urls.isEmpty()) {
        // The one picture takes the numbered name "图片1.jpg", not the album's name.
        EXPECT_EQ(JobNames(), QStringList{"图片1.jpg"});
    }
    // at(0) also makes the test fail if the post page was never asked.
    EXPECT_EQ(server->RequestsTo("/post/p1").at(0).Header("Accept-Encoding"), "gzip, deflate");
}

// The avatar in the page header must never be taken as a post picture.
const std::string kHeader = R"(<html><img src="http://imglf.nosdn.127.net/avatar.jpg"/>)";
// Pictures after the nctitle block belong to other posts and must never be taken.
const std::string kOtherPosts =
    R"(<div class="nctitle">Others</div><img bigimgsrc="http://imglf.nosdn.127.net/other.jpg"/>)";

// In the thumbnail case, the first bigimgsrc (the small thumbnail) is passed over, the second is
// taken with its query cut, and the third is not taken. In the text post, the img whose src ends
// in a slash is skipped and the next one is taken without ?imageView.
INSTANTIATE_TEST_SUITE_P(
    Lofter, LofterPostTest,
    ::testing::Values(
        LofterPostCase{
            "thumbnail first",
            kHeader
                + R"(<div class="m-detail m-detail-photo">)"
                  R"(<a bigimgsrc="http://imglf1.nosdn.127.net/t.jpg?imageView&thumbnail=90x0x90.jpg">)"
                  R"(<a bigimgsrc="http://imglf2.nosdn.127.net/big.jpg?imageView&thumbnail=1680x0">)"
                  R"(<a bigimgsrc="http://imglf3.nosdn.127.net/third.jpg">)"
                + kOtherPosts,
            {"http://imglf2.nosdn.127.net/big.jpg"}},
        LofterPostCase{
            "text post",
            kHeader
                + R"(<div class="content"><p>hi</p><img class="x" src="http://imglf.nosdn.127.net/dir/">)"
                  R"(<img src="http://imglf.nosdn.127.net/text.jpg?imageView">)"
                + kOtherPosts,
            {"http://imglf.nosdn.127.net/text.jpg"}},
        LofterPostCase{"pictures of other posts only",
                       kHeader + R"(<div class="content"><p>no pictures</p></div>)" + kOtherPosts,
                       {}},
        LofterPostCase{"empty reply", "", {}}));

// Each post page names one picture on the picture host. Each picture reply is two fixed bytes
// followed by its own path, so the saved files can be told apart.
TEST_F(LofterTest, DownloadsEachPostsPictureIntoTheBlogsFolder)
{
    ServeArchive(Post(0, "\\u6D77\\u8FB9", "p0") + Post(1, "", "p1", "\\u65E5\\u51FA"));
    const std::string pictures = "imglf.nosdn.127.net";
    for (const char *id : {"p0", "p1"})
        server->Route(kBlogHost, std::string("/post/") + id,
                      Reply::Text(R"(<div class="m-detail m-detail-photo"><a bigimgsrc="http://)" + pictures
                                  + "/" + id + R"(.jpg?imageView">)"));
    for (const char *path : {"/p0.jpg", "/p1.jpg"})
        server->Route(pictures, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(QStringLiteral("http://someone.lofter.com/"), 19, -1);
    ASSERT_EQ(AlbumCount(), 2);
    // Checks both albums in the host so that StartDownload takes them.
    host.m_checked = {0, 1};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // The backslash that ends the save folder becomes a directory level under the save root, and
    // each album gets its own folder named after it.
    const QString root = saveDir.Path() + QStringLiteral("/小明的 博客/");
    EXPECT_EQ(ReadFileBytes(root + QStringLiteral("海边/图片1.jpg")), "\xFF\xD8/p0.jpg");
    EXPECT_EQ(ReadFileBytes(root + QStringLiteral("日出/图片1.jpg")), "\xFF\xD8/p1.jpg");
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
