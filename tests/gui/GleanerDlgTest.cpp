// The main window, driven offscreen as a user drives it, against QQ Zone
// and QQ group replies from the fixture server.
#include "GleanerDlg.h"
#include "DlgFind.h"
#include "DlgJobReport.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MyGridCtrl.h"
#include "QqGroupReplies.h"
#include "ServerTest.h"
#include "TestWindow.h"
#include "TextToolkit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace fixture;

namespace {

// Drives the main window offscreen through its members and simulated mouse and keyboard input,
// while the ServerTest server answers the QQ Zone route and album-list requests and the QQ group
// album, photo and picture requests set up by ServeQzone and ServeGroup. Each case gets a fresh
// TestWindow from SetUp and must call StartWindow before fetching, because a fetch made before the
// engine reports ready does nothing. Most checks read the grid or the phase label only after
// WaitForIdle sees both engine states back at zero. The window's m_nAnswer supplies the answer to
// its questions and m_messages, m_opened and m_strSaveFile record or preset what its dialogs would
// do, so a case sets them before the action. NotificationTest adds a private message bus ahead of
// the window, and the last cases test RemoteConfig and CHistoryBox alone.
constexpr char kUserHost[] = "user.qzone.qq.com";
constexpr char kRoutePath[] = "/proxy/domain/route.store.qq.com/GetRoute";
constexpr char kAlbumListPath[] = "/proxy/domain/alist.photo.qq.com/fcgi-bin/fcg_list_album_v3";
constexpr char kRouteReply[] =
    R"(photoDomainNameCallback({"idcno":"12","default":"sz",)"
    R"("sz":{"nu":"sznu.photo.qq.com","p":"sznewp.photo.qq.com","s":"szstatic.photo.qq.com"}}))";

// Builds one album object as JSON text. priv goes in unquoted as a raw JSON value, and total goes
// through to_string, so a count of -1 comes out as "total" : -1, which the grid is expected to
// show as its unknown-count text.
std::string QzoneAlbum(const std::string &id, const std::string &name, const std::string &priv, int total)
{
    return R"({"allowAccess" : 1, "id" : ")" + id + R"(", "lastuploadtime" : 1, "name" : ")" + name
           + R"(", "order" : 0, "pre" : "https:\/\/covers.qq.com\/)" + id + R"(", "priv" : )" + priv
           + R"(, "total" : )" + std::to_string(total) + R"(, "viewtype" : 0})";
}

// Three albums: public with 7 pictures, encrypted with an unknown count,
// friends-only with 12.
std::string QzoneAlbumPage()
{
    // Albums are joined in the order A1, A2, A3, so they become grid rows 0, 1 and 2 and album
    // indexes 0, 1 and 2 in the tests below.
    return R"(shine5_Callback({"code" : 0, "data" : {"albumList" : [)" + QzoneAlbum("A1", "旅行", "1", 7)
           + "," + QzoneAlbum("A2", "日记", "5", -1) + "," + QzoneAlbum("A3", "朋友", "4", 12) + "]}});";
}

// Sent for every album-list request except the first page, so the paging the engine does after the
// first page gets an answer with no albums.
constexpr char kNoAlbumsPage[] = R"(shine5_Callback({"code" : 0, "data" : {"albumsInUser" : 0}});)";

std::string GroupPhoto(const std::string &file)
{
    // The address uses JSON-escaped slashes on the pics.qq.com host, which ServeGroup routes, and
    // the bare file name is passed as the second argument.
    return GroupPhotoJson(R"(http:\/\/pics.qq.com\/)" + file, file);
}

// Each case gets its own appDir and saveDir, a HOME pointing at a temporary folder, and a new
// TestWindow that TearDown closes and destroys before the server is torn down.
class GleanerDlgTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The documents folder the window may propose lives here.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        // The window keeps its settings in appDir; soft.dat and gleaner.ini are written there by
        // the cases that test them.
        window = std::make_unique<TestWindow>(appDir.Path());
    }

    void TearDown() override
    {
        // Yes is set first so that a window that asks before closing, as during a download, closes
        // instead of staying open over the next case.
        window->m_nAnswer = QMessageBox::Yes;
        window->close();
        window.reset();
        ServerTest::TearDown();
    }

    void StartWindow()
    {
        // The wait needs both the engine's m_bReady at 1 and the window shown; fetching earlier is
        // ignored, as FetchBeforeTheSiteListArrivesDoesNothing checks.
        window->Start(false);
        ASSERT_TRUE(
            WaitUntil([this] { return window->Engine().m_bReady.load() == 1 && window->isVisible(); }));
    }

    // A window on the same folder, as the next start of the program.
    void Restart()
    {
        // The old window is closed and destroyed before the new one is built on the same appDir,
        // so what it stored there, such as its size and save folder, is what the next one reads.
        window->close();
        window.reset();
        window = std::make_unique<TestWindow>(appDir.Path());
        StartWindow();
    }

    // delayMs holds back only the album-list replies; the route reply always comes at once.
    void ServeQzone(int delayMs = 0)
    {
        server->Route(kUserHost, kRoutePath, Reply::Text(kRouteReply));
        server->Route(kUserHost, kAlbumListPath, [delayMs](const RecordedRequest &request) {
            // Only a query containing "pageStart=0&" gets the three albums; every later page gets
            // kNoAlbumsPage.
            const bool first = request.query.find("pageStart=0&") != std::string::npos;
            Reply reply = Reply::Text(first ? QzoneAlbumPage() : kNoAlbumsPage);
            // The delay applies to every album-list page, the empty ones too.
            reply.delayMs = delayMs;
            return reply;
        });
    }

    // Three group albums of one picture each.
    void ServeGroup()
    {
        const std::string albums = "shine2_Callback({\"data\":{\"album\":[" + GroupAlbumJson("A1", "Trip", 1)
                                   + GroupAlbumJson("A2", "Home", 1) + GroupAlbumJson("A3", "Park", 1)
                                   + "]}})";
        server->Route(kGroupHost, kGroupAlbumsPath, [albums](const RecordedRequest &request) {
            // The same first-page test as for QQ Zone, on "&start=0&"; other pages get an empty
            // callback.
            const bool first = request.query.find("&start=0&") != std::string::npos;
            return Reply::Text(first ? albums : "shine2_Callback({})");
        });
        server->Route(kGroupHost, kGroupPhotosPath, [](const RecordedRequest &request) {
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine4_Callback({})");
            // Takes the two characters after "albumId=" (8 is its length), so album ids must be
            // exactly two characters; albumId=A2 yields one photo named A2.jpg.
            const std::string id = request.query.substr(request.query.find("albumId=") + 8, 2);
            return Reply::Text("shine4_Callback({\"data\":{\"photos\":[" + GroupPhoto(id + ".jpg") + "]}})");
        });
        // Each picture's body is two fixed leading bytes followed by its own path, so the three
        // files differ and each can be routed again by a case to fail or slow down.
        for (const char *path : {"/A1.jpg", "/A2.jpg", "/A3.jpg"})
            server->Route("pics.qq.com", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
    }

    // The window started, the group's albums listed and all ticked, the save
    // folder chosen: ready for "下载".
    void ListGroupAndTickAll()
    {
        // Sub-type 1 is the one source detection picks for a qun.qzone address. The ASSERTs here
        // return only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        StartWindow();
        window->SetSaveFolder(saveDir.Path());
        Fetch(QStringLiteral("123456"), 1);
        ASSERT_TRUE(WaitForIdle());
        ClickOn(window->m_pSelectAll);
    }

    void Fetch(const QString &input, int subType = 0)
    {
        // Site 0 is chosen first because both QQ Zone and QQ group listings are under it and the
        // sub-type box shows only there.
        window->m_pSite->setCurrentIndex(0);
        window->m_pInput->setEditText(input);
        window->m_pSubType->setCurrentIndex(subType);
        window->m_pFetch->click();
    }

    bool WaitForIdle()
    {
        // Idle needs all three: no list run, no download run and no engine thread still busy.
        return WaitUntil([this] {
            CGleanerEngine &engine = window->Engine();
            return engine.m_nListState.load() == 0 && engine.m_nDownState.load() == 0
                   && !engine.ThreadsBusy();
        });
    }

    // As a person does it: a click on the visible "导出" link.
    void ClickExportLink()
    {
        QLabel *link = nullptr;
        // Keeps the last visible label whose text contains ">导出<", the link text between markup
        // tags; hidden labels are passed over.
        for (QLabel *label : window->findChildren<QLabel *>())
            link = label->isVisible() && label->text().contains(QStringLiteral(">导出<")) ? label : link;
        ASSERT_NE(link, nullptr);
        // The click lands at the label's centre, where a person would click it.
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    }

    QString Cell(int row, int column) const
    {
        // Column 0 is the tick column, so the album data the cases compare starts at column 1.
        return window->Grid().model()->index(row, column).data().toString();
    }

    TempDir appDir;
    TempDir saveDir;
    std::unique_ptr<TestWindow> window;
};

TEST_F(GleanerDlgTest, FetchListsTheAlbumsInTheGrid)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());

    CMyGridCtrl &grid = window->Grid();
    // Checked before the loop indexes rows 0 to 2.
    ASSERT_GE(grid.model()->rowCount(), 3);
    const QStringList expected[] = {
        {"1", "旅行", "7", ""},
        {"2", "日记", "未知", "加密相册"},
        {"3", "朋友", "12", "好友可见"},
    };
    // column + 1 skips the tick column; row 1 shows the unknown count because its total is -1 and
    // a remark because its priv is 5, while priv 1 leaves row 0's remark empty.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Cell(row, column + 1), expected[row][column]) << row << "," << column;
    // Both albums and row count are 3 here, since every page after the first is empty.
    const int albums = window->Engine().m_pAlbums->Count();
    EXPECT_EQ(grid.model()->rowCount(), albums);
    EXPECT_EQ(window->m_pAlbumGroup->title(), QStringLiteral("相册列表(共%1个)  已选 0 个相册").arg(albums));
    EXPECT_EQ(window->m_pPhase->text(), QStringLiteral("获取相册列表完成，共%1个").arg(albums));
    EXPECT_EQ(window->m_pFetch->text(), QStringLiteral("获取相册"));
    EXPECT_TRUE(window->m_pDownload->isEnabled());
    EXPECT_TRUE(window->m_pInput->isEnabled());
    // The input went into the history, at the top of the box's list.
    EXPECT_EQ(window->m_pInput->Entries().value(0), QStringLiteral("12345"));
}

TEST_F(GleanerDlgTest, FetchBeforeTheSiteListArrivesDoesNothing)
{
    ServeQzone();
    window->m_pInput->setEditText(QStringLiteral("12345"));
    // Called directly before StartWindow, while the engine is not yet ready.
    window->OnFetchClicked();
    // Lets any queued work run before checking that nothing started and no request reached the
    // server.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Engine().m_nListState.load(), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(GleanerDlgTest, PressingFetchAgainStopsAndTheWindowKeepsAnswering)
{
    // The 1500 ms delay keeps the first album-list reply pending long enough to measure and then
    // stop.
    ServeQzone(1500);
    StartWindow();
    int ticks = 0;
    QTimer timer;
    // The timer ticks every 10 ms; more than 10 ticks in 500 ms shows the event loop kept turning
    // while the reply was pending.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);

    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitUntil([this] { return window->m_pFetch->text() == QStringLiteral("终止获取"); }));
    EXPECT_FALSE(window->m_pDownload->isEnabled());
    EXPECT_FALSE(window->m_pSite->isEnabled());
    // While the reply is pending the event loop turns.
    ASSERT_TRUE(WaitUntil([this] { return !server->RequestsTo(kAlbumListPath).empty(); }));
    const int before = ticks;
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&clock] { return clock.elapsed() >= 500; });
    EXPECT_GT(ticks - before, 10);

    // The second click on the same button, now showing its stop text, must set LIST_STOP at once:
    // the state is read before any event is processed.
    window->m_pFetch->click();
    EXPECT_EQ(window->Engine().m_nListState.load(), LIST_STOP);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(window->m_pFetch->text(), QStringLiteral("获取相册"));
    // Stopped after the page in hand: the second page was never asked for.
    EXPECT_EQ(server->RequestsTo(kAlbumListPath).size(), 1u);
}

TEST_F(GleanerDlgTest, DownloadTakesTheTickedRows)
{
    ServeGroup();
    StartWindow();
    window->SetSaveFolder(saveDir.Path());
    Fetch(QStringLiteral("123456"), 1);
    ASSERT_TRUE(WaitForIdle());
    CMyGridCtrl &grid = window->Grid();
    ASSERT_EQ(grid.model()->rowCount(), 3);

    // Ticks, clicked in the tick column; a selected row is not a tick.
    for (int row : {0, 2}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Row 1 is selected but not ticked, so the title counts 2 and A2 must not be downloaded.
    grid.selectRow(1);
    EXPECT_EQ(window->m_pAlbumGroup->title(), QStringLiteral("相册列表(共3个)  已选 2 个相册"));
    ClickOn(window->m_pDownload);
    // Either condition ends the wait, because a short download can finish before the first check
    // sees a running state.
    ASSERT_TRUE(WaitUntil([this] {
        return window->Engine().m_nDownState.load() != 0 || window->m_pPhase->text().startsWith("下载完毕");
    }));
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(window->m_pPhase->text(), QStringLiteral("下载完毕：保存 2 张"));
    // The report window appears only when something is to be reported; here every picture arrived.
    EXPECT_EQ(window->findChild<CDlgJobReport *>(), nullptr); // nothing to tell
    EXPECT_EQ(window->m_pDownload->text(), QStringLiteral("下载"));
    EXPECT_TRUE(window->m_pFetch->isEnabled());
    QStringList saved;
    // Subdirectories are searched because the pictures may land in per-album folders under the
    // save folder.
    QDirIterator files(saveDir.Path(), {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        saved.append(QFileInfo(files.next()).fileName());
    saved.sort();
    EXPECT_EQ(saved, QStringList({"A1.jpg", "A3.jpg"}));

    // The exported list holds every album of the run, not only the last.
    window->m_strSaveFile = saveDir.File(QStringLiteral("run.txt"));
    ASSERT_TRUE(
        ClickMenuEntry(window->menuBar(), QStringLiteral("下载列表"), QStringLiteral("导出下载文件")));
    EXPECT_EQ(ReadFileBytes(window->m_strSaveFile),
              QByteArray("http://pics.qq.com/A1.jpg\r\nhttp://pics.qq.com/A3.jpg\r\n"));
}

TEST_F(GleanerDlgTest, FindAndFilterKeepTheTicks)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    const int albums = window->Engine().m_pAlbums->Count();
    ClickOn(window->m_pSelectAll);
    // CheckedAlbums returns album indexes, so its size is the number of ticks.
    EXPECT_EQ(window->CheckedAlbums().size(), albums);

    window->OnFindLink();
    ASSERT_TRUE(window->m_pFind->isVisible());
    window->m_pFind->findChild<QLineEdit *>()->setText(QStringLiteral("日记"));
    // The second album, index 1, is the only name matching the keyword.
    window->m_pFind->FindNext();
    EXPECT_EQ(window->Grid().CurrentAlbum(), 1);
    window->m_pFind->FindNext(); // no later match: found again from the top
    EXPECT_EQ(window->Grid().CurrentAlbum(), 1);
    EXPECT_EQ(window->CheckedAlbums().size(), albums);

    // The filter leaves one row, whose number column still reads 3, the album's place in the full
    // list.
    window->ApplyFilter(QStringLiteral("朋友"));
    ASSERT_EQ(window->Grid().model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("朋友"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("3"));
    ClickOn(window->m_pSelectAll); // unticks what is shown
    QList<int> others;
    // others holds every index but 2, here {0, 1}: unticking the one shown row leaves the hidden
    // ticks alone.
    for (int album = 0; album < albums; ++album)
        if (album != 2)
            others.append(album);
    EXPECT_EQ(window->CheckedAlbums(), others);
    // A filter that matches nothing shows no rows but keeps the ticks; the empty filter brings
    // back all rows.
    window->ApplyFilter(QStringLiteral("无此相册"));
    EXPECT_EQ(window->Grid().model()->rowCount(), 0);
    window->ApplyFilter(QString());
    EXPECT_EQ(window->Grid().model()->rowCount(), albums);
    EXPECT_EQ(window->CheckedAlbums(), others);
    // The title counts every album and every tick, shown or not: 3 albums, 2 ticked.
    EXPECT_EQ(window->m_pAlbumGroup->title(),
              QStringLiteral("相册列表(共%1个)  已选 %2 个相册").arg(albums).arg(albums - 1));
}

TEST_F(GleanerDlgTest, ExportWritesTheGridInUtf8OrGbk)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    // Filtered to one row, so the export holds only the header and the row for album A2.
    window->ApplyFilter(QStringLiteral("日记"));
    window->m_strSaveFile = saveDir.File(QStringLiteral("albums.csv"));
    // Yes answers the question that follows, which adds the address column.
    window->m_nAnswer = QMessageBox::Yes;

    ASSERT_NO_FATAL_FAILURE(ClickExportLink());

    // The notice comes first and the question second, so both are in m_messages by index.
    EXPECT_EQ(window->m_messages.value(0),
              QStringLiteral("此导出为导出表格内容，如需下载图片，请点击右上角的 下载 按钮。"));
    EXPECT_EQ(window->m_messages.value(1), QStringLiteral("是否导出相册网址?"));
    // The address is built from the route reply's idcno 12, the input 12345 and album id A2,
    // giving idcNum=12&hostUin=12345&albumid=A2; lines end in CR LF.
    const QString expected = QStringLiteral(
        "序号,名称,数量,备注,网址\r\n2,日记,未知,加密相册,idcNum=12&hostUin=12345&albumid=A2\r\n");
    // The UTF-8 file carries three leading bytes ahead of the text; the GBK file below has none.
    EXPECT_EQ(ReadFileBytes(window->m_strSaveFile), "\xEF\xBB\xBF" + expected.toUtf8());

    // The chosen filter text selects the encoding; the same path is written again and now holds
    // the GBK bytes.
    window->m_strSaveFilter = QStringLiteral("CSV GBK (*.csv)");
    ASSERT_NO_FATAL_FAILURE(ClickExportLink());
    EXPECT_EQ(ReadFileBytes(window->m_strSaveFile), TextToGbk(expected));
}

TEST_F(GleanerDlgTest, AnExportThatCannotBeWrittenIsTold)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    // The folder gone/ does not exist under saveDir, so the write fails.
    window->m_strSaveFile = saveDir.File(QStringLiteral("gone/albums.csv"));
    ASSERT_NO_FATAL_FAILURE(ClickExportLink());
    // The failure is the third message, after the notice and the address question.
    ASSERT_EQ(window->m_messages.size(), 3);
    EXPECT_TRUE(window->m_messages[2].startsWith(QStringLiteral("导出失败：")))
        << window->m_messages[2].toStdString();
    EXPECT_TRUE(window->m_messages[2].contains(QStringLiteral("albums.csv")));
}

TEST_F(GleanerDlgTest, ADamagedSettingsFileIsToldOnceTheWindowIsUp)
{
    // soft.dat is filled with a single repeated byte, so the window cannot read it as settings.
    WriteFileBytes(appDir.File("soft.dat"), QByteArray(19808, '\xEE'));
    Restart();
    // Exactly one message, told after the window is up rather than while it starts.
    ASSERT_EQ(window->m_messages.size(), 1);
    EXPECT_TRUE(window->m_messages[0].contains(QStringLiteral("设置文件已损坏")))
        << window->m_messages[0].toStdString();
    // The first restart wrote a fresh soft.dat, so the second finds nothing to report.
    Restart(); // repaired: nothing more to say
    EXPECT_TRUE(window->m_messages.isEmpty());
}

// The login menu lists every family's login in its place, and a site's own
// option is offered only while that site is chosen.
TEST_F(GleanerDlgTest, MenusShowTheFamiliesLoginsAndTheirOwnOptions)
{
    StartWindow();
    // Collects every non-separator entry of the top-level menu whose title matches exactly.
    auto menuTexts = [this](const QString &title) {
        QStringList texts;
        for (QAction *top : window->menuBar()->actions())
            if (top->text() == title)
                for (QAction *item : top->menu()->actions())
                    if (!item->isSeparator())
                        texts.append(item->text());
        return texts;
    };
    // The list is compared in order, so each entry's place in the menu is checked too.
    EXPECT_EQ(menuTexts(QStringLiteral("登录(&L)")),
              (QStringList{"登录方式1（如果登录失败，可勾选该项后再登录）", "登录方式2", "QQ空间/QQ群",
                           "新浪微博（登录时勾上下次自动登录）", "百度", "微商相册", "花瓣网",
                           "又拍（下载器没弹窗提示你登录，就不要在这里登录）", "Instagram", "京东(jd.com)",
                           "淘宝（Taobao）", "人人", "美空", "腾讯微博（登录时勾上下次自动登录）", "虎扑",
                           "自定义登录", "导入cookies.txt", "导出cookies.txt", "从浏览器导入登录"}));
    auto yupooOption = [this] {
        for (QAction *top : window->menuBar()->actions())
            if (top->text() == QStringLiteral("设置(&T)")) {
                // The menu is never opened here, so aboutToShow is emitted directly before its
                // entries are read.
                emit top->menu()->aboutToShow();
                for (QAction *item : top->menu()->actions())
                    if (item->text().startsWith(QStringLiteral("又拍相册下载大图")))
                        return item->isEnabled();
            }
        return false;
    };
    // Of sites 0, 7 and 11, the option is expected enabled only for 7.
    for (const int site : {0, 7, 11}) {
        SCOPED_TRACE(site);
        window->m_pSite->setCurrentIndex(site);
        EXPECT_EQ(yupooOption(), site == 7);
    }
}

TEST_F(GleanerDlgTest, SourceDetectionPicksSiteAndSubType)
{
    StartWindow();
    const struct {
        int startSite;
        const char *input;
        int site;
        // startSite is chosen before detection; site and subType are what detection must leave.
        int subType; // -1: not checked
    } cases[] = {
        {0, "http://qun.qzone.qq.com/group#!/123456/photo", 0, 1},
        {0, "https://user.qzone.qq.com/12345/photo", 0, 0},
        {0, "https://detail.zol.com.cn/cell_phone/index1.shtml", 16, -1},
        {0, "https://www.163.com/x?from=qq.com/", 2, -1},
        {4, "https://example.org/album/1", 4, -1},
        {4, "12345", 4, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        window->m_pSite->setCurrentIndex(c.startSite);
        window->m_pInput->setEditText(QString::fromUtf8(c.input));
        // The 163.com address carries qq.com only in its query and still goes to site 2, and an
        // unknown host or a bare number leaves site 4 as it was.
        window->DetectSourceFromInput();
        EXPECT_EQ(window->m_pSite->currentIndex(), c.site);
        EXPECT_EQ(window->Engine().m_nSite, c.site);
        // isVisibleTo is taken relative to the window, and the sub-type box must show exactly when
        // site 0 is chosen.
        EXPECT_EQ(window->m_pSubType->isVisibleTo(window.get()), c.site == 0);
        if (c.subType >= 0) {
            EXPECT_EQ(window->m_pSubType->currentIndex(), c.subType);
        }
    }
}

TEST_F(GleanerDlgTest, SaveFolderHistoryAndTheTemporaryFolderRule)
{
    StartWindow();
    // The program runs from a folder under /tmp: pictures go to the
    // documents folder instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The proposal is the documents location under the temporary HOME plus the program's own
    // subfolder, with a trailing slash.
    EXPECT_EQ(window->m_pSavePath->currentText(), documents + QStringLiteral("/图集收藏家/"));

    window->SetSaveFolder(saveDir.Path());
    // The same folder in upper case is not a new entry: the history keeps one, the box shows the
    // newest spelling with a slash added, and the stored history keeps the first spelling.
    window->SetSaveFolder(saveDir.Path().toUpper());
    EXPECT_EQ(window->m_pSavePath->Entries().size(), 1);
    EXPECT_EQ(window->m_pSavePath->currentText(), saveDir.Path().toUpper() + QLatin1Char('/'));
    // The history survives in soft.dat.
    EXPECT_EQ(HistoryEntries(window->Engine().m_settings, HISTORY_SAVE_PATH).value(0),
              saveDir.Path() + QLatin1Char('/'));
}

TEST_F(GleanerDlgTest, ShopOptionsAreNeverOnTogether)
{
    StartWindow();
    // Site 11 is chosen first; menu commands are issued by number through OnMenuCommand.
    window->m_pSite->setCurrentIndex(11);
    window->OnMenuCommand(32814);
    // Turning the second option on after the first leaves only the second checked.
    window->OnMenuCommand(32808);
    EXPECT_TRUE(window->MenuAction(32808)->isChecked());
    EXPECT_FALSE(window->MenuAction(32814)->isChecked());
    EXPECT_TRUE(window->MenuAction(32808)->isEnabled());
    EXPECT_FALSE(window->MenuAction(32776)->isEnabled()); // Yupoo's only
    // Checking this entry also sets the engine's m_nLoginMode to 1.
    window->OnMenuCommand(32796);
    EXPECT_TRUE(window->MenuAction(32796)->isChecked());
    EXPECT_EQ(window->Engine().m_nLoginMode, 1);
}

TEST_F(GleanerDlgTest, CoversViewShowsEveryAlbumAndKeepsTheTicks)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    const int albums = window->Engine().m_pAlbums->Count();
    CMyGridCtrl &grid = window->Grid();
    // Ticks album 1 by clicking its tick cell before the layout changes.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, 0)).center());

    // In the covers layout the row count is the album count rounded up to whole rows: 3 albums in
    // 2 columns would make 2 rows.
    window->m_pThumb->click();
    EXPECT_FALSE(grid.IsListLayout());
    const int columns = grid.model()->columnCount();
    EXPECT_EQ(grid.model()->rowCount(), (albums + columns - 1) / columns);
    // Column 1 of row 0 shows album 1 as its number and name, and carries the tick set in the list
    // layout.
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2.日记"));
    EXPECT_EQ(grid.model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(window->m_pFindLink->isEnabled());

    // A second click goes back to the list, where album 1 alone is still ticked.
    window->m_pThumb->click();
    EXPECT_TRUE(grid.IsListLayout());
    EXPECT_EQ(grid.model()->rowCount(), albums);
    EXPECT_EQ(window->CheckedAlbums(), QList<int>{1});
}

TEST_F(GleanerDlgTest, ClipboardTextBecomesTheInputUnlessItIsLong)
{
    const struct {
        QString clip;
        QString input;
    } cases[] = {
        {QStringLiteral("  https://user.qzone.qq.com/12345  "),
         QStringLiteral("https://user.qzone.qq.com/12345")},
        {QString(199, QLatin1Char('x')), QString(199, QLatin1Char('x'))},
        {QString(200, QLatin1Char('x')), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clip.size());
        QGuiApplication::clipboard()->setText(c.clip);
        // The clipboard is read when the window starts, so each case needs a new window.
        Restart();
        EXPECT_EQ(window->m_pInput->currentText(), c.input);
    }
    // Cleared so a later case starting a window finds no text to take.
    QGuiApplication::clipboard()->clear();
}

TEST_F(GleanerDlgTest, DroppedFileSetsTheSaveFolderAndTheWindowKeepsItsPlace)
{
    StartWindow();
    const QString file = saveDir.File(QStringLiteral("picture.jpg"));
    WriteFileBytes(file, "x");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The enter event must be accepted, or a real drag would never deliver the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    // Dropping a file makes its containing folder the save folder, with a trailing slash.
    EXPECT_EQ(window->m_pSavePath->currentText(), saveDir.Path() + QLatin1Char('/'));

    // Both the size and the dropped folder must be there after the restart.
    window->resize(720, 480);
    Restart();
    EXPECT_EQ(window->size(), QSize(720, 480));
    EXPECT_EQ(window->m_pSavePath->currentText(), saveDir.Path() + QLatin1Char('/'));
}

// With a history to match, every key typed into the input and save-path
// boxes still lands there, and the fetch takes the text as typed.
TEST_F(GleanerDlgTest, TypingIntoBoxesWithAHistoryKeepsEveryKey)
{
    ServeQzone();
    StartWindow();
    window->SetSaveFolder(saveDir.Path());
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    // Keys typed by TypeIntoFocus reach the focused widget only while the window is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The earlier fetch put 12345 in the history, so typing it again has an entry to match while
    // each key still lands in the box.
    ClickOn(window->m_pInput->lineEdit());
    window->m_pInput->lineEdit()->clear();
    TypeIntoFocus(QStringLiteral("12345"));
    EXPECT_EQ(window->m_pInput->currentText(), QStringLiteral("12345"));
    window->m_pFetch->click();
    ASSERT_TRUE(WaitForIdle());
    // The last album-list request shows that the fetch used the typed text.
    EXPECT_TRUE(server->RequestsTo(kAlbumListPath).back().query.find("hostUin=12345&") != std::string::npos);

    ClickOn(window->m_pSavePath->lineEdit());
    window->m_pSavePath->lineEdit()->clear();
    const QString folder = saveDir.Path() + QStringLiteral("/Trip/");
    TypeIntoFocus(folder);
    EXPECT_EQ(window->m_pSavePath->currentText(), folder);
    EXPECT_EQ(window->SavePathText(), folder);
}

// A private session bus (a real dbus-daemon) with a notification service on
// it that keeps what it is sent.
class NotificationBus : public QDBusVirtualObject {
public:
    NotificationBus()
    {
        // dbus-daemon with --print-address writes its bus address as the first line of its output.
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // If the daemon does not start or print within 5 seconds, the constructor returns with
        // m_bReady false.
        if (!m_daemon.waitForStarted(5000) || !WaitUntil([this] { return m_daemon.canReadLine(); }, 5000))
            return;
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // Set before the window is built, so the window's session-bus connection goes to this
        // daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // A named connection, so the destructor can close it by the same name.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("notifications"));
        // Ready only when both the object path and the service name were registered.
        m_bReady = bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this)
                   && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationBus() override
    {
        // The connection is closed before the daemon is killed and reaped, so no daemon outlives
        // the case.
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool Ready() const { return m_bReady; }
    // summary and body of each notification
    QList<QStringList> m_shown;

    // Returns no introspection data; only Notify calls are handled.
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // The Notify call of the freedesktop notification interface has eight arguments, the
        // fourth and fifth being summary and body; anything else is left unhandled.
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        m_shown.append({message.arguments()[3].toString(), message.arguments()[4].toString()});
        // Each notification gets its running count as id, 1 for the first.
        connection.send(message.createReply(QVariant::fromValue(uint(m_shown.size()))));
        return true;
    }

private:
    QProcess m_daemon;
    bool m_bReady = false;
};

// Builds the bus in SetUp before the window and removes it in TearDown after the window is gone.
class NotificationTest : public GleanerDlgTest {
protected:
    // The bus comes first: the window's connection to it is made once.
    void SetUp() override
    {
        bus = std::make_unique<NotificationBus>();
        GleanerDlgTest::SetUp();
    }
    void TearDown() override
    {
        // The window goes first, so it never talks to a bus that has stopped.
        GleanerDlgTest::TearDown();
        bus.reset();
    }
    std::unique_ptr<NotificationBus> bus;
};

TEST_F(NotificationTest, ARunThatEndsWhileThePersonIsElsewhereIsToldByTheDesktop)
{
    // Fails at once where dbus-daemon cannot be started.
    ASSERT_TRUE(bus->Ready());
    ServeGroup();
    ASSERT_NO_FATAL_FAILURE(ListGroupAndTickAll());

    // While the person looks at the window, the window is enough.
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([this] { return window->isActiveWindow(); }));
    // Each run saves into its own folder under saveDir.
    window->SetSaveFolder(saveDir.File(QStringLiteral("first")));
    ClickOn(window->m_pDownload);
    ASSERT_TRUE(
        WaitUntil([this] { return window->m_pPhase->text().startsWith(QStringLiteral("下载完毕")); }));
    ASSERT_TRUE(WaitForIdle());
    QTest::qWait(200); // a notification would be on the bus by now
    EXPECT_TRUE(bus->m_shown.isEmpty());

    // Another window takes the activation, so the main window is no longer active when the second
    // run ends.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(WaitUntil([this] { return !window->isActiveWindow(); }));
    window->SetSaveFolder(saveDir.File(QStringLiteral("second")));
    ClickOn(window->m_pDownload);
    ASSERT_TRUE(WaitUntil([this] { return !bus->m_shown.isEmpty(); }));
    ASSERT_TRUE(WaitForIdle());
    // Exactly one notification, with the window title as summary and the phase text as body.
    EXPECT_EQ(bus->m_shown,
              (QList<QStringList>{{window->windowTitle(), QStringLiteral("下载完毕：保存 3 张")}}));
}

// A run where a picture fails ends with the truth: the summary counts it,
// the report window names the album and the server's answer, and its
// retry fetches just that picture once the server has it.
TEST_F(GleanerDlgTest, TheEndOfARunTellsWhatFailedAndRetriesIt)
{
    ServeGroup();
    // A2 is routed again after ServeGroup to answer 404.
    Reply missing;
    missing.status = 404;
    missing.reason = "Not Found";
    server->Route("pics.qq.com", "/A2.jpg", missing);
    ASSERT_NO_FATAL_FAILURE(ListGroupAndTickAll());
    ClickOn(window->m_pDownload);
    // Waits for the report window, which appears at the end because a picture failed.
    ASSERT_TRUE(WaitUntil([this] { return window->findChild<CDlgJobReport *>() != nullptr; }));
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(window->m_pPhase->text(), QStringLiteral("下载完毕：保存 2 张，失败 1 张"));
    CDlgJobReport *report = window->findChild<CDlgJobReport *>();
    ASSERT_TRUE(report->isVisible());
    auto *table = report->findChild<QTableWidget *>(QStringLiteral("albums"));
    // One row per album; row 1 is Home with 0 saved and 1 failed, its column 4 naming the 404 and
    // its tooltip the file.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Home"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("1"));
    EXPECT_TRUE(table->item(1, 4)->text().contains(QStringLiteral("404")))
        << table->item(1, 4)->text().toStdString();
    EXPECT_TRUE(table->item(1, 4)->toolTip().contains(QStringLiteral("A2.jpg")));

    // Finds a report button by exact text, or nullptr if none has it.
    auto button = [report](const QString &text) {
        for (QPushButton *candidate : report->findChildren<QPushButton *>())
            if (candidate->text() == text)
                return candidate;
        return static_cast<QPushButton *>(nullptr);
    };
    // m_opened records each folder or address the window opens; the button adds Home's folder.
    const qsizetype opened = window->m_opened.size();
    ClickOn(button(QStringLiteral("打开文件夹")));
    ASSERT_EQ(window->m_opened.size(), opened + 1);
    EXPECT_TRUE(window->m_opened.last().contains(QStringLiteral("Home")))
        << window->m_opened.last().toStdString();

    // A2 now succeeds, and the log is cleared so the count below covers the retry alone.
    server->Route("pics.qq.com", "/A2.jpg", Reply::Text("\xFF\xD8/A2.jpg", "image/jpeg"));
    server->ClearRequests();
    ClickOn(button(QStringLiteral("重试失败的图片")));
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().m_nDownState.load() != 0; }));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(window->m_pPhase->text(), QStringLiteral("下载完毕：保存 1 张"));
    // The retry asks for the failed picture only: one request, for A2.
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].path, "/A2.jpg");
    QStringList saved;
    QDirIterator files(saveDir.Path(), {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        saved.append(QFileInfo(files.next()).fileName());
    saved.sort();
    EXPECT_EQ(saved, QStringList({"A1.jpg", "A2.jpg", "A3.jpg"}));
    // The grid's albums are the engine's again: a new download takes them.
    EXPECT_EQ(window->Engine().m_pAlbums->Count(), window->Grid().Model().AlbumCount());
    EXPECT_EQ(window->Engine().m_pAlbums->At(1).m_strName, QStringLiteral("Home"));
}

// Stop says so at once and the end says the run was stopped.
TEST_F(GleanerDlgTest, StopIsShownAtOnceAndTheEndSaysStopped)
{
    ServeGroup();
    // A1 takes 1500 ms, so the run is still in its first picture when stopped.
    Reply slow = Reply::Text("\xFF\xD8/A1.jpg", "image/jpeg");
    slow.delayMs = 1500;
    server->Route("pics.qq.com", "/A1.jpg", slow);
    ASSERT_NO_FATAL_FAILURE(ListGroupAndTickAll());
    ClickOn(window->m_pDownload);
    // Waits until A1 has been asked for, so the stop lands mid-transfer.
    ASSERT_TRUE(WaitUntil([this] { return !server->RequestsTo("/A1.jpg").empty(); }));
    EXPECT_TRUE(window->m_pOverall->isVisible());
    // The second click on the download button stops the run.
    ClickOn(window->m_pDownload);
    // Both are checked before any event is processed: the stop shows at once.
    EXPECT_EQ(window->m_pPhase->text(), QStringLiteral("正在停止…"));
    EXPECT_FALSE(window->m_pDownload->isEnabled());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(window->m_pPhase->text().startsWith(QStringLiteral("下载已停止：保存 0 张")))
        << window->m_pPhase->text().toStdString();
    EXPECT_TRUE(window->m_pDownload->isEnabled());
    EXPECT_FALSE(window->m_pOverall->isVisible());
    // After the stop no later picture was asked for.
    EXPECT_TRUE(server->RequestsTo("/A2.jpg").empty());
}

// Closing while pictures arrive asks first; no keeps the run going, yes
// ends it at once and leaves no partial file.
TEST_F(GleanerDlgTest, ClosingDuringADownloadAsksAndLeavesNothingHalfDone)
{
    ServeGroup();
    // 64 KiB plus two bytes sent 1024 bytes every 100 ms takes about 6.5 seconds per picture, long
    // enough to close mid-transfer.
    Reply trickle = Reply::Text(std::string("\xFF\xD8") + std::string(64 * 1024, 'x'), "image/jpeg");
    trickle.chunkSize = 1024;
    trickle.chunkDelayMs = 100;
    for (const char *path : {"/A1.jpg", "/A2.jpg", "/A3.jpg"})
        server->Route("pics.qq.com", path, trickle);
    ASSERT_NO_FATAL_FAILURE(ListGroupAndTickAll());
    ClickOn(window->m_pDownload);
    // A .part file under saveDir means a picture is being written.
    ASSERT_TRUE(WaitUntil([this] {
        QDirIterator parts(saveDir.Path(), {"*.part"}, QDir::Files, QDirIterator::Subdirectories);
        return parts.hasNext();
    }));

    // With No, close is refused, the question is recorded, and the run goes on.
    window->m_nAnswer = QMessageBox::No;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->m_messages.value(0), QStringLiteral("正在下载，确定要退出吗？"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->Engine().m_nDownState.load(), 0);

    // With Yes, close must return within 3 seconds with no engine thread still busy.
    window->m_nAnswer = QMessageBox::Yes;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(window->close());
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(window->Engine().ThreadsBusy());
    // The transfer in hand is dropped, its partial file with it.
    EXPECT_TRUE(WaitUntil(
        [this] {
            QDirIterator parts(saveDir.Path(), {"*.part"}, QDir::Files, QDirIterator::Subdirectories);
            return !parts.hasNext();
        },
        3000));
}

// At start the status line is empty, and the project link and the help
// pages show only when gleaner.ini gives them an address.
TEST_F(GleanerDlgTest, NoPlaceholdersAtStart)
{
    // Collects the entries of each top-level menu whose title contains the help word.
    const auto helpEntries = [this] {
        QStringList texts;
        for (QAction *top : window->menuBar()->actions())
            if (top->menu() && top->text().contains(QStringLiteral("帮助")))
                for (QAction *entry : top->menu()->actions())
                    if (!entry->isSeparator())
                        texts.append(entry->text());
        return texts;
    };
    StartWindow();
    EXPECT_TRUE(window->m_pPhase->text().isEmpty());
    EXPECT_TRUE(window->m_pDetail->text().isEmpty());
    EXPECT_FALSE(window->m_pContactLink->isVisible());
    EXPECT_EQ(helpEntries(), QStringList{QStringLiteral("版本信息")});
    {
        QSettings ini(appDir.File("gleaner.ini"), QSettings::IniFormat);
        ini.setValue("links/contact", "https://project.example.org/issues");
        ini.setValue("links/guide", "https://project.example.org/guide");
    }
    Restart();
    EXPECT_TRUE(window->m_pContactLink->isVisible());
    EXPECT_EQ(helpEntries(), (QStringList{QStringLiteral("使用说明"), QStringLiteral("版本信息")}));
    ASSERT_TRUE(ClickMenuEntry(window->menuBar(), QStringLiteral("帮助"), QStringLiteral("使用说明")));
    // The guide entry opens the configured address, recorded in m_opened.
    EXPECT_EQ(window->m_opened, QStringList{QStringLiteral("https://project.example.org/guide")});
}

// A fetch that cannot start says why and leaves the list as it was: an
// empty input box, or an address of no known site that the user does not
// want to try on the chosen site.
TEST_F(GleanerDlgTest, AFetchThatCannotStartSaysWhyAndKeepsTheList)
{
    ServeQzone();
    StartWindow();
    Fetch(QStringLiteral("12345"));
    ASSERT_TRUE(WaitForIdle());
    // Kept so each case can check that the grid and title are unchanged.
    const int albums = window->Engine().m_pAlbums->Count();
    const QString title = window->m_pAlbumGroup->title();
    const struct {
        const char *input;
        QString message;
    } cases[] = {
        {"   ", QStringLiteral("请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册")},
        {"https://photos.unknown.example.org/a/1",
         QStringLiteral("程序不认识这个网址所在的网站（photos.unknown.example.org）。\n仍按“%1”获取吗？")
             .arg(window->m_pSite->currentText())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        // Messages and requests are cleared and No is set, so the unknown-site question is
        // declined.
        window->m_messages.clear();
        server->ClearRequests();
        window->m_nAnswer = QMessageBox::No;
        window->m_pInput->setEditText(QString::fromUtf8(c.input));
        window->m_pFetch->click();
        ASSERT_TRUE(WaitForIdle());
        // Exactly one message per case, no request sent, and the grid, title and download button
        // as before.
        EXPECT_EQ(window->m_messages, QStringList{c.message});
        EXPECT_TRUE(server->Requests().empty());
        EXPECT_EQ(window->Grid().model()->rowCount(), albums);
        EXPECT_EQ(window->m_pAlbumGroup->title(), title);
        EXPECT_TRUE(window->m_pDownload->isEnabled());
    }
}

// The window from the keyboard alone: the focus starts in the input box,
// Enter fetches, Ctrl+A ticks every album, Space flips one, Tab leaves
// the grid, Ctrl+F opens find with the keyword field ready, Esc closes it
// and stops a fetch.
TEST_F(GleanerDlgTest, TheKeyboardAloneFetchesTicksFindsAndStops)
{
    // A 300 ms delay keeps the F5 fetch running long enough for Esc to stop it.
    ServeQzone(300);
    StartWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus may be on the box itself or on its line edit inside it.
    ASSERT_TRUE(window->m_pInput->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == window->m_pInput);
    window->m_pInput->lineEdit()->clear();
    TypeIntoFocus(QStringLiteral("12345"));
    PressInFocus(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().m_nListState.load() != 0; }));
    ASSERT_TRUE(WaitForIdle());
    const int albums = window->Engine().m_pAlbums->Count();
    ASSERT_EQ(window->Grid().model()->rowCount(), albums);

    CMyGridCtrl &grid = window->Grid();
    ClickOn(grid.viewport()); // a click on the first row
    // Ctrl+A in the grid ticks every album and checks the select-all box.
    PressInFocus(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->CheckedAlbums().size(), albums);
    EXPECT_TRUE(window->m_pSelectAll->isChecked());
    // Down moves to the next row and Space unticks it, which also clears the select-all box.
    PressInFocus(Qt::Key_Down);
    PressInFocus(Qt::Key_Space);
    EXPECT_EQ(window->CheckedAlbums().size(), albums - 1);
    EXPECT_FALSE(window->CheckedAlbums().contains(grid.CurrentAlbum()));
    EXPECT_FALSE(window->m_pSelectAll->isChecked());
    PressInFocus(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &grid);

    // Ctrl+F shows the find window and moves the focus into it, so the typed keyword goes to its
    // field.
    PressInFocus(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->m_pFind->isVisible());
    ASSERT_TRUE(WaitUntil([this] { return window->m_pFind->isAncestorOf(QApplication::focusWidget()); }));
    TypeIntoFocus(QStringLiteral("朋友"));
    // Return finds the friends album, index 2.
    PressInFocus(Qt::Key_Return);
    EXPECT_EQ(grid.CurrentAlbum(), 2);
    PressInFocus(Qt::Key_Escape); // closes the find window
    EXPECT_FALSE(window->m_pFind->isVisible());

    // Esc while a list is being fetched stops it.
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([this] { return window->isAncestorOf(QApplication::focusWidget()); }));
    ClickOn(window->m_pInput->lineEdit());
    server->ClearRequests();
    // F5 starts a fetch at once: the state is LIST_RUNNING before any event is processed.
    PressInFocus(Qt::Key_F5);
    ASSERT_EQ(window->Engine().m_nListState.load(), LIST_RUNNING);
    // Esc sets LIST_STOP immediately.
    PressInFocus(Qt::Key_Escape);
    EXPECT_EQ(window->Engine().m_nListState.load(), LIST_STOP);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(window->m_pFetch->text(), QStringLiteral("获取相册"));
}

TEST(RemoteConfigTest, NewerVersionsCompareByCharacters)
{
    const struct {
        QStringList values;
        bool newer;
    } cases[] = {
        {{}, false},
        {{"24.12.19.01#x", "https://example.org/"}, false},
        {{"24.12.20.01", "https://example.org/"}, true},
        {{"24.9.1.1"}, true},
        {{"24.12.18.99"}, false},
    };
    for (const auto &c : cases) {
        RemoteConfig config;
        config.m_values = c.values;
        EXPECT_EQ(config.HasNewerVersion(), c.newer) << c.values.value(0).toStdString();
    }
    RemoteConfig config;
    QStringList names;
    // Expected to fill exactly 21 names.
    config.ReadRemoteConfig(names);
    EXPECT_EQ(names.size(), 21);
}

} // namespace

namespace {

TEST(HistoryBoxTest, TypingShowsMatchingEntriesAndKeepsEveryKey)
{
    QWidget top;
    auto *box = new CHistoryBox(&top);
    // Text before kDataSeparator is shown and the rest is kept as hidden data, so item 1 shows bob
    // and holds secret.
    box->SetHistory({QStringLiteral("Alice Albums"),
                     QStringLiteral("bob") + CHistoryBox::kDataSeparator + "secret",
                     QStringLiteral("ALICE 2")});
    EXPECT_EQ(box->itemText(1), QStringLiteral("bob"));
    EXPECT_EQ(CHistoryBox::HiddenData(box->itemData(1).toString()), QStringLiteral("secret"));

    QStringList edited;
    QObject::connect(box, &CHistoryBox::TextEdited, [&edited](const QString &text) { edited.append(text); });
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    ClickOn(box->lineEdit());
    // Every typed key lands in the box despite the matching entry, TextEdited reports the full
    // text, and the focus stays on the box.
    TypeIntoFocus(QStringLiteral("alice 2x"));
    EXPECT_EQ(box->currentText(), QStringLiteral("alice 2x"));
    EXPECT_EQ(edited.last(), QStringLiteral("alice 2x"));
    EXPECT_EQ(QApplication::focusWidget(), box);

    box->lineEdit()->clear();
    // lic matches Alice Albums and ALICE 2 regardless of case and position, but not bob, so there
    // are two completions.
    TypeIntoFocus(QStringLiteral("lic"));
    QCompleter *completer = box->completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->completionCount(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("lic"));
    // Down and Enter take the first match, as shown.
    PressInFocus(Qt::Key_Down);
    PressInFocus(Qt::Key_Return);
    // The first match replaces the typed text, and TextEdited reports it too.
    EXPECT_EQ(box->currentText(), QStringLiteral("Alice Albums"));
    EXPECT_EQ(edited.last(), QStringLiteral("Alice Albums"));
    // Dropped down, the box lists every entry.
    EXPECT_EQ(box->count(), 3);
}

} // namespace
