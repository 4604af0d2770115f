// Subscriptions and updates as a user runs them: gleaner-cli against QQ
// group albums on the fixture server, whose pictures change between runs.
#include "CliRunner.h"
#include "QqGroupReplies.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <functional>
#include <mutex>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

using fixture::CliRun;
using fixture::RecordedRequest;
using fixture::Reply;

using fixture::kGroupAlbumsPath;
using fixture::kGroupHost;
using fixture::kGroupPhotosPath;

namespace {

// Host of the picture files. The photo list's addresses point here.
constexpr char kPictureHost[] = "pics.qq.com";

// A group's albums, each a title and its pictures' file names, as the site
// answers them now. Tests change it between runs.
struct Group {
    // Guards albums and pictureDelayMs, which the route handlers read and the tests change between
    // or during runs.
    std::mutex lock;
    // The album at index k is sent with id "A<k+1>", as AlbumJson shows.
    std::vector<std::pair<std::string, std::vector<std::string>>> albums; // album id = "A<k>"
    // Added to every picture reply, so downloads stay in flight long enough for a run to be
    // killed.
    int pictureDelayMs = 0;
};

std::string AlbumJson(size_t k, const std::string &title, size_t count)
{
    // For example, k = 0 with title "Trip" and 2 files gives album id "A1" with a count of 2.
    return fixture::GroupAlbumJson("A" + std::to_string(k + 1), title, int(count));
}

std::string PhotoJson(const std::string &file)
{
    // The address uses the escaped slashes of the site's JSON. For example, "3.jpg" gives
    // http:\/\/pics.qq.com\/3.jpg, and its title is "3", the name before the first dot.
    return fixture::GroupPhotoJson(R"(http:\/\/pics.qq.com\/)" + file, file.substr(0, file.find('.')));
}

std::string PictureBytes(const std::string &path)
{
    // Four fixed bytes, the request path, then 2000 'x' bytes. "/1.jpg" gives 4 + 6 + 2000 = 2010
    // bytes, and the same path always gives the same bytes.
    return "\xFF\xD8\xFF\xE0" + path + std::string(2000, 'x');
}

class CliUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only a query containing "&start=0&" gets the albums. Any other page gets an empty
        // callback, so all albums arrive in the first page.
        server.Route(kGroupHost, kGroupAlbumsPath, [this](const RecordedRequest &request) {
            std::lock_guard lock(group.lock);
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine2_Callback({})");
            std::string albums;
            for (size_t k = 0; k < group.albums.size(); ++k)
                albums += AlbumJson(k, group.albums[k].first, group.albums[k].second.size());
            return Reply::Text("shine2_Callback({\"data\":{\"album\":[" + albums + "]}})");
        });
        // The photo list follows the same first-page rule. The albumId in the query picks the
        // album, matched with its trailing '&' so that A1 does not also match A10.
        server.Route(kGroupHost, kGroupPhotosPath, [this](const RecordedRequest &request) {
            std::lock_guard lock(group.lock);
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine4_Callback({})");
            std::string photos;
            for (size_t k = 0; k < group.albums.size(); ++k) {
                if (request.query.find("albumId=A" + std::to_string(k + 1) + "&") == std::string::npos)
                    continue;
                for (const std::string &file : group.albums[k].second)
                    photos += PhotoJson(file);
            }
            return Reply::Text("shine4_Callback({\"data\":{\"photos\":[" + photos + "]}})");
        });
        // Routes /1.jpg to /40.jpg once. Each handler builds its body from the path and reads the
        // current delay under the lock, so a test can change the delay while a run is going.
        for (int i = 1; i <= 40; ++i) {
            server.Route(kPictureHost, "/" + std::to_string(i) + ".jpg",
                         [this](const RecordedRequest &request) {
                             Reply reply = Reply::Text(PictureBytes(request.path), "image/jpeg");
                             std::lock_guard lock(group.lock);
                             reply.delayMs = group.pictureDelayMs;
                             return reply;
                         });
        }
        // Set after the routes, because the handlers read group when a request comes in. Tests may
        // replace it before or between runs.
        group.albums = {{"Trip", {"1.jpg", "2.jpg"}}, {"Home", {"3.jpg"}}};
    }

    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    CliRun Subscribe()
    {
        // Subscribes group 123456 with subtype 1 under the name "friends". Its albums are saved
        // under <save>/123456/<album title>.
        return Run({"subscribe", "--app-dir", appDir.Path(), "--subtype", "1", "--save", save.Path(),
                    "--name", "friends", "123456"});
    }
    CliRun Update(QStringList extra = {})
    {
        // Extra options go between --app-dir and the subscription name.
        return Run(QStringList{"update", "--app-dir", appDir.Path()} + extra + QStringList{"friends"});
    }

    // The picture paths fetched since the last call, sorted.
    std::vector<std::string> PicturesFetched()
    {
        std::vector<std::string> paths;
        // Keeps only picture-host requests. Clearing afterwards makes each call see just the
        // requests since the previous one.
        for (const RecordedRequest &request : server.Requests())
            if (request.host == kPictureHost)
                paths.push_back(request.path);
        std::sort(paths.begin(), paths.end());
        server.ClearRequests();
        return paths;
    }

    // The group's albums go into a folder named after the group.
    QStringList Saved() const { return fixture::SavedFiles(save.Path()); }

    fixture::FixtureServer server;
    Group group;
    fixture::TempDir dataHome, appDir, save;
};

TEST_F(CliUpdateTest, UpdateFetchesOnlyWhatIsNewAndSaysSo)
{
    ASSERT_EQ(Subscribe().exitCode, 0);
    const CliRun first = Update();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The first update fetches every picture of both albums.
    EXPECT_EQ(PicturesFetched(), (std::vector<std::string>{"/1.jpg", "/2.jpg", "/3.jpg"}));

    // Unchanged: only the list requests go out.
    const CliRun unchanged = Update();
    EXPECT_EQ(unchanged.exitCode, 0) << unchanged.err.toStdString();
    // With nothing new on the site, every request goes to the group host and none to the picture
    // host.
    for (const RecordedRequest &request : server.Requests())
        EXPECT_EQ(request.host, kGroupHost) << request.path;
    EXPECT_TRUE(unchanged.out.contains(
        "subscription \"friends\": new 0, already had 3, deleted by the user 0, failed 0"))
        << unchanged.out.toStdString();
    server.ClearRequests();

    // Two new pictures in an old album and one new album.
    {
        std::lock_guard lock(group.lock);
        // The new pictures are inserted at the front of Trip's list, so the site lists them before
        // the ones already saved.
        group.albums[0].second.insert(group.albums[0].second.begin(), {"4.jpg", "5.jpg"});
        group.albums.push_back({"Party", {"6.jpg"}});
    }
    const CliRun changed = Update();
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(PicturesFetched(), (std::vector<std::string>{"/4.jpg", "/5.jpg", "/6.jpg"}));
    EXPECT_TRUE(
        changed.out.contains("  album \"Trip\": new 2, already had 2, deleted by the user 0, failed 0"))
        << changed.out.toStdString();
    EXPECT_TRUE(changed.out.contains("  album \"Party\": new 1, already had 0")) << changed.out.toStdString();
    // 6 pictures plus one marker file for each of Trip, Home and Party.
    EXPECT_EQ(Saved().size(), 6 + 3) << Saved().join(' ').toStdString(); // and a marker per album

    const CliRun listed = Run({"subscriptions"});
    // The listing row is tab-separated. It begins with the name, a 0 and the group id, and ends
    // with a 3.
    EXPECT_TRUE(listed.out.startsWith("friends\t0\t123456\t")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.endsWith("\t3\n")) << listed.out.toStdString();
}

TEST_F(CliUpdateTest, DeletedPicturesStayDeletedUnlessAsked)
{
    ASSERT_EQ(Subscribe().exitCode, 0);
    ASSERT_EQ(Update().exitCode, 0);
    PicturesFetched();
    // After the first update Trip holds two pictures, and one of them is deleted by hand.
    const QStringList trip = QDir(save.Path() + "/123456/Trip").entryList({"*.jpg"});
    ASSERT_EQ(trip.size(), 2);
    ASSERT_TRUE(QFile::remove(save.Path() + "/123456/Trip/" + trip.first()));

    const CliRun kept = Update();
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    // The hand deletion is remembered and not fetched again. The summary counts it as deleted by
    // the user.
    EXPECT_TRUE(PicturesFetched().empty());
    EXPECT_TRUE(kept.out.contains("  album \"Trip\": new 0, already had 1, deleted by the user 1, failed 0"))
        << kept.out.toStdString();

    const CliRun again = Update({"--refetch-deleted"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(PicturesFetched().size(), 1u);
    // --refetch-deleted fetches that one picture and restores the same file name.
    EXPECT_EQ(QDir(save.Path() + "/123456/Trip").entryList({"*.jpg"}), trip);
}

TEST_F(CliUpdateTest, RenamedAlbumKeepsItsFolderUnlessFollowed)
{
    ASSERT_EQ(Subscribe().exitCode, 0);
    ASSERT_EQ(Update().exitCode, 0);
    {
        std::lock_guard lock(group.lock);
        // The album is renamed on the site and gains a picture.
        group.albums[0].first = "Journey";
        group.albums[0].second.push_back("7.jpg");
    }
    ASSERT_EQ(Update().exitCode, 0);
    // Without --follow-renames, the new picture goes into the old folder, and no folder with the
    // new title appears.
    EXPECT_TRUE(QFile::exists(save.Path() + "/123456/Trip/7.jpg")) << Saved().join(' ').toStdString();
    EXPECT_FALSE(QDir(save.Path() + "/123456/Journey").exists());

    {
        std::lock_guard lock(group.lock);
        group.albums[0].second.push_back("8.jpg");
    }
    ASSERT_EQ(Update({"--follow-renames"}).exitCode, 0);
    // With --follow-renames, the next new picture is saved under the new title.
    EXPECT_TRUE(QFile::exists(save.Path() + "/123456/Journey/8.jpg")) << Saved().join(' ').toStdString();
}

TEST_F(CliUpdateTest, DownloadAgainFetchesNothingEvenWithoutTheMarkerFile)
{
    const QStringList download = {"download", "--app-dir", appDir.Path(), "--subtype",
                                  "1",        "--save",    save.Path(),   "123456"};
    ASSERT_EQ(Run(download).exitCode, 0);
    PicturesFetched();
    // Trip's marker file pic.kro is removed before the second download.
    ASSERT_TRUE(QFile::remove(save.Path() + "/123456/Trip/pic.kro"));
    const CliRun again = Run(download);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(PicturesFetched().empty());
    // Without the marker, the pictures are still recognised. Nothing is listed for fetching, and
    // both count as skipped.
    EXPECT_TRUE(again.out.contains("album \"Trip\": declared 2, listed 0, arrived 0, skipped 2"))
        << again.out.toStdString();
}

// Polls done until it holds; false after timeoutMs.
bool Eventually(const std::function<bool()> &done, int timeoutMs)
{
    // done() is checked first, and each failed check adds a 20 ms sleep. With timeoutMs 20000,
    // that allows about 1000 checks.
    for (int waited = 0; !done(); waited += 20) {
        if (waited > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The size of the largest part file under folder.
qint64 LargestPart(const QString &folder)
{
    qint64 largest = 0;
    // Only files ending in .part, searched in every subfolder.
    QDirIterator it(folder, {"*.part"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        largest = std::max(largest, QFileInfo(it.next()).size());
    return largest;
}

TEST_F(CliUpdateTest, InterruptedDownloadContinuesALargePictureWithARange)
{
    // 4 header bytes plus 3 << 20 = 3,145,728 filler bytes, 3,145,732 in all.
    const std::string big = "\xFF\xD8\xFF\xE0" + std::string(3 << 20, 'b');
    server.Route(kPictureHost, "/big.jpg", [big](const RecordedRequest &request) {
        const std::string range = request.Header("Range");
        Reply reply = Reply::Text(big, "image/jpeg");
        reply.headers.push_back({"ETag", "\"big1\""});
        // A request without Range gets the whole body in 64 KiB chunks 20 ms apart. That is 48
        // chunks for 3 MiB, about a second in all.
        if (range.empty()) {
            reply.chunkSize = 64 * 1024;
            reply.chunkDelayMs = 20; // slow enough to be stopped half-way
            return reply;
        }
        // Range is "bytes=N-". substr(6) skips "bytes=", and stoul stops at '-'. For example,
        // "bytes=2097152-" gives 2097152.
        const size_t from = std::stoul(range.substr(6));
        reply.status = 206;
        reply.body = big.substr(from);
        // For from = 2097152, the header reads "bytes 2097152-3145731/3145732".
        reply.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-"
                                                      + std::to_string(big.size() - 1) + "/"
                                                      + std::to_string(big.size())});
        return reply;
    });
    {
        std::lock_guard lock(group.lock);
        group.albums = {{"Big", {"big.jpg"}}};
    }
    const QStringList download = {"download", "--app-dir", appDir.Path(), "--subtype",
                                  "1",        "--save",    save.Path(),   "123456"};
    QProcess first;
    first.setProcessEnvironment(fixture::CliEnvironment(dataHome.Path(), &server));
    first.start(GLEANER_CLI_PATH, download);
    ASSERT_TRUE(first.waitForStarted());
    // Waits until a part file passes 3 << 19 = 1,572,864 bytes, about half the picture, and gives
    // up after 20 seconds.
    ASSERT_TRUE(Eventually([this] { return LargestPart(save.Path()) > (3 << 19); }, 20000));
    ::kill(pid_t(first.processId()), SIGINT); // Ctrl-C
    // The interrupted download exits 1.
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 1);

    server.ClearRequests();
    const CliRun again = Run(download);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // A single request for big.jpg whose Range starts past 1 MiB shows that the second run
    // continued the part file instead of starting over.
    const std::vector<RecordedRequest> requests = server.RequestsTo("/big.jpg");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Header("Range").rfind("bytes=", 0) == 0) << requests[0].Header("Range");
    EXPECT_GT(std::stoul(requests[0].Header("Range").substr(6)), size_t(1) << 20);
    QFile saved(save.Path() + "/123456/Big/big.jpg");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(big));
    // Only the finished picture and Big's marker remain, and no part file is left.
    EXPECT_EQ(Saved(), (QStringList{"123456/Big/big.jpg", "123456/Big/pic.kro"}));
}

TEST_F(CliUpdateTest, ImportedFoldersAreNotFetchedAgain)
{
    // Downloaded by a program without this library (another user data folder).
    fixture::TempDir otherHome;
    const QStringList download = {"download", "--app-dir", appDir.Path(), "--subtype",
                                  "1",        "--save",    save.Path(),   "123456"};
    // The first download uses a separate data home, so this test's library starts without it.
    ASSERT_EQ(fixture::RunCli(download, otherHome.Path(), &server).exitCode, 0);
    // Home keeps only its picture file, while Trip keeps its marker.
    ASSERT_TRUE(QFile::remove(save.Path() + "/123456/Home/pic.kro")); // a folder with files only
    PicturesFetched();

    // Imports the folders under the save root into this data home's library as site 0.
    const CliRun import = Run({"library", "import", "--site", "0", save.Path()});
    EXPECT_EQ(import.exitCode, 0) << import.err.toStdString();
    EXPECT_EQ(import.out.toStdString(), "imported 2 albums, 4 pictures\n"); // 3 files, Trip's marker line
    ASSERT_EQ(Subscribe().exitCode, 0);
    const CliRun update = Update();
    EXPECT_EQ(update.exitCode, 0) << update.err.toStdString();
    EXPECT_TRUE(PicturesFetched().empty());
    // All three imported pictures count as already had, so none is fetched.
    EXPECT_TRUE(update.out.contains("new 0, already had 3")) << update.out.toStdString();

    const QJsonObject library = QJsonDocument::fromJson(Run({"library", "--json"}).out.toUtf8()).object();
    EXPECT_EQ(library["subscriptions"].toArray().size(), 1);
    EXPECT_EQ(library["albums"].toArray().size(), 2);
    // The first album carries the group id as its owner.
    EXPECT_EQ(library["albums"].toArray()[0].toObject()["owner"].toString(), "123456");
}

TEST_F(CliUpdateTest, DuplicateContentIsLinkedOrSkipped)
{
    {
        std::lock_guard lock(group.lock);
        // PictureBytes depends only on the path, so Home's 1.jpg has the same bytes as Trip's.
        group.albums[1].second = {"1.jpg"}; // the same bytes as Trip's first
    }
    ASSERT_EQ(Subscribe().exitCode, 0);
    const CliRun run = Update({"--duplicates", "link"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("duplicates 1")) << run.out.toStdString();
    const QString trip = save.Path() + "/123456/Trip/1.jpg";
    const QString home = save.Path() + "/123456/Home/1.jpg";
    ASSERT_TRUE(QFile::exists(home));
    // Both are zero-initialised before stat fills them.
    struct stat a {
    }, b{};
    ASSERT_EQ(stat(QFile::encodeName(trip).constData(), &a), 0);
    ASSERT_EQ(stat(QFile::encodeName(home).constData(), &b), 0);
    // The same inode means Home/1.jpg is a hard link to Trip/1.jpg rather than a second copy.
    EXPECT_EQ(a.st_ino, b.st_ino);
}

TEST_F(CliUpdateTest, AlbumMetadataIsKeptInStepWithUpdates)
{
    ASSERT_EQ(Subscribe().exitCode, 0);
    // --metadata writes album.json in each album folder. The second run must bring it up to date
    // with the new picture.
    ASSERT_EQ(Update({"--metadata"}).exitCode, 0);
    {
        std::lock_guard lock(group.lock);
        group.albums[0].second.push_back("9.jpg");
    }
    ASSERT_EQ(Update({"--metadata"}).exitCode, 0);
    QFile file(save.Path() + "/123456/Trip/album.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject album = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(album["name"].toString(), "Trip");
    EXPECT_EQ(album["owner"].toString(), "123456");
    EXPECT_EQ(album["siteIndex"].toInt(), 0);
    EXPECT_TRUE(album["source"].toString().contains("albumId=A1"));
    const QJsonArray pictures = album["pictures"].toArray();
    // Three pictures in site order: 1, 2 and the new 9.
    ASSERT_EQ(pictures.size(), 3);
    const QJsonObject last = pictures[2].toObject();
    EXPECT_EQ(last["file"].toString(), "9.jpg");
    EXPECT_EQ(last["title"].toString(), "9");
    EXPECT_EQ(last["address"].toString(), "http://pics.qq.com/9.jpg");
    // The identity is the address without its scheme.
    EXPECT_EQ(last["identity"].toString(), "pics.qq.com/9.jpg");
    // No temporary or part files are left beside album.json.
    EXPECT_TRUE(QDir(save.Path() + "/123456/Trip").entryList({"*.tmp*", "*.part"}).isEmpty());
}

TEST_F(CliUpdateTest, SubscriptionsAreListedRenamedAndRemoved)
{
    ASSERT_EQ(Subscribe().exitCode, 0);
    // A second subscription with the same name exits 1.
    const CliRun taken = Subscribe();
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_TRUE(taken.err.contains("a subscription named \"friends\" exists already"))
        << taken.err.toStdString();

    EXPECT_EQ(Run({"subscriptions", "--rename", "friends", "family"}).exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(Run({"subscriptions", "--json"}).out.toUtf8()).array();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject()["name"].toString(), "family");
    EXPECT_EQ(list[0].toObject()["subtype"].toInt(), 1);
    // The subscription was never updated, so lastUpdate is null.
    EXPECT_TRUE(list[0].toObject()["lastUpdate"].isNull());

    // After the rename, "friends" is unknown and gives exit 1. Usage errors give exit 2.
    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{"update", "friends"}, 1, "no subscription named \"friends\""},
        {{"update"}, 2, "update takes --all or the names of subscriptions"},
        {{"update", "--all", "family"}, 2, "update takes --all or the names of subscriptions"},
        {{"update", "--duplicates", "twice", "--all"}, 2, "--duplicates takes keep, link or skip"},
        {{"subscriptions", "--remove", "friends"}, 1, "no subscription named \"friends\""},
        {{"subscribe", "--subtype", "1", "123456"}, 2, "subscribe needs --save DIR"},
        {{"library"}, 2, "library takes"},
    };
    for (const Case &c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_EQ(Run({"subscriptions", "--remove", "family"}).exitCode, 0);
    // After removal, the listing prints nothing.
    EXPECT_EQ(Run({"subscriptions"}).out, "");
}

// Every picture the library says arrived is on disk with its size and
// bytes; returns how many there are.
int CheckArrivedAgainstDisk(const QString &database)
{
    sqlite3 *db = nullptr;
    // Opened read-only, so the check does not change the database it inspects.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt *select = nullptr;
    // Only rows with arrived_at set are checked. Each needs a readable file whose size and SHA-256
    // match the row.
    sqlite3_prepare_v2(db, "SELECT file, size, sha256 FROM pictures WHERE arrived_at IS NOT NULL", -1,
                       &select, nullptr);
    int arrived = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const QString file =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)));
        QFile bytes(file);
        EXPECT_TRUE(bytes.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray content = bytes.readAll();
        EXPECT_EQ(content.size(), sqlite3_column_int64(select, 1)) << file.toStdString();
        // toHex gives lowercase hex, so the stored digest must be lowercase hex to match.
        EXPECT_EQ(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex(),
                  QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(select, 2))))
            << file.toStdString();
        ++arrived;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return arrived;
}

TEST_F(CliUpdateTest, KilledUpdateLeavesTheLibraryTrueAndTheNextOneFinishes)
{
    {
        std::lock_guard lock(group.lock);
        // One album of 40 pictures, with a 50 ms delay on each reply.
        group.albums = {{"Big", {}}};
        for (int i = 1; i <= 40; ++i)
            group.albums[0].second.push_back(std::to_string(i) + ".jpg");
        group.pictureDelayMs = 50;
    }
    ASSERT_EQ(Subscribe().exitCode, 0);
    QProcess update;
    update.setProcessEnvironment(fixture::CliEnvironment(dataHome.Path(), &server));
    update.start(GLEANER_CLI_PATH, {"update", "--app-dir", appDir.Path(), "friends"});
    ASSERT_TRUE(update.waitForStarted());
    // Killed once some pictures are on disk and others are on their way.
    for (int i = 0; i < 200 && QDir(save.Path() + "/123456/Big").entryList({"*.jpg"}).size() < 5; ++i)
        QThread::msleep(20);
    ::kill(pid_t(update.processId()), SIGKILL);
    // The process was killed, so no exit code is checked, only that it ended.
    update.waitForFinished();

    const QString database = dataHome.Path() + "/gleaner/library.sqlite";
    // Rows marked arrived must already agree with the disk right after the kill.
    const int arrived = CheckArrivedAgainstDisk(database);
    // The kill must come mid-run: some pictures arrived, but not all 40.
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, 40);
    server.ClearRequests();
    {
        std::lock_guard lock(group.lock);
        // The delay is removed for the run that finishes the album.
        group.pictureDelayMs = 0;
    }
    const CliRun rest = Update();
    EXPECT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    // Nothing the library had is fetched again; a picture that was renamed
    // into place just before the kill may be, and keeps its one file.
    EXPECT_LE(PicturesFetched().size(), size_t(40 - arrived));
    // Afterwards all 40 rows are marked arrived and match their files.
    EXPECT_EQ(CheckArrivedAgainstDisk(database), 40);
    EXPECT_EQ(QDir(save.Path() + "/123456/Big").entryList({"*.jpg"}).size(), 40);
    // No part file is left in Big.
    EXPECT_TRUE(QDir(save.Path() + "/123456/Big").entryList({"*.part"}).isEmpty());
}

} // namespace
