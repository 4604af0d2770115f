// The download thread and the picture coordinator, end to end against the
// loopback fixture server.
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "PictureWorkers.h"
#include "RecordingHost.h"
#include "ServerTest.h"
#include "SiteContext.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <map>
#include <thread>

using namespace fixture;

namespace {

constexpr char kHost[] = "pics.example.com";

QString PictureUrl(const std::string &path)
{
    return QStringLiteral("http://%1%2").arg(QLatin1String(kHost), QString::fromStdString(path));
}

std::string PictureBody(const std::string &path, size_t size = 2048)
{
    // The body opens with the bytes FF D8 and then the path, so each picture is distinct and
    // counts as JPEG.
    std::string body = "\xFF\xD8" + path;
    // The body is padded with 'x' to the size, or cut to it, so "/a/1.jpg" gives 2048 bytes by
    // default.
    body.resize(size, 'x');
    return body;
}

// Names and folder files of a folder, sorted.
QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class DownloadTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The engine is built after the server fixture is set up and uses the temporary
        // application folder.
        engine = std::make_unique<CGleanerEngine>(host, appDir.Path());
        host.m_strSavePath = saveDir.Path();
        // Fifteen workers per site is the default for most tests; the tests of pauses and of
        // worker limits change it.
        SetWorkers(15);
        engine->m_settings.m_rules[0].m_nNameSource = 2; // name after the address
    }

    void TearDown() override
    {
        // The engine is destroyed before the server fixture is torn down, so nothing it runs
        // outlives the server it talks to.
        engine.reset();
        ServerTest::TearDown();
    }

    // Only the third field of the first parameter row comes from the argument; the other three are
    // fixed.
    void SetWorkers(int workers) { engine->m_settings.m_params[0] = {0, 0, quint16(workers), 10}; }
    void SetOptions(quint16 options) { engine->m_settings.m_rules[0].m_nOptions = options; }

    // An album whose lister adds the given picture paths, all served.
    int AddAlbum(const QString &name, const std::vector<std::string> &paths, bool serve = true)
    {
        AlbumEntry album;
        album.m_strName = name;
        // AppendAlbum returns the new album count, so subtracting one gives the index of the album
        // just added.
        const int index = engine->m_pAlbums->AppendAlbum(album) - 1;
        for (const std::string &path : paths) {
            m_albums[index].append(PictureUrl(path));
            if (serve)
                server->Route(kHost, path, Reply::Text(PictureBody(path), "image/jpeg"));
        }
        // Adding the index to the host's checked list ticks the album, so the run downloads it.
        host.m_checked.append(index);
        return index;
    }

    // A picture of the album whose body stalls for 30 s after its first 50 KB.
    void AddStalledPicture(int album, const std::string &path)
    {
        Reply stalled = Reply::Text(PictureBody(path, 200000), "image/jpeg");
        stalled.stallAfterBytes = 50000;
        stalled.stallMs = 30000;
        server->Route(kHost, path, stalled);
        // The address is appended after any pictures the album already has, so it is listed last.
        m_albums[album].append(PictureUrl(path));
    }

    // Runs the download until the body of path flows, then stops it; how
    // long the run took to end after the stop.
    std::chrono::steady_clock::duration StopWhileFetching(const std::string &path)
    {
        // The download runs on its own thread so this thread can watch the server and press stop.
        std::thread run([&] { engine->DownloadAlbums(Lister()); });
        // Polls every 5 ms until the server has seen a request for the path.
        while (server->RequestsTo(path).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the body is flowing
        // The time is taken at the press, so the returned duration covers only StopDownload and
        // the join.
        const auto pressed = std::chrono::steady_clock::now();
        engine->StopDownload();
        run.join();
        return std::chrono::steady_clock::now() - pressed;
    }

    PhotoLister Lister()
    {
        return [this](CGleanerEngine &eng, int album) {
            // Each address of the album is handed to the engine in order, the way a site lister
            // would.
            for (QString url : m_albums[album]) {
                eng.AddPicture(url, QString(), QString(), album);
                // Listing ends early once the state reaches DOWN_ALBUM_DONE or later, as after a
                // stop.
                if (eng.m_nDownState.load() >= DOWN_ALBUM_DONE)
                    return;
            }
        };
    }

    QString AlbumFolder(const QString &name) const { return saveDir.Path() + "/" + name + "/"; }

    TempDir appDir;
    TempDir saveDir;
    RecordingHost host;
    std::unique_ptr<CGleanerEngine> engine;
    std::map<int, QStringList> m_albums;
};

TEST_F(DownloadTest, DownloadsEveryTickedAlbumIntoItsFolderWithProgressAndMarkers)
{
    // The sub folder is placed between the save path and each album folder, as the root below
    // shows.
    engine->m_strSaveSubDir = QStringLiteral("12345");
    AddAlbum(QStringLiteral("春天"), {"/a/1.jpg", "/a/2.jpg"});
    AddAlbum(QStringLiteral("夏天"), {"/b/1.jpg"});
    AddAlbum(QStringLiteral("秋天"), {"/c/1.jpg", "/c/2.jpg", "/c/3.jpg"});

    engine->DownloadAlbums(Lister());

    const QString root = saveDir.Path() + "/12345/";
    EXPECT_EQ(FilesIn(root + "春天"), (QStringList{"1.jpg", "2.jpg", "pic.kro"}));
    EXPECT_EQ(FilesIn(root + "夏天"), (QStringList{"1.jpg", "pic.kro"}));
    EXPECT_EQ(FilesIn(root + "秋天"), (QStringList{"1.jpg", "2.jpg", "3.jpg", "pic.kro"}));
    EXPECT_EQ(ReadFileBytes(root + "秋天/3.jpg").toStdString(), PictureBody("/c/3.jpg"));
    // The marker of a fully downloaded album holds its first listed address.
    EXPECT_EQ(ReadMarkerLine(root + "秋天/"), PictureUrl("/c/1.jpg"));

    EXPECT_EQ(host.StatusTexts(LABEL_PHASE),
              (QStringList{"正在下载第1/3个图集", "正在下载第2/3个图集", "正在下载第3/3个图集", "下载完毕"}));
    const QStringList details = host.StatusTexts(LABEL_DETAIL);
    // Each album's count: its first picture at once and its total at the
    // end, with no repeat (the third album may show 2 if listing it took
    // more than 100 ms).
    QStringList listed;
    for (const QString &text : details)
        if (text.startsWith("已获取到"))
            listed.append(text.mid(4, 1));
    EXPECT_TRUE(listed == (QStringList{"1", "2", "1", "1", "3"})
                || listed == (QStringList{"1", "2", "1", "1", "2", "3"}))
        << listed.join(' ').toStdString();
    EXPECT_TRUE(details.contains("已下载3/3......"));
    EXPECT_EQ(details.last(), QString());
    EXPECT_EQ(host.Events(), (QStringList{"start", "album 2", "album 1", "album 3", "end"}));
    EXPECT_EQ(engine->m_pAlbums->m_nChecked, 3);
    // Six pictures in all: two, one and three.
    EXPECT_EQ(engine->RunPictures(), 6);
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_IDLE);
    EXPECT_TRUE(host.Messages().isEmpty());
}

TEST_F(DownloadTest, ExportsEveryAlbumOfTheLastRunOrElseTheAlbumAddresses)
{
    AddAlbum(QStringLiteral("春天"), {"/a/1.jpg", "/a/2.jpg"});
    AddAlbum(QStringLiteral("夏天"), {"/b/1.jpg"});
    // Only the primary address of album 1's one picture gets the fallback, which the lists below
    // treat differently.
    m_albums[1][0] += QStringLiteral("\r\nhttp://b.cn/1.jpg"); // with a fallback
    engine->m_pAlbums->At(0).m_strUrl = QStringLiteral("http://a.cn/album?id=1");
    engine->m_pAlbums->At(1).m_strUrl = QStringLiteral("http://a.cn/album?id=2");
    TempDir dir;

    // Before any download: the albums themselves.
    ASSERT_TRUE(engine->ExportDownloadList(dir.File("albums.txt")));
    EXPECT_EQ(ReadFileBytes(dir.File("albums.txt")),
              QByteArray("http://a.cn/album?id=1\r\nhttp://a.cn/album?id=2\r\n"));

    engine->DownloadAlbums(Lister());

    const QByteArray first = PictureUrl("/a/1.jpg").toUtf8(), second = PictureUrl("/a/2.jpg").toUtf8(),
                     third = PictureUrl("/b/1.jpg").toUtf8();
    // A fallback on its own line would come back as a picture of its own.
    ASSERT_TRUE(engine->ExportDownloadList(dir.File("run.txt")));
    EXPECT_EQ(ReadFileBytes(dir.File("run.txt")), first + "\r\n" + second + "\r\n" + third + "\r\n");
    ASSERT_TRUE(engine->ExportThunderList(dir.File("run.lst")));
    // The Thunder list, unlike the plain list, gives the fallback a line of its own after the
    // third picture.
    EXPECT_EQ(ReadFileBytes(dir.File("run.lst")),
              first + "\r\n" + second + "\r\n" + third + "\r\nhttp://b.cn/1.jpg\r\n");
    ASSERT_TRUE(engine->ExportAria2List(dir.File("run.aria2")));
    const QByteArray aria2 = ReadFileBytes(dir.File("run.aria2"));
    // In the aria2 list each address is followed by an indented dir line naming the album folder
    // it was meant for.
    EXPECT_TRUE(aria2.contains(first + "\n  dir=" + AlbumFolder("春天").toUtf8())) << aria2.toStdString();
    EXPECT_TRUE(aria2.contains(third + "\n  dir=" + AlbumFolder("夏天").toUtf8())) << aria2.toStdString();

    // What was exported imports again.
    DownloadListFile list;
    // The plain export reads back as three addresses and no bad lines.
    ASSERT_TRUE(ReadDownloadList(dir.File("run.txt"), list));
    EXPECT_EQ(list.m_urls.size(), 3);
    EXPECT_TRUE(list.m_badLines.isEmpty());
}

TEST_F(DownloadTest, AHandOffTakesEachAlbumMakesNoFolderAndLastsOneRun)
{
    host.m_strSavePath = saveDir.Path() + "/on/the/nas";
    AddAlbum(QStringLiteral("Trip"), {"/t/1.jpg", "/t/2.jpg"}, false);
    QList<HandedPicture> handed;
    // The hand-off returns one result per picture: an empty string counts as sent, and any other
    // text is the failure reason.
    engine->m_handOff = [&handed](const QList<HandedPicture> &pictures) {
        handed += pictures;
        return QStringList{QString(), QStringLiteral("aria2: refused")};
    };

    engine->DownloadAlbums(Lister());

    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].m_strUrl, PictureUrl("/t/1.jpg"));
    // Each handed picture carries the folder it would have been saved to, built from the save path
    // and the album name.
    EXPECT_EQ(handed[0].m_strFolder, saveDir.Path() + "/on/the/nas/Trip/");
    EXPECT_EQ(handed[1].m_strFileName, QStringLiteral("2.jpg"));
    // Nothing is created on disk and nothing is fetched, because the pictures go to the hand-off
    // instead.
    EXPECT_FALSE(QFileInfo::exists(saveDir.Path() + "/on"));
    EXPECT_TRUE(server->Requests().empty());
    const AlbumReport &album = engine->Report().m_albums.at(0);
    EXPECT_EQ(album.m_nSent, 1);
    EXPECT_EQ(album.Failed(), 1);
    EXPECT_EQ(album.m_failures.at(0).m_strReason, QStringLiteral("aria2: refused"));
    // The hand-off is cleared after the run, so it applies to one run only.
    EXPECT_FALSE(engine->m_handOff) << "the next run downloads again";
}

TEST_F(DownloadTest, SavePathRules)
{
    // A trailing separator gets no second one; an empty path is refused and
    // leaves the engine ready for the next start.
    AddAlbum(QStringLiteral("album"), {"/p/1.jpg"});
    // A path of spaces counts as empty and is refused before any request is made.
    host.m_strSavePath = QStringLiteral("  ");
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(host.Messages(), QStringList{"请先设置保存路径"});
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_IDLE);
    EXPECT_TRUE(server->Requests().empty());

    host.m_strSavePath = saveDir.Path() + "/";
    engine->DownloadAlbums(Lister());
    // A save path that already ends with a separator gets no second one, so the album folder is
    // saveDir/album/.
    EXPECT_EQ(engine->m_job.m_strFolder, saveDir.Path() + "/album/");
    EXPECT_TRUE(QFileInfo::exists(saveDir.Path() + "/album/1.jpg"));

    // A root that cannot be created is named, then explained.
    WriteFileBytes(saveDir.File("plainfile"), "x");
    host.m_strSavePath = saveDir.File("plainfile") + "/below";
    engine->DownloadAlbums(Lister());
    // The first message is skipped because it comes from an earlier step of this test.
    EXPECT_EQ(host.Messages().mid(1), (QStringList{"无法创建文件夹：" + saveDir.File("plainfile") + "/below/",
                                                   "请检测设置的保存路径是否有误"}));
}

TEST_F(DownloadTest, SubFolderFromTheListPhaseStaysOneComponent)
{
    engine->m_strSaveSubDir = QStringLiteral("../../escape/");
    AddAlbum(QStringLiteral("album"), {"/p/1.jpg"});
    engine->DownloadAlbums(Lister());
    // The ".." parts and the trailing separator are dropped, so the sub folder becomes the single
    // folder "escape" under the save path.
    EXPECT_TRUE(QFileInfo::exists(saveDir.Path() + "/escape/album/1.jpg"));
}

TEST_F(DownloadTest, AlbumWithoutTickedAlbumsExplainsAndEnds)
{
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(host.Messages(), QStringList{"请先在相册列表里勾选要下载的相册"});
    // Even with nothing to download, the run ends with the finished label.
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE), QStringList{"下载完毕"});
}

TEST_F(DownloadTest, WorkersNeverExceedTheSiteCount)
{
    std::atomic<int> active{0}, peak{0};
    auto slow = [&](const RecordedRequest &) {
        // Each request counts itself as active while it sleeps for 60 ms.
        const int now = ++active;
        // The compare-exchange loop raises the peak to the current count only while that count is
        // higher, and it retries if another request changed the peak in between.
        for (int seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        --active;
        return Reply::Text(PictureBody("slow"), "image/jpeg");
    };
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("/w/" + std::to_string(i) + ".jpg");
        server->Route(kHost, paths.back(), slow);
    }
    AddAlbum(QStringLiteral("few"), {"/x/1.jpg", "/x/2.jpg", "/x/3.jpg"});
    // The twelve paths are already routed to the slow handler, so AddAlbum must not route them
    // again.
    AddAlbum(QStringLiteral("many"), paths, false);
    SetWorkers(4);

    engine->DownloadAlbums(Lister());

    EXPECT_EQ(FilesIn(AlbumFolder("many")).size(), 13); // and pic.kro
    EXPECT_LE(peak.load(), 4);
    EXPECT_GE(peak.load(), 2); // they do run side by side
    // With more than one worker no pause is made between pictures.
    EXPECT_EQ(SleepCount(), 0);
}

TEST_F(DownloadTest, OneWorkerPausesBeforeEachFurtherPicture)
{
    SetWorkers(1);
    AddAlbum(QStringLiteral("album"), {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"});
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(FilesIn(AlbumFolder("album")).size(), 4);
    // One worker pauses before each picture after the first: three pictures give two pauses of
    // 2000 ms each.
    EXPECT_EQ(SleepCount(), 2);
    EXPECT_EQ(SleptMs(), 4000);
}

TEST_F(DownloadTest, AddressFormsAndFallbacks)
{
    const int album = AddAlbum(QStringLiteral("album"), {});
    auto add = [&](const QString &url, const std::string &path, Reply reply) {
        m_albums[album].append(url);
        server->Route(kHost, path, std::move(reply));
    };
    // Protocol-relative: fetched over http.
    add(QStringLiteral("//%1/rel.jpg").arg(kHost), "/rel.jpg", Reply::Text(PictureBody("rel"), "image/jpeg"));
    // An empty first reply: the fallback is fetched.
    add(PictureUrl("/empty.jpg") + "\r\n" + PictureUrl("/full.jpg"), "/empty.jpg", Reply::Text(""));
    server->Route(kHost, "/full.jpg", Reply::Text(PictureBody("full"), "image/jpeg"));
    // Topit placeholders: below 600 bytes the fallback is fetched.
    server->Route("img.topit.me", "/small.jpg", Reply::Text(PictureBody("small", 599), "image/jpeg"));
    server->Route("img.topit.me", "/exact.jpg", Reply::Text(PictureBody("exact", 600), "image/jpeg"));
    server->Route("img.topit.me", "/big.jpg", Reply::Text(PictureBody("big", 4000), "image/jpeg"));
    m_albums[album].append("http://img.topit.me/small.jpg\r\nhttp://img.topit.me/big.jpg");
    m_albums[album].append("http://img.topit.me/exact.jpg\r\nhttp://img.topit.me/big.jpg");
    // The Topit family marks hosts containing ".topit." and treats a body below 600 bytes from
    // them as a placeholder.
    const SiteFamily topit{
        .m_site = Site(0), .m_pName = "Topit", .m_pPlaceholderHost = ".topit.", .m_nPlaceholderBytes = 600};
    engine->SetSiteFamilies({&topit});

    engine->DownloadAlbums(Lister());

    const QString folder = AlbumFolder("album");
    EXPECT_EQ(ReadFileBytes(folder + "rel.jpg").toStdString(), PictureBody("rel"));
    EXPECT_EQ(ReadFileBytes(folder + "empty.jpg").toStdString(), PictureBody("full"));
    // The 599-byte body is below the limit, so the 4000-byte fallback is saved under the name
    // small.jpg.
    EXPECT_EQ(ReadFileBytes(folder + "small.jpg").size(), 4000);
    // Exactly 600 bytes is not below the limit, so that body is kept and the fallback is not
    // fetched.
    EXPECT_EQ(ReadFileBytes(folder + "exact.jpg").size(), 600);
    // Only small.jpg's fallback asks for big.jpg, so the server sees one request for it.
    EXPECT_EQ(server->RequestsTo("/big.jpg").size(), 1u);
    EXPECT_EQ(engine->RunFailed(), 0);
}

TEST_F(DownloadTest, FailedPicturesAreReportedAndLeaveNoFile)
{
    // A minimum size of 1 K makes the six-byte body of tiny.jpg too short.
    engine->m_settings.m_params[0].m_nMinSizeK = 1;
    AddAlbum(QStringLiteral("album"), {"/ok.jpg"});
    // This route sends the six-byte body, which fails the 1 K minimum.
    server->Route(kHost, "/tiny.jpg", Reply::Text("\xFF\xD8tiny", "image/jpeg"));
    m_albums[0].append(PictureUrl("/tiny.jpg"));
    m_albums[0].append(PictureUrl("/missing.jpg"));

    engine->DownloadAlbums(Lister());

    EXPECT_EQ(FilesIn(AlbumFolder("album")), (QStringList{"ok.jpg", "pic.kro"}));
    EXPECT_EQ(engine->RunPictures(), 3);
    EXPECT_EQ(engine->RunFailed(), 2);
    // Two attempts for the short body, with a one-second pause after each;
    // a missing picture stays missing, so it is asked for once.
    EXPECT_EQ(server->RequestsTo("/missing.jpg").size(), 1u);
    EXPECT_EQ(server->RequestsTo("/tiny.jpg").size(), 2u);
    // Each of the two attempts at the short body is followed by a one-second pause, so 2000 ms in
    // all.
    EXPECT_EQ(SleptMs(), 2000);
}

TEST_F(DownloadTest, StopDuringAnAlbumEndsTheRunAtOnce)
{
    AddAlbum(QStringLiteral("first"), {"/1/a.jpg"});
    const int second = AddAlbum(QStringLiteral("second"), {"/2/a.jpg"});
    AddAlbum(QStringLiteral("third"), {"/3/a.jpg"});
    // The stalled picture is the second album's last one, after its served a.jpg.
    AddStalledPicture(second, "/2/b.jpg");

    // The run ends without waiting for the stalled transfer (30 s).
    EXPECT_LT(StopWhileFetching("/2/b.jpg"), std::chrono::seconds(10));
    // The third album is never started after the stop.
    EXPECT_TRUE(server->RequestsTo("/3/a.jpg").empty());
    EXPECT_TRUE(QFileInfo::exists(AlbumFolder("first") + "pic.kro"));
    // The stopped album's marker names what arrived, and claims nothing of
    // the picture the stop cut off.
    EXPECT_EQ(ReadMarkerLine(AlbumFolder("second")), QString());
    EXPECT_EQ(ReadMarkerArrivals(AlbumFolder("second")), QSet<QString>{PictureUrl("/2/a.jpg")});
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("下载完毕"));
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_IDLE);

    // The worker still fetching ends its transfer and leaves nothing under
    // the final name, nor a part file.
    WaitForIdleWorkers();
    // After the fetching worker ends, the second album holds only its arrived picture and marker:
    // no b.jpg and no part file.
    EXPECT_EQ(FilesIn(AlbumFolder("second")), (QStringList{"a.jpg", "pic.kro"}));
}

TEST_F(DownloadTest, AStopBeforeAnAlbumsFirstPictureLeavesNoFolderOfItsOwn)
{
    AddAlbum(QStringLiteral("first"), {"/1/a.jpg"});
    const int second = AddAlbum(QStringLiteral("second"), {});
    // The second album's only picture stalls, so the stop comes before any picture of it arrives.
    AddStalledPicture(second, "/2/b.jpg");

    StopWhileFetching("/2/b.jpg");
    WaitForIdleWorkers();

    // No picture arrived for the second album, so its folder is never created.
    EXPECT_FALSE(QFileInfo::exists(AlbumFolder("second")));
    EXPECT_EQ(FilesIn(AlbumFolder("first")), (QStringList{"a.jpg", "pic.kro"}));
    // The save root made for the first album stays in place.
    EXPECT_TRUE(QFileInfo(saveDir.Path()).isDir());
}

TEST_F(DownloadTest, StopWhileListingAsksWhetherToKeepWhatWasListed)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // The host answers the keep question with this value.
        host.m_bYes = keep;
        engine->m_pAlbums->Clear();
        host.m_checked.clear();
        m_albums.clear();
        const QString name = keep ? QStringLiteral("keep") : QStringLiteral("drop");
        AddAlbum(name, {"/k/1.jpg", "/k/2.jpg"});
        AddAlbum(name + "2", {"/k/3.jpg"});
        // The user presses stop after the first picture was listed.
        const PhotoLister stopping = [this](CGleanerEngine &eng, int album) {
            QString url = m_albums[album].first();
            eng.AddPicture(url, QString(), QString(), album);
            eng.StopDownload();
        };

        engine->DownloadAlbums(stopping);

        // Whether the listed picture is downloaded follows the answer to the question.
        EXPECT_EQ(QFileInfo::exists(AlbumFolder(name) + "1.jpg"), keep);
        // A listing cut short marks no address from which on all arrived.
        EXPECT_EQ(ReadMarkerLine(AlbumFolder(name)), QString());
        EXPECT_EQ(ReadMarkerArrivals(AlbumFolder(name)).size(), keep ? 1 : 0);
        // The second album is never started in either round.
        EXPECT_FALSE(QFileInfo::exists(AlbumFolder(name + "2")));
        EXPECT_EQ(engine->m_nDownState.load(), DOWN_IDLE);
    }
    // One question per round, so two over both rounds.
    EXPECT_EQ(host.Questions().size(), 2);
}

TEST_F(DownloadTest, ListOnlyWritesOneListFilePerAlbumAndFetchesNothing)
{
    // OPT_LIST_ONLY makes the run write lists instead of fetching pictures.
    SetOptions(OPT_LIST_ONLY);
    AddAlbum(QStringLiteral("one"), {"/l/1.jpg", "/l/2.jpg", "/l/3.jpg"});
    AddAlbum(QStringLiteral("two"), {"/l/4.jpg"});
    m_albums[1].append(PictureUrl("/l/5.jpg") + "\r\n" + PictureUrl("/l/6.jpg"));

    engine->DownloadAlbums(Lister());

    EXPECT_TRUE(server->Requests().empty());
    // The album folder holds only a list file named after the album.
    EXPECT_EQ(FilesIn(AlbumFolder("one")), QStringList{"one.lst"});
    EXPECT_EQ(
        ReadFileBytes(AlbumFolder("one") + "one.lst"),
        (PictureUrl("/l/1.jpg") + "\r\n" + PictureUrl("/l/2.jpg") + "\r\n" + PictureUrl("/l/3.jpg") + "\r\n")
            .toLatin1());
    // Album two has three lines: 4.jpg, then 5.jpg and its fallback 6.jpg on separate lines.
    EXPECT_EQ(ReadFileBytes(AlbumFolder("two") + "two.lst").count("\r\n"), 3);
}

TEST_F(DownloadTest, PostProcessingOptions)
{
    // OPT_FIX_FORMAT, OPT_FIX_ORDER and OPT_OPEN_FOLDER are combined into one mask.
    SetOptions(OPT_FIX_FORMAT | OPT_FIX_ORDER | OPT_OPEN_FOLDER);
    AddAlbum(QStringLiteral("album"), {"/o/1.png", "/o/2.png", "/o/3.png"});
    const QDateTime before = QDateTime::currentDateTime();

    engine->DownloadAlbums(Lister());

    // The bodies start with FF D8: JPEG whatever the address says.
    const QString folder = AlbumFolder("album");
    EXPECT_EQ(FilesIn(folder), (QStringList{"1.jpg", "2.jpg", "3.jpg", "pic.kro"}));
    EXPECT_EQ(engine->m_job.m_arrFileNames, (QStringList{"1.jpg", "2.jpg", "3.jpg"}));
    const QDateTime first = QFileInfo(folder + "1.jpg").lastModified();
    // The first picture's time is within five seconds of the run's start.
    EXPECT_LE(std::abs(first.secsTo(before)), 5);
    // The times step back a minute per picture in list order: 2.jpg is 60 s older than 1.jpg and
    // 3.jpg is 120 s older.
    EXPECT_EQ(QFileInfo(folder + "2.jpg").lastModified().secsTo(first), 60);
    EXPECT_EQ(QFileInfo(folder + "3.jpg").lastModified().secsTo(first), 120);
    // The album folder is opened once after the run.
    EXPECT_EQ(host.OpenedFolders(), QStringList{folder});
}

TEST_F(DownloadTest, SkipRuleDownloadsOnlyPicturesNewerThanTheLastRun)
{
    SetOptions(OPT_SKIP_EARLIER);
    // The newest picture is listed first, as the skip rule expects.
    AddAlbum(QStringLiteral("album"), {"/s/3.jpg", "/s/2.jpg", "/s/1.jpg"});
    engine->DownloadAlbums(Lister());
    ASSERT_EQ(FilesIn(AlbumFolder("album")).size(), 4);

    // Two new pictures on top; the listing stops at the stored newest one.
    m_albums[0].prepend(PictureUrl("/s/4.jpg"));
    m_albums[0].prepend(PictureUrl("/s/5.jpg"));
    server->Route(kHost, "/s/4.jpg", Reply::Text(PictureBody("/s/4.jpg"), "image/jpeg"));
    server->Route(kHost, "/s/5.jpg", Reply::Text(PictureBody("/s/5.jpg"), "image/jpeg"));
    server->ClearRequests();
    engine->DownloadAlbums(Lister());

    // Only the two new pictures are fetched, and the listing stops at the picture stored last
    // time.
    EXPECT_EQ(server->Requests().size(), 2u);
    EXPECT_EQ(engine->RunPictures(), 2);
    // The marker now names the newest address, 5.jpg, ready for the next run.
    EXPECT_EQ(ReadMarkerLine(AlbumFolder("album")), PictureUrl("/s/5.jpg"));
}

TEST_F(DownloadTest, ReRunsFetchExactlyWhatIsMissing)
{
    SetOptions(OPT_SKIP_EARLIER);
    AddAlbum(QStringLiteral("album"), {"/m/4.jpg", "/m/2.jpg", "/m/1.jpg"});
    // Picture 3 fails the first time: the site answers with an error page.
    m_albums[0].insert(1, PictureUrl("/m/3.jpg"));
    Reply busy = Reply::Text("<html>busy</html>");
    busy.status = 500;
    server->Route(kHost, "/m/3.jpg", busy);
    engine->DownloadAlbums(Lister());
    // The 500 answer fails picture 3, and the other three arrive.
    EXPECT_EQ(engine->RunFailed(), 1);
    EXPECT_EQ(FilesIn(AlbumFolder("album")), (QStringList{"1.jpg", "2.jpg", "4.jpg", "pic.kro"}));

    // The second run brings picture 3 and nothing else.
    server->Route(kHost, "/m/3.jpg", Reply::Text(PictureBody("/m/3.jpg"), "image/jpeg"));
    server->ClearRequests();
    engine->DownloadAlbums(Lister());
    // Although picture 3 failed in the first run, the second run lists on past 4.jpg, which it
    // skips, and fetches only 3.jpg.
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].path, "/m/3.jpg");
    EXPECT_EQ(engine->RunFailed(), 0);
    EXPECT_EQ(engine->Report().m_albums[0].m_nSkipped, 1); // 4.jpg, listed before it
    EXPECT_EQ(ReadFileBytes(AlbumFolder("album") + "3.jpg").toStdString(), PictureBody("/m/3.jpg"));

    // The third finds the album whole.
    server->ClearRequests();
    engine->DownloadAlbums(Lister());
    // With every picture present, the third run makes no request.
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(engine->RunFailed(), 0);
}

TEST_F(DownloadTest, FailedAddressesTryTheFallbackAndReportTheirReason)
{
    const int album = AddAlbum(QStringLiteral("album"), {});
    Reply gone = Reply::Text("<html>not here</html>");
    gone.status = 404;
    server->Route(kHost, "/gone.jpg", gone);
    // The body is an HTML page although the reply is labelled image/jpeg, so it is rejected by its
    // content.
    server->Route(kHost, "/page.jpg", Reply::Text("<!DOCTYPE html><html>login</html>", "image/jpeg"));
    server->Route(kHost, "/copy.jpg", Reply::Text(PictureBody("/copy.jpg"), "image/jpeg"));
    // The three addresses are: gone.jpg with copy.jpg as fallback, the HTML page, and gone.jpg
    // again without a fallback.
    m_albums[album] = {PictureUrl("/gone.jpg") + "\r\n" + PictureUrl("/copy.jpg"), PictureUrl("/page.jpg"),
                       PictureUrl("/gone.jpg")};

    engine->DownloadAlbums(Lister());

    // The 404 on the first gone.jpg is covered by the fallback, whose body is saved under the name
    // gone.jpg.
    EXPECT_EQ(ReadFileBytes(AlbumFolder("album") + "gone.jpg").toStdString(), PictureBody("/copy.jpg"));
    EXPECT_EQ(FilesIn(AlbumFolder("album")), (QStringList{"gone.jpg", "pic.kro"}));
    const AlbumReport &report = engine->Report().m_albums.at(0);
    EXPECT_EQ(report.m_nListed, 3);
    EXPECT_EQ(report.m_nArrived, 1);
    ASSERT_EQ(report.m_failures.size(), 2);
    EXPECT_EQ(report.m_failures[0].m_strReason, "not a picture (HTML)");
    EXPECT_EQ(report.m_failures[1].m_strReason, "HTTP 404");
    // The second gone.jpg would have been saved as gone(2).jpg, because gone.jpg is already taken.
    EXPECT_EQ(report.m_failures[1].m_strPath, AlbumFolder("album") + "gone(2).jpg");
    EXPECT_EQ(engine->RunFailed(), 2);
}

TEST_F(DownloadTest, ALaterRunKeepsAnEarlierPictureOfTheSameName)
{
    AddAlbum(QStringLiteral("album"), {"/k/1.jpg"});
    const QString folder = AlbumFolder("album");
    QDir().mkpath(folder);
    WriteFileBytes(folder + "1.jpg", "an earlier picture");
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(ReadFileBytes(folder + "1.jpg"), "an earlier picture");
    // The existing file with different content is kept, and the new picture gets the next free
    // name, 1(2).jpg.
    EXPECT_EQ(ReadFileBytes(folder + "1(2).jpg").toStdString(), PictureBody("/k/1.jpg"));
    // The same picture again is recognised, not copied.
    engine->DownloadAlbums(Lister());
    // The second run finds the same content already present under 1(2).jpg and adds no further
    // copy.
    EXPECT_EQ(FilesIn(folder), (QStringList{"1(2).jpg", "1.jpg", "pic.kro"}));
    EXPECT_EQ(engine->RunFailed(), 0);
}

TEST_F(DownloadTest, AJobRemovesThePartFilesOfItsPicturesThatAKilledRunLeft)
{
    AddAlbum(QStringLiteral("album"), {"/p/1.jpg"});
    const QString folder = AlbumFolder("album");
    QDir().mkpath(folder);
    // The part file is named after this job's picture 1.jpg.
    WriteFileBytes(folder + "1.jpg.1a2b3c4d.part", QByteArray(100000, 'x'));
    WriteFileBytes(folder + "notes.txt.1a2b3c4d.part", "someone else's");
    engine->DownloadAlbums(Lister());
    // Only the part file of the job's own picture is removed; the one for notes.txt is left.
    EXPECT_EQ(FilesIn(folder), (QStringList{"1.jpg", "notes.txt.1a2b3c4d.part", "pic.kro"}));
}

TEST_F(DownloadTest, AFullDiskStopsTheRunWithOneMessage)
{
    SmallDisk disk(600);
    REQUIRE_SMALL_DISK(disk);
    host.m_strSavePath = disk.Path();
    // One worker makes the pictures arrive one at a time until the disk is full.
    SetWorkers(1);
    std::vector<std::string> paths;
    for (int i = 1; i <= 10; ++i) {
        const std::string path = "/full/" + std::to_string(i) + ".jpg";
        paths.push_back(path);
        // Each picture is 200 KiB, and ten of them do not all fit on the small disk.
        server->Route(kHost, path, Reply::Text(PictureBody(path, 200 * 1024), "image/jpeg"));
    }
    AddAlbum(QStringLiteral("one"), paths, false);
    AddAlbum(QStringLiteral("two"), {"/full/other.jpg"});

    engine->DownloadAlbums(Lister());

    const QString folder = disk.Path() + "/one/";
    const int onDisk = int(QDir(folder).entryList({"*.jpg"}, QDir::Files).size());
    EXPECT_LT(onDisk, 10);
    // Every picture that was saved is whole, at its full 200 KiB.
    for (const QString &name : QDir(folder).entryList({"*.jpg"}, QDir::Files))
        EXPECT_EQ(ReadFileBytes(folder + name).size(), 200 * 1024) << name.toStdString();
    EXPECT_TRUE(QDir(folder).entryList({"*.part"}, QDir::Files).isEmpty());
    const JobReport &report = engine->Report();
    // The full disk ends the run, so the second album is never started.
    EXPECT_EQ(report.m_albums.size(), 1); // the second album is not started
    EXPECT_EQ(report.m_albums[0].m_nArrived, onDisk);
    EXPECT_EQ(engine->RunFailed(), 10 - onDisk);
    // The stop reason carries the system's error text.
    EXPECT_TRUE(report.m_strStopReason.contains("No space left on device"));
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("保存图片失败，下载已停止：")))
        << host.Messages()[0].toStdString();
    // At most one picture beyond those saved is requested.
    EXPECT_LE(server->Requests().size(), size_t(onDisk + 1));
}

TEST_F(DownloadTest, AReadOnlyFolderFailsEveryPictureWithoutFetchingIt)
{
    SmallDisk disk(1024, true);
    REQUIRE_SMALL_DISK(disk);
    host.m_strSavePath = disk.Path();
    engine->m_settings.m_rules[0].m_nFolderMode = 1; // straight into the root
    AddAlbum(QStringLiteral("album"), {"/ro/1.jpg", "/ro/2.jpg"});
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(engine->RunFailed(), 2);
    // The write failure is found before fetching, so the server sees no request.
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(engine->Report().m_strStopReason.contains("Read-only file system"));
}

TEST_F(DownloadTest, LongChineseAlbumNameStillDownloads)
{
    // Three UTF-8 bytes per character.
    const QString name(120, QChar(0x76F8)); // 相 × 120: 360 bytes of UTF-8
    AddAlbum(name, {"/long/1.jpg"});
    engine->DownloadAlbums(Lister());
    EXPECT_EQ(engine->RunFailed(), 0);
    const QStringList folders = QDir(saveDir.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    // The folder name is shortened to at most 255 bytes of UTF-8 so the folder can be created.
    EXPECT_LE(folders.first().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo::exists(saveDir.Path() + "/" + folders.first() + "/1.jpg"));
}

// The photo-listing table as the sites fill it.
QStringList g_calls;
void ListNothing(SiteContext &, int)
{
    // Each lister records its call so the test can see which rows ran.
    g_calls.append("nothing");
}
void ListOne(SiteContext &site, int album)
{
    g_calls.append("one");
    QString url = PictureUrl("/t/1.jpg");
    // Only this lister adds a picture.
    site.AddPicture(url, QString(), QString(), album);
}
void ListNever(SiteContext &, int)
{
    g_calls.append("never");
}

TEST_F(DownloadTest, PhotoListingTableChoosesBySiteAndSubType)
{
    const SiteFamily first{
        .m_site = Site(0),
        .m_pName = "first",
        .m_photoRows = {{1, {ListOne}}, {SUB_NOT_ZERO, {ListNever}}, {0, {ListNothing, ListOne, ListNever}}}};
    const SiteFamily quiet{.m_site = Site(1), .m_pName = "quiet"};
    // This row matches any subtype but has no lister, so nothing is listed and no message is
    // shown.
    const SiteFamily empty{.m_site = Site(3), .m_pName = "empty", .m_photoRows = {{SUB_ANY, {}}}};
    // Two families share the quiet entry; site 5 has no family in the table.
    engine->SetSiteFamilies({&first, &quiet, &quiet, &empty});
    AddAlbum(QStringLiteral("album"), {"/t/1.jpg"});
    const struct {
        int site, subType;
        QStringList calls;
        QStringList messages;
    } cases[] = {
        {0, 1, {"one"}, {}},
        {0, 7, {"never"}, {}},
        {0, 0, {"nothing", "one"}, {}},
        {3, 10, {}, {}},
        {5, 0, {}, {"Error ListType Code."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.site << "/" << c.subType);
        g_calls.clear();
        engine->m_nSite = c.site;
        engine->m_nSubType = c.subType;
        const int before = int(host.Messages().size());
        // Without a lister argument, the run picks its listers from the family table.
        engine->DownloadAlbums();
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(host.Messages().mid(before), c.messages);
    }
}

std::atomic<bool> g_listing{false}, g_release{false};
void ListWhenReleased(SiteContext &, int)
{
    // Setting the flag tells the test the listing has started; the loop then holds the run until
    // released.
    g_listing = true;
    while (!g_release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(DownloadTest, DownloadButtonStartsOnceAndThenStops)
{
    const SiteFamily family{
        .m_site = Site(0), .m_pName = "waiting", .m_photoRows = {{SUB_ANY, {ListWhenReleased}}}};
    engine->SetSiteFamilies({&family});
    AddAlbum(QStringLiteral("one"), {});
    AddAlbum(QStringLiteral("two"), {});
    g_listing = false;
    g_release = false;

    // The first press starts the download on its own thread and returns true.
    EXPECT_TRUE(engine->StartOrStopDownload());
    // While a download runs, a second start is refused.
    EXPECT_FALSE(engine->StartDownload()); // one download at a time
    while (!g_listing.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A press while running stops the download and returns false, and the state becomes DOWN_STOP.
    EXPECT_FALSE(engine->StartOrStopDownload()); // the second press stops
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_STOP);
    // Releasing the lister lets the stopped run end so it can be waited for.
    g_release = true;
    engine->WaitForDownload();

    EXPECT_EQ(engine->m_nDownState.load(), DOWN_IDLE);
    // The stop during the first album means the second one is never shown.
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE), (QStringList{"正在下载第1/2个图集", "下载完毕"}));
    // Once idle, the download can start again.
    EXPECT_TRUE(engine->StartDownload()); // and it starts again
    engine->WaitForDownload();
}

} // namespace
