// gleaner-cli list and download, as a user runs them, against QQ group
// and QQ Zone replies from the fixture server.
#include "CliList.h"
#include "CliRunner.h"
#include "QqGroupReplies.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using fixture::CliRun;
using fixture::GroupPhotoJson;
using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;

using fixture::kGroupAlbumsPath;
using fixture::kGroupHost;
using fixture::kGroupPhotosPath;

namespace {

// Runs the list and download commands against fixture replies that imitate a QQ group's album and
// photo lists, and unit-tests ParseAlbumSpec, which turns a choice such as 1,3-5 into zero-based
// album indices. ServeGroup routes two albums and their photos, and it answers only requests with
// start=0, so each list has a single page of entries. list prints one tab-separated line per
// album, or a JSON array with --json. download saves the chosen albums under a folder named after
// the group number and reports counts for each album. The exit status is 1 when nothing is found
// or a picture fails, and 2 for bad usage.
constexpr char kGroupAddress[] = "http://qun.qzone.qq.com/group#!/123456/photo";

std::string GroupAlbum(const std::string &id, const std::string &title, int count)
{
    return fixture::GroupAlbumJson(id, title, count, R"(http:\/\/p.qpic.cn\/)" + id);
}

class CliListTest : public ::testing::Test {
protected:
    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    // Two group albums ("Trip" with two pictures, "Home" with one); the
    // second page of each list is empty.
    void ServeGroup(const std::string &tripTitle = "Trip")
    {
        const std::string albums = "shine2_Callback({\"data\":{\"album\":[" + GroupAlbum("A1", tripTitle, 2)
                                   + GroupAlbum("A2", "Home", 1) + "]}})";
        server.Route(kGroupHost, kGroupAlbumsPath, [albums](const RecordedRequest &request) {
            // Only the first page (start=0) gets the albums; a request for any later page gets an
            // empty callback.
            const bool first = request.query.find("&start=0&") != std::string::npos;
            return Reply::Text(first ? albums : "shine2_Callback({})");
        });
        server.Route(kGroupHost, kGroupPhotosPath, [](const RecordedRequest &request) {
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine4_Callback({})");
            // albumId=A1 selects Trip's two photos, and any other album gets the single sofa
            // photo.
            const bool trip = request.query.find("albumId=A1") != std::string::npos;
            // The photo titles beach, hill and sofa become the saved file names, as the download
            // test's hill.jpg shows.
            const std::string photos = trip ? GroupPhotoJson("http:\\/\\/pics.qq.com\\/1.jpg", "beach")
                                                  + GroupPhotoJson("http:\\/\\/pics.qq.com\\/2.jpg", "hill")
                                            : GroupPhotoJson("http:\\/\\/pics.qq.com\\/3.jpg", "sofa");
            return Reply::Text("shine4_Callback({\"data\":{\"photos\":[" + photos + "]}})");
        });
        for (const char *path : {"/1.jpg", "/2.jpg", "/3.jpg"})
            server.Route("pics.qq.com", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
    }

    QStringList Saved() const { return fixture::SavedFiles(save.Path()); }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, appDir, save;
};

TEST_F(CliListTest, ListPrintsOneLinePerAlbumWithTheSiteTakenFromTheAddress)
{
    ServeGroup();
    const CliRun run = Run({"list", "--app-dir", appDir.Path(), kGroupAddress});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each line holds the index counted from 1, the picture count, an empty field and the album
    // name.
    EXPECT_EQ(run.out, "1\t2\t\tTrip\n2\t1\t\tHome\n");
    EXPECT_TRUE(run.err.contains("Album list complete: 2 albums")) << run.err.toStdString();
}

TEST_F(CliListTest, ControlsAndBidiMarksInNamesReachNeitherTerminalNorDisk)
{
    // The title carries an escape, a right-to-left override and other control characters, all of
    // which must be stripped.
    ServeGroup("\x1B[31mTrip\xE2\x80\xAEgpj.exe\x7F");
    const CliRun run = Run({"list", "--app-dir", appDir.Path(), kGroupAddress});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only the control characters are removed; the printable "[31m" stays as text.
    EXPECT_EQ(run.out, "1\t2\t\t[31mTripgpj.exe\n2\t1\t\tHome\n");
    const CliRun download =
        Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--albums", "1", kGroupAddress});
    EXPECT_EQ(download.exitCode, 0) << download.err.toStdString();
    // Neither output stream nor any saved path may contain the escape or the override.
    for (const QString &text : QStringList{download.out, download.err} + Saved()) {
        EXPECT_FALSE(text.contains(QChar(0x1B))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x202E))) << text.toStdString();
    }
    EXPECT_FALSE(Saved().isEmpty());
}

TEST_F(CliListTest, JsonCarriesEveryField)
{
    ServeGroup();
    // The bare group number with --subtype 1 must give the same two albums as the group address.
    const CliRun run = Run({"list", "--app-dir", appDir.Path(), "--subtype", "1", "--json", "123456"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray albums = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(albums.size(), 2);
    const QJsonObject trip = albums[0].toObject();
    EXPECT_EQ(trip["index"].toInt(), 1);
    EXPECT_EQ(trip["name"].toString(), "Trip");
    EXPECT_TRUE(trip["url"].toString().contains("albumId=A1"));
    EXPECT_EQ(trip["cover"].toString(), "http://p.qpic.cn/A1");
    EXPECT_EQ(trip["createTime"].toString(), "2015-01-02 10：20：30");
    EXPECT_EQ(trip["count"].toInt(), 2);
    EXPECT_EQ(trip["kind"].toString(), "");
}

TEST_F(CliListTest, NothingFoundOrBadInputExitsOneWithTheMessage)
{
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"12345abc"}, "Enter the QQ number itself to download"},
        {{"   "}, "Enter a QQ number, user name or album address"},
        {{"--site", "4", "someone"}, "http://"},
        {{"--subtype", "1", "999"}, "No albums were found"}, // the group list answers 404
    };
    for (const Case &c : cases) {
        const CliRun run = Run(QStringList{"list", "--app-dir", appDir.Path()} + c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST_F(CliListTest, ShopItemThatNeedsTheBrowserSendsTheUserToTheDesktopProgram)
{
    const CliRun run =
        Run({"list", "--app-dir", appDir.Path(), "--site", "11", "https://item.taobao.com/item.htm?id=123"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("the terminal version does not have; download with the desktop program gleaner")))
        << run.err.toStdString();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CliListTest, BadUsageExitsTwo)
{
    // The cases are: no input, two inputs, site 21, --subtype with site 4, subtype 3, download
    // without --save, and both --yes and --no.
    const QList<QStringList> cases = {
        {"list"},
        {"list", "1", "2"},
        {"list", "--site", "21", "x"},
        {"list", "--site", "4", "--subtype", "1", "http://x.sina.com/"},
        {"list", "--subtype", "3", "1"},
        {"download", "123"},
        {"download", "--save", save.Path(), "--yes", "--no", "123"},
    };
    for (const QStringList &args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // No usage error may reach the server.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CliListTest, DownloadFetchesTheChosenAlbumsIntoTheGroupFolder)
{
    ServeGroup();
    // --albums 1-2 chooses both albums of the group.
    const CliRun run = Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--albums", "1-2",
                            "--no", kGroupAddress});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "album \"Trip\": declared 2, listed 2, arrived 2, skipped 0, failed 0\n"
              "album \"Home\": declared 1, listed 1, arrived 1, skipped 0, failed 0\n"
              "3 pictures arrived, 0 failed\n");
    // One folder per album under the group's, each with its run marker.
    EXPECT_EQ(Saved(), (QStringList{"123456/Home/pic.kro", "123456/Home/sofa.jpg", "123456/Trip/beach.jpg",
                                    "123456/Trip/hill.jpg", "123456/Trip/pic.kro"}));
    // hill.jpg holds the body served for /2.jpg, so files are named by photo title, not by
    // address.
    EXPECT_EQ(ReadFileBytes(save.File("123456/Trip/hill.jpg")), QByteArray("\xFF\xD8/2.jpg"));
}

TEST_F(CliListTest, DownloadJsonProgressFollowsEachAlbum)
{
    ServeGroup();
    const CliRun run = Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--progress",
                            "json", "--no", kGroupAddress});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> events = fixture::JsonEvents(run.err);
    QStringList names = fixture::EventNames(events);
    // The message events come from the list fetch, so only the download events are compared.
    names.removeAll("message"); // what the list fetch tells
    // Albums run one after another: each album's picture events fall between its album-started and
    // its album-done.
    EXPECT_EQ(names,
              (QStringList{"job-started", "album-started", "picture-arrived", "picture-arrived", "album-done",
                           "album-started", "picture-arrived", "album-done", "job-done"}));
    for (const QJsonObject &event : events) {
        if (event["event"] == "album-done") {
            EXPECT_EQ(event["arrived"].toInt(), event["name"] == "Trip" ? 2 : 1);
        }
        if (event["event"] == "job-done") {
            EXPECT_TRUE(event["complete"].toBool());
        }
    }
}

TEST_F(CliListTest, DownloadJsonIsTheReportWithEachAlbumsCountsAndReasons)
{
    ServeGroup();
    Reply gone = Reply::Text("gone");
    gone.status = 404;
    // Routing /2.jpg again makes hill fail with a 404 while the other two pictures arrive.
    server.Route("pics.qq.com", "/2.jpg", gone);
    const CliRun run =
        Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--json", "--no", kGroupAddress});

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    QJsonParseError error;
    // With --json, standard output is a single JSON report, so it must parse as a whole.
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_FALSE(report["complete"].toBool(true));
    const QJsonArray albums = report["albums"].toArray();
    ASSERT_EQ(albums.size(), 2);
    EXPECT_EQ(albums[0]["name"].toString(), "Trip");
    EXPECT_EQ(albums[0]["declared"].toInt(), 2);
    EXPECT_EQ(albums[0]["listed"].toInt(), 2);
    EXPECT_EQ(albums[0]["arrived"].toInt(), 1);
    // reasons groups the failures by their text, each followed by a count.
    EXPECT_EQ(albums[0]["reasons"].toString(), "HTTP 404 ×1");
    EXPECT_EQ(albums[0]["failures"][0]["url"].toString(), "http://pics.qq.com/2.jpg");
    // A failure records the path the picture would have been saved to.
    EXPECT_EQ(albums[0]["failures"][0]["path"].toString(), save.File("123456/Trip/hill.jpg"));
    EXPECT_EQ(albums[1]["name"].toString(), "Home");
    EXPECT_EQ(albums[1]["arrived"].toInt(), 1);
    EXPECT_TRUE(run.err.contains("http://pics.qq.com/2.jpg did not arrive (HTTP 404"))
        << run.err.toStdString();
}

TEST_F(CliListTest, DownloadRefusesAnAlbumNumberBeyondTheList)
{
    ServeGroup();
    const CliRun run =
        Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--albums", "3", kGroupAddress});
    EXPECT_EQ(run.exitCode, 2);
    // Album 3 of 2 is refused as a usage error before any photo list is requested.
    EXPECT_TRUE(run.err.contains("album 3 is not in the list (2 found)")) << run.err.toStdString();
    EXPECT_TRUE(server.RequestsTo(kGroupPhotosPath).empty());
}

TEST(AlbumSpecTest, NumbersAndRangesBecomeIndicesInOrder)
{
    // Album numbers in a spec start at 1, while indices start at 0.
    struct Case {
        const char *spec;
        bool ok;
        QList<int> indices;
    } cases[] = {
        {"all", true, {0, 1, 2, 3, 4}},
        {"1,3-5", true, {0, 2, 3, 4}},
        {" 2 , 2,1-2", true, {1, 0}},
        {"0", false, {}},
        {"3-1", false, {}},
        {"6", false, {}},
        {"1-2-3", false, {}},
        {"x", false, {}},
        {"1-", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        QList<int> indices;
        QString problem;
        // The total of 5 bounds the numbers: "all" gives 0 to 4, "1,3-5" gives 0,2,3,4, and " 2 ,
        // 2,1-2" gives 1,0 because spaces are trimmed and a repeated album keeps only its first
        // place. 0, 6, a reversed range, a double dash, an open range, text and an empty spec all
        // fail.
        EXPECT_EQ(ParseAlbumSpec(QString::fromUtf8(c.spec), 5, indices, problem), c.ok) << c.spec;
        if (c.ok)
            EXPECT_EQ(indices, c.indices) << c.spec;
        else
            EXPECT_FALSE(problem.isEmpty()) << c.spec;
    }
}

} // namespace
