// POCO works against the fixture server: the inputs the list fetch accepts,
// the signed works-list requests (the server checks each signature itself),
// paging and its pauses, failed and empty replies, and the pictures of a
// work page.
#include "Poco.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

// Hosts and paths the fixture server routes on; requests are matched and counted by these, so they
// must equal what the engine asks for.
constexpr char kApiHost[] = "web-api.poco.cn";
constexpr char kWorksPath[] = "/v1_1/space/get_user_works_list";
constexpr char kSiteHost[] = "www.poco.cn";
constexpr char kWorkPath[] = "/works/detail";
constexpr char kPictureHost[] = "img.pocoimg.cn";
// The site number passed to FetchList in every list fetch of this file.
constexpr int kSite = 6;

// The exact messages the host must show for a blank input and for an input that is not an address;
// PocoBadInputTest compares them word for word.
const QString kEmptyInput = QStringLiteral("请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册");
const QString kNoAddress =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");
// A user-center address as the list fetch takes it; its user_id, 123456, matches the user of every
// works reply and every Referer checked here.
const QString kUserInput = QStringLiteral("https://www.poco.cn/user/user_center?user_id=123456");

// One work of the list as the interface writes it; avatar as given.
std::string Work(int id, const std::string &title, int pictures,
                 const std::string &avatar = R"(\/\/avatar.pocoimg.cn\/123456.jpg)")
{
    const std::string n = std::to_string(id);
    // The JSON is built by hand so the title and avatar stay exactly as passed, escapes included:
    // Work(5001, "One", 1) links to works_id=5001 and counts 1 picture, and the default avatar
    // keeps its escaped slashes for the engine to undo.
    return R"({"works_id":)" + n + R"(,"title":")" + title
           + R"(","cover_image_info":{"width":800},"works_url":"https:\/\/www.poco.cn\/works\/detail?works_id=)"
           + n + R"(","works_photo_count":)" + std::to_string(pictures)
           + R"(,"user":{"user_id":123456,"user_avatar":")" + avatar + R"("}})";
}

// A works-list reply; hasMore is written as the site writes it (or left out).
std::string WorksReply(const std::vector<std::string> &works, const std::string &hasMore)
{
    std::string list;
    for (const std::string &work : works)
        list += (list.empty() ? "" : ",") + work;
    // hasMore goes right after the list's closing bracket inside data: kMore gives
    // ],"has_more":true}, and an empty string leaves the key out.
    return R"({"code":0,"message":"success","data":{"list":[)" + list + "]" + hasMore + "}}";
}

// Three spellings of the paging flag: kMoreWithBlank checks that a blank after the colon is still
// read as true, and kLast ends the listing.
const std::string kMore = R"(,"has_more":true)";
const std::string kMoreWithBlank = R"(,"has_more": true)";
const std::string kLast = R"(,"has_more":false)";

// What the interface checks: the signature of the parameters it was sent,
// worked out here from their values.
std::string ExpectedSignature(const std::string &userId, const std::string &start, const std::string &prefix,
                              const std::string &suffix)
{
    // Rebuilds the param object's text in the key order the request sends it, wrapped in the key:
    // for user 123456, start 0 and the built-in key this is
    // vkre_{"user_id":null,"visited_user_id":123456,"year":0,"length":18,"start":0}_zqt.
    const std::string source = prefix + R"({"user_id":null,"visited_user_id":)" + userId
                               + R"(,"year":0,"length":18,"start":)" + start + "}" + suffix;
    const QByteArray md5 =
        QCryptographicHash::hash(QByteArray::fromStdString(source), QCryptographicHash::Md5).toHex();
    // Keeps 19 of the 32 hex digits of the MD5, those at offsets 5 to 23; a request signed any
    // other way fails the comparison in ServeWorks.
    return md5.mid(5, 19).toStdString();
}

// The "req" JSON of a recorded works-list request.
QJsonObject RequestObject(const RecordedRequest &request)
{
    // The body is a URL-encoded form; FullyDecoded turns the percent escapes of the req value back
    // into JSON text before it is parsed.
    const QUrlQuery form(QString::fromStdString(request.body));
    const QString json = form.queryItemValue(QStringLiteral("req"), QUrl::FullyDecoded);
    // A value that is not JSON gives an empty object, so every later lookup finds nothing.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

std::string Param(const RecordedRequest &request, const char *name)
{
    // Reads one member of the param object as text to compare: JSON null as "null", a number as
    // its decimal digits, so a start of 36 gives "36"; a missing member is neither null nor a
    // number and comes out as "0".
    const QJsonValue value = RequestObject(request)[QStringLiteral("param")][QLatin1String(name)];
    return value.isNull() ? "null" : QString::number(value.toInteger()).toStdString();
}

Reply Failed()
{
    // A 500 reply with an empty body, used both for a failed works page and for a failed work
    // page.
    Reply reply = Reply::Text("");
    reply.status = 500;
    reply.reason = "Internal Server Error";
    return reply;
}

class PocoTest : public fixture::SiteTest {
protected:
    // Serves pages by start offset (page k at 18 * k); a request whose
    // signature does not match the one worked out here gets the interface's
    // refusal and no works.
    void ServeWorks(std::vector<Reply> pages, std::string prefix = "vkre_", std::string suffix = "_zqt")
    {
        // The handler captures pages, prefix and suffix by copy, so it keeps working after
        // ServeWorks returns; it runs once for each works-list request.
        server->Route(kApiHost, kWorksPath, [=](const RecordedRequest &request) {
            const QJsonObject sent = RequestObject(request);
            const std::string signature = sent[QStringLiteral("sign_code")].toString().toStdString();
            const std::string start = Param(request, "start");
            // The signature is checked against the ids the request itself carries, so a wrong key,
            // a wrong param text or a wrong cut of the digest all end in the refusal below.
            if (signature != ExpectedSignature(Param(request, "visited_user_id"), start, prefix, suffix))
                return Reply::Text(R"({"code":10002,"message":"sign error","data":[]})");
            // Pages are 18 works long, so start 0 is page 0 and start 54 is page 3.
            const size_t page = std::stoul(start) / 18;
            // Past the last given page the server answers with no works and has_more false, which
            // ends any listing that runs on.
            return page < pages.size() ? pages[page] : Reply::Text(WorksReply({}, kLast));
        });
    }

    std::vector<std::string> AskedStarts() const
    {
        // Collects the start of each works-list request in the order sent, so tests can check
        // paging without reading the bodies.
        std::vector<std::string> starts;
        for (const RecordedRequest &request : server->RequestsTo(kWorksPath))
            starts.push_back(Param(request, "start"));
        return starts;
    }

    // The user the list fetch kept for the photo listing.
    QString User() { return SiteContext(*engine).Family<PocoState>().m_strUserId; }

    QStringList AlbumNames() const
    {
        // Names of the listed albums in list order, as the engine stored them.
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }
};

// ---- the works list ------------------------------------------------------

TEST_F(PocoTest, ListsEveryPageOfWorksWithSignedRequests)
{
    // Four pages: an escaped title, a has_more with a blank, a full https avatar, and a last page
    // with no has_more at all, which ends the listing after start 54.
    ServeWorks(
        {Reply::Text(WorksReply({Work(5001, R"(\u6d77\u8fb9)", 12), Work(5002, "Sunset", 3)}, kMore)),
         Reply::Text(WorksReply({Work(5003, "Three", 1)}, kMoreWithBlank)),
         Reply::Text(WorksReply({Work(5004, "Four", 4, "https:\\/\\/avatar.pocoimg.cn\\/x.jpg")}, kMore)),
         Reply::Text(WorksReply({Work(5005, "Five", 5)}, ""))});

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"海边", "Sunset", "Three", "Four", "Five"}));
    EXPECT_EQ(AskedStarts(), (std::vector<std::string>{"0", "18", "36", "54"}));
    // Three pauses for four pages, pinned in the order they were taken.
    EXPECT_EQ(Pauses(), (std::vector<int>{2000, 3000, 1000}));
    EXPECT_EQ(User(), "123456");
    // No sub-type is set for this site; it stays -1.
    EXPECT_EQ(engine->m_nSubType, -1);
    EXPECT_TRUE(host.Messages().isEmpty());

    const AlbumEntry &first = Album(0);
    EXPECT_EQ(first.m_strUrl, "https://www.poco.cn/works/detail?works_id=5001");
    EXPECT_EQ(first.m_nPicCount, 12);
    // The cover comes from the user's avatar, and its protocol-relative address gains http:; album
    // 3 shows that a full https address is kept as it is.
    EXPECT_EQ(first.m_strCoverUrl, "http://avatar.pocoimg.cn/123456.jpg");
    EXPECT_EQ(first.m_nKind, 0);
    EXPECT_TRUE(first.m_strCreateTime.isEmpty());
    EXPECT_TRUE(first.m_strExtra.isEmpty());
    EXPECT_EQ(Album(3).m_strCoverUrl, "https://avatar.pocoimg.cn/x.jpg");
    EXPECT_EQ(Album(4).m_nPicCount, 5);

    // Every works request must carry these headers; the Referer is the user center over http even
    // though the input used https.
    for (const RecordedRequest &request : server->RequestsTo(kWorksPath)) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.host, kApiHost);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
        EXPECT_EQ(request.Header("Referer"), "http://www.poco.cn/user/user_center?user_id=123456");
    }
}

TEST_F(PocoTest, SendsTheFormTheInterfaceExpects)
{
    ServeWorks({Reply::Text(WorksReply({Work(5001, "One", 1)}, kLast))});

    FetchList(kUserInput, kSite, -1);

    const auto requests = server->RequestsTo(kWorksPath);
    ASSERT_EQ(requests.size(), 1u);
    // The whole body is compared byte for byte, because the signature covers the param text and so
    // the key order of req matters; only sign_code is worked out, the rest is fixed.
    const std::string expected =
        "req=%7B%22version%22%3A%221.1.0%22%2C%22app_name%22%3A%22poco_photography_web%22%2C"
        "%22os_type%22%3A%22weixin%22%2C%22is_enc%22%3A0%2C%22env%22%3A%22prod%22%2C"
        "%22ctime%22%3A1518794347184%2C%22param%22%3A%7B%22user_id%22%3Anull%2C"
        "%22visited_user_id%22%3A123456%2C%22year%22%3A0%2C%22length%22%3A18%2C"
        "%22start%22%3A0%7D%2C%22sign_code%22%3A%22"
        + ExpectedSignature("123456", "0", "vkre_", "_zqt") + "%22%7D&host_port=http%3A%2F%2Fwww.poco.cn";
    EXPECT_EQ(requests[0].body, expected);
    EXPECT_EQ(AlbumCount(), 1);
    // One page that claims no more gives no pause at all.
    EXPECT_TRUE(Pauses().empty());
}

TEST_F(PocoTest, SignsWithTheKeyOfTheSwitchesFile)
{
    // The two keys under [POCO] replace the prefix and suffix; the server here signs with abcde
    // and _wxy, so a request signed with the built-in key would be refused and list nothing.
    WriteIni(QStringLiteral("[POCO]\r\n签名前缀=abcde\r\n签名后缀=_wxy\r\n"));
    ServeWorks({Reply::Text(WorksReply({Work(5001, "One", 1)}, kMore)),
                Reply::Text(WorksReply({Work(5002, "Two", 2)}, kLast))},
               "abcde", "_wxy");

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"One", "Two"}));
    EXPECT_EQ(AskedStarts(), (std::vector<std::string>{"0", "18"}));
}

TEST_F(PocoTest, EmptySwitchesKeepTheBuiltInKey)
{
    // An empty prefix value must not replace the built-in one: the server checks with vkre_ and
    // _zqt, and the one listed album shows the request passed.
    WriteIni(QStringLiteral("[POCO]\r\n签名前缀=\r\n"));
    ServeWorks({Reply::Text(WorksReply({Work(5001, "One", 1)}, kLast))});

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumCount(), 1);
}

TEST_F(PocoTest, GzipRepliesAreInflated)
{
    Reply page = Reply::Text(WorksReply({Work(5001, "Packed", 1)}, kLast));
    // With gzip set on the reply, the listed name shows that the body was still read.
    page.gzip = true;
    ServeWorks({page});

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"Packed"}));
}

TEST_F(PocoTest, AStopEndsTheListingAfterTheWorkInHand)
{
    const Reply page = Reply::Text(WorksReply({Work(5001, "One", 1), Work(5002, "Two", 1)}, kMore));
    // The stop is asked for while the first request is being answered; page and the test are
    // captured by reference and outlive the fetch.
    server->Route(kApiHost, kWorksPath, [&](const RecordedRequest &) {
        engine->StopListFetch();
        return page;
    });

    FetchList(kUserInput, kSite, -1);

    // The first work of the reply in hand is still listed and the second is not, and neither a
    // second request nor a pause follows.
    EXPECT_EQ(AlbumNames(), QStringList({"One"}));
    EXPECT_EQ(server->RequestsTo(kWorksPath).size(), 1u);
    EXPECT_TRUE(Pauses().empty());
}

// The interface ignores the start and answers every page with the first:
// its works are listed once, and it is asked for twice. Pages past the tenth
// claim no more, so a list that missed the repeat still ends.
TEST_F(PocoTest, APageRepeatedForEverEndsTheListing)
{
    const Reply page = Reply::Text(WorksReply({Work(5001, "One", 1), Work(5002, "Two", 1)}, kMore));
    // Ten copies of a page that claims more; any start past 162 would fall through to the closing
    // reply of ServeWorks.
    ServeWorks(std::vector<Reply>(10, page));

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"One", "Two"}));
    EXPECT_EQ(AskedStarts(), (std::vector<std::string>{"0", "18"}));
    EXPECT_TRUE(host.Messages().isEmpty());
}

// One way page 2 can go wrong, with a name for the test output.
struct SecondPageCase {
    const char *name;
    Reply reply;
    // The paging pause after page 1; a failed fetch adds its own retry wait.
    std::vector<int> pauses;
};

// Lets gtest print the case by its name in failure output.
void PrintTo(const SecondPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class PocoSecondPageTest : public PocoTest, public ::testing::WithParamInterface<SecondPageCase> {};

// Whatever goes wrong on page 2, the works of page 1 stay, nothing more is
// asked and the user is not bothered.
TEST_P(PocoSecondPageTest, EndsTheListingQuietly)
{
    // Page 1 claims more, so page 2 at start 18 is always asked for and gets the case's reply.
    ServeWorks(
        {Reply::Text(WorksReply({Work(5001, "One", 1), Work(5002, "Two", 1)}, kMore)), GetParam().reply});

    FetchList(kUserInput, kSite, -1);

    EXPECT_EQ(AlbumNames(), QStringList({"One", "Two"}));
    EXPECT_EQ(AskedStarts(), (std::vector<std::string>{"0", "18"}));
    EXPECT_EQ(Pauses(), GetParam().pauses);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// A server error or an empty body adds a 1000 ms wait to the 2000 ms paging pause; a refusal and
// an empty page that claims more add none.
INSTANTIATE_TEST_SUITE_P(
    Poco, PocoSecondPageTest,
    ::testing::Values(
        SecondPageCase{"server error", Failed(), {2000, 1000}},
        SecondPageCase{"empty reply", Reply::Text(""), {2000, 1000}},
        SecondPageCase{"refusal", Reply::Text(R"({"code":10002,"message":"sign error","data":[]})"), {2000}},
        // would otherwise be asked for page after page
        SecondPageCase{"no works but more claimed", Reply::Text(WorksReply({}, kMore)), {2000}}));

// ---- the input -----------------------------------------------------------

struct InputCase {
    // What is typed into the list fetch, with the user id, as text, that it must yield.
    QString input;
    std::string userId;
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.input.toStdString();
}

class PocoInputTest : public PocoTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PocoInputTest, AsksForTheUsersWorks)
{
    ServeWorks({Reply::Text(WorksReply({Work(5001, "One", 1)}, kLast))});

    FetchList(GetParam().input, kSite, -1);

    const auto requests = server->RequestsTo(kWorksPath);
    ASSERT_EQ(requests.size(), 1u);
    // The id is checked twice: in the signed request and in the state kept for listing photos.
    EXPECT_EQ(Param(requests[0], "visited_user_id"), GetParam().userId);
    EXPECT_EQ(User().toStdString(), GetParam().userId);
    EXPECT_EQ(AlbumCount(), 1);
}

// Ids come from a user_id query value, with later parameters and the fragment ignored, or from an
// id segment of the path on either host; blanks around the input are dropped, and of 5* only the
// digits are kept.
INSTANTIATE_TEST_SUITE_P(
    Poco, PocoInputTest,
    ::testing::Values(InputCase{"https://www.poco.cn/user/user_center?user_id=123456", "123456"},
                      InputCase{"http://www.poco.cn/user/user_center?user_id=77&tab=works#top", "77"},
                      InputCase{"https://www.poco.cn/user/id998877/works", "998877"},
                      InputCase{"http://my.poco.cn/user/id4242.html", "4242"},
                      InputCase{"  https://www.poco.cn/user/user_center?user_id=5*  ", "5"}));

// An input the list fetch must turn down, and the exact messages it must show, which are none for
// an address without a usable id.
struct BadInputCase {
    QString input;
    QStringList messages;
};

void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << '"' << c.input.toStdString() << '"';
}

class PocoBadInputTest : public PocoTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(PocoBadInputTest, AsksNothingAndListsNothing)
{
    ServeWorks({Reply::Text(WorksReply({Work(5001, "One", 1)}, kLast))});

    FetchList(GetParam().input, kSite, -1);

    // Nothing at all reaches the server, not even a works request.
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(AlbumCount(), 0);
    EXPECT_EQ(host.Messages(), GetParam().messages);
    // The list state is back at LIST_IDLE after the input is turned down.
    EXPECT_EQ(engine->m_nListState.load(), LIST_IDLE);
}

// A blank input and a bare number each get one message; 12%2C3 decodes to a value with a comma in
// it.
INSTANTIATE_TEST_SUITE_P(
    Poco, PocoBadInputTest,
    ::testing::Values(BadInputCase{"   ", {kEmptyInput}}, BadInputCase{"123456", {kNoAddress}},
                      // no user id in the address: nothing that could be sent as one
                      BadInputCase{"https://www.poco.cn/", {}},
                      BadInputCase{"https://www.poco.cn/user/user_center?user_id=12%2C3", {}}));

// ---- the pictures of a work ----------------------------------------------

std::string WorkPage(const std::string &block)
{
    // Wraps the block in div class="works" between two decoy pictures, one in a script in the head
    // and the avatar link after the div, so any picture taken from outside the block shows up in
    // the results.
    return R"(<html><head><script>{% autoescape false %}var a = '<img data-src="http://img.pocoimg.cn/head.jpg">';)"
           R"(</script>{% endautoescape %}</head><body><div class="works">)"
           + block
           + R"(</div><a href="/user/user_center?user_id=123456"><img data-src="http://img.pocoimg.cn/avatar.jpg"></a>)"
             R"(</body></html>)";
}

class PocoPhotoTest : public PocoTest {
protected:
    // One listed work, "海边", with the given page.
    void ListOneWork(Reply page)
    {
        ServeWorks({Reply::Text(WorksReply({Work(5001, R"(\u6d77\u8fb9)", 3)}, kLast))});
        server->Route(kSiteHost, kWorkPath, std::move(page));
        FetchList(kUserInput, kSite, -1);
        // The ASSERT only ends this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(AlbumCount(), 1);
        // Requests are cleared so the tests count only what the photo listing sends.
        server->ClearRequests();
    }
};

TEST_F(PocoPhotoTest, ListsThePicturesOfTheBlockUnderTheWorksName)
{
    // Three usable pictures: one with another attribute after it, one with blanks inside the
    // quotes that must be trimmed, and an empty data-src between them that is skipped.
    Reply page = Reply::Text(WorkPage(R"(<img data-src="http://img.pocoimg.cn/w/1.jpg" alt="">)"
                                      R"(<img data-src=" http://img.pocoimg.cn/w/2.jpg ">)"
                                      R"(<img data-src=""><img data-src="http://img.pocoimg.cn/w/3.jpg">)"));
    page.gzip = true;
    ASSERT_NO_FATAL_FAILURE(ListOneWork(page));

    ListPhotos(0);

    EXPECT_EQ(JobUrls(), QStringList({"http://img.pocoimg.cn/w/1.jpg", "http://img.pocoimg.cn/w/2.jpg",
                                      "http://img.pocoimg.cn/w/3.jpg"}));
    // Files are named after the work: the first plain, later ones numbered from (2).
    EXPECT_EQ(JobNames(), QStringList({"海边.jpg", "海边(2).jpg", "海边(3).jpg"}));
    const auto requests = server->RequestsTo(kWorkPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
    EXPECT_EQ(requests[0].method, "GET");
    // The work page is asked for with the works_id of the listed work's address.
    EXPECT_EQ(requests[0].query, "works_id=5001");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(requests[0].Header("Referer"), "http://www.poco.cn/user/user_center?user_id=123456");
}

TEST_F(PocoPhotoTest, AStopEndsTheListingAfterThePicture)
{
    ASSERT_NO_FATAL_FAILURE(
        ListOneWork(Reply::Text(WorkPage(R"(<img data-src="http://img.pocoimg.cn/w/1.jpg">)"
                                         R"(<img data-src="http://img.pocoimg.cn/w/2.jpg">)"))));
    // The stop is set before listing, yet the first picture still becomes a job and the second
    // does not.
    engine->m_nDownState = DOWN_STOP;

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 1);
}

struct NoPictureCase {
    const char *name;
    Reply page;
};

void PrintTo(const NoPictureCase &c, std::ostream *os)
{
    *os << c.name;
}

class PocoNoPictureTest : public PocoPhotoTest, public ::testing::WithParamInterface<NoPictureCase> {};

TEST_P(PocoNoPictureTest, ListsNothing)
{
    ASSERT_NO_FATAL_FAILURE(ListOneWork(GetParam().page));

    ListPhotos(0);

    EXPECT_EQ(engine->m_job.Count(), 0);
    // The work page is asked for once; a failed or empty page is not asked for again.
    EXPECT_EQ(server->RequestsTo(kWorkPath).size(), 1u);
    EXPECT_TRUE(host.Messages().isEmpty());
}

// Pictures only in the head script and the avatar link, a 500 reply, and an empty body all list no
// job and show no message.
INSTANTIATE_TEST_SUITE_P(
    Poco, PocoNoPictureTest,
    ::testing::Values(NoPictureCase{"pictures only outside the block", Reply::Text(WorkPage("<p>text</p>"))},
                      NoPictureCase{"page fails", Failed()}, NoPictureCase{"empty page", Reply::Text("")}));

TEST_F(PocoTest, DownloadsAWorkEndToEnd)
{
    ServeWorks({Reply::Text(WorksReply({Work(5001, R"(\u6d77\u8fb9)", 2)}, kLast))});
    // Each picture's body is two fixed bytes followed by its own path, so a saved file shows which
    // address it came from.
    server->Route(kSiteHost, kWorkPath,
                  Reply::Text(WorkPage(R"(<img data-src="http://img.pocoimg.cn/w/1.jpg">)"
                                       R"(<img data-src="http://img.pocoimg.cn/w/2.jpg">)")));
    for (const char *path : {"/w/1.jpg", "/w/2.jpg"})
        server->Route(kPictureHost, path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    FetchList(kUserInput, kSite, -1);
    ASSERT_EQ(AlbumCount(), 1);
    // Checks album 0 in the host so the download takes it.
    host.m_checked = {0};
    ASSERT_TRUE(engine->StartDownload());
    engine->WaitForDownload();

    // Files land in a folder named after the work under the save directory.
    const QString folder = saveDir.Path() + QStringLiteral("/海边/");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("海边.jpg")), "\xFF\xD8/w/1.jpg");
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("海边(2).jpg")), "\xFF\xD8/w/2.jpg");
    // Two pictures were run and none failed.
    EXPECT_EQ(engine->RunPictures(), 2);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_TRUE(host.Messages().isEmpty());
}

} // namespace
