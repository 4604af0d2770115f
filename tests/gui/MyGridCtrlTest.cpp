/*
 * Drives the album grid as a real, shown widget and checks what its model exposes. It covers list
 * rows and headers, ticks that follow albums through find, filter, sort and the covers layout,
 * keyboard ticking, and cover columns that track the width. It also covers the find dialog's walk
 * and wrap, CSV lines and files, and the cover store's fetching and caching against the fixture
 * server. GridTest owns a temporary folder, an AlbumList and a grid built on that folder. ShowList
 * appends specs to the list and hands the grid a fresh copy of every entry. FindTest adds a find
 * dialog bound to that grid, and CoverTest serves JPEGs it makes in memory.
 */
#include "MyGridCtrl.h"
#include "CoverStore.h"
#include "DlgFind.h"
#include "Records.h"
#include "ServerTest.h"
#include "SmallDisk.h"
#include "UserInput.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

using fixture::Reply;

namespace {

// Input for one album: a picCount of -1 is the unknown count, kind selects the remark column's
// text, and url is the address exported to CSV.
struct AlbumSpec {
    AlbumSpec(QString n, int count = -1, int k = 0, QString u = {})
        : name(std::move(n)), picCount(count), kind(k), url(std::move(u))
    {
    }
    QString name;
    int picCount;
    int kind;
    QString url;
};

// Albums as the adapters hand them over; names are set after appending so
// the list's name cleaning does not change what a test feeds the grid.
void Fill(AlbumList &albums, const std::vector<AlbumSpec> &specs)
{
    for (const AlbumSpec &spec : specs) {
        AlbumEntry entry;
        entry.m_strName = QStringLiteral("album");
        entry.m_nPicCount = spec.picCount;
        entry.m_nKind = spec.kind;
        entry.m_strUrl = spec.url;
        albums.AppendAlbum(entry);
        albums.At(albums.Count() - 1).m_strName = spec.name;
    }
}

// Display text of a model cell. Row and column are model positions, which in the covers layout are
// grid cells rather than album indices.
QString Text(const CMyGridCtrl &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// True only for a fully checked cell: the check-state role is compared with Qt::Checked.
bool Ticked(const CMyGridCtrl &grid, int row, int column)
{
    return grid.model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

class GridTest : public ::testing::Test {
protected:
    // The grid is shown and exposed before each test, so visualRect, column widths and viewport
    // sizes below come from real geometry.
    void SetUp() override
    {
        grid.resize(900, 500);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Fill appends, so a second call keeps the earlier specs in the list. The grid itself is
    // cleared and then given every entry the list holds.
    void ShowList(const std::vector<AlbumSpec> &specs)
    {
        Fill(albums, specs);
        QList<AlbumEntry> entries;
        for (int i = 0; i < albums.Count(); ++i)
            entries.append(albums.At(i));
        grid.Clear();
        grid.AppendAlbums(entries);
    }

    // A click in the middle of a cell's tick: the tick column of the list,
    // the top-left corner of a cover.
    void ClickTick(int row, int column)
    {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        // List rows carry the tick in column 0, whose centre is the box. A cover draws its tick
        // near the top-left corner, 12 pixels in from each edge.
        const QPoint at = grid.IsListLayout() ? cell.center() : cell.topLeft() + QPoint(12, 12);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    }

    fixture::TempDir dir;
    AlbumList albums;
    // Declared after dir, so the folder exists when the grid is built; the grid receives its path
    // with a trailing slash.
    CMyGridCtrl grid{dir.Path() + "/"};
};

TEST_F(GridTest, ListRowsShowNumberNameCountAndKind)
{
    struct Case {
        int picCount;
        int kind;
        QString count;
        QString remark;
    };
    // Each case pairs a count and kind with the count text and remark a row must show. Names are
    // name0, name1 and so on by position, and the number column starts at 1.
    const std::vector<Case> cases = {
        {-1, 0, "未知", ""},
        {7, 1, "7", "加密相册"},
        {12345, 3, "12345", "加密相册"}, // password wins over private
        {0, 2, "0", "私密相册"},
        {3, 4, "3", "好友可见"},
    };
    std::vector<AlbumSpec> specs;
    for (const Case &c : cases)
        specs.push_back({QStringLiteral("name%1").arg(specs.size()), c.picCount, c.kind});
    // A sixth album whose name is 130 characters long; row 5 must show it cut to 120.
    specs.push_back({QString(130, QLatin1Char('x')), 1});
    ShowList(specs);

    EXPECT_EQ(grid.horizontalHeader()->isHidden(), false);
    const QStringList headers = {"", "序号", "名称", "数量", "备注"};
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(grid.model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    ASSERT_EQ(grid.model()->rowCount(), int(cases.size()) + 1);
    for (int row = 0; row < int(cases.size()); ++row) {
        EXPECT_EQ(Text(grid, row, 1), QString::number(row + 1));
        EXPECT_EQ(Text(grid, row, 2), QStringLiteral("name%1").arg(row));
        EXPECT_EQ(Text(grid, row, 3), cases[size_t(row)].count) << row;
        EXPECT_EQ(Text(grid, row, 4), cases[size_t(row)].remark) << row;
        EXPECT_FALSE(Ticked(grid, row, 0));
    }
    EXPECT_EQ(Text(grid, 5, 2), QString(120, QLatin1Char('x')));
    // The name column takes what the window gives.
    const int before = grid.columnWidth(2);
    grid.resize(1200, 500);
    QCoreApplication::processEvents();
    // Widening the window by 300 pixels, from 900 to 1200, must give the name column exactly those
    // 300 pixels.
    EXPECT_EQ(grid.columnWidth(2), before + 300);
}

// The ticks belong to the albums: finding, filtering, sorting and the
// covers layout leave them as they are.
TEST_F(GridTest, TicksSurviveFindFilterSortAndLayout)
{
    // Counts are unknown, 3, 9 and 1. The clicks tick banana (album 1) and date (album 3).
    ShowList({{"apple"}, {"banana", 3}, {"cherry", 9}, {"date", 1}});
    ClickTick(1, 0);
    ClickTick(3, 0);
    // CheckedAlbums returns album indices, not row numbers.
    ASSERT_EQ(grid.CheckedAlbums(), (QList<int>{1, 3}));

    EXPECT_TRUE(grid.FindText("cherry", true, true, false));
    // Finding moves the current album and leaves the ticks as they were.
    EXPECT_EQ(grid.CurrentAlbum(), 2);
    grid.Model().SetFilter("an"); // banana only
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_TRUE(Ticked(grid, 0, 0));
    // Hidden by the filter, still ticked and still taken.
    EXPECT_EQ(grid.CheckedAlbums(), (QList<int>{1, 3}));
    grid.Model().SetFilter("");

    // A click on the count header sorts by count, ascending, then down.
    const QHeaderView *header = grid.horizontalHeader();
    const QPoint countHeader(header->sectionViewportPosition(3) + 10, header->height() / 2);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, countHeader);
    QStringList names;
    for (int row = 0; row < 4; ++row)
        names.append(Text(grid, row, 2));
    // Ascending order puts the unknown count (-1) first: apple -1, date 1, banana 3, cherry 9.
    EXPECT_EQ(names, (QStringList{"apple", "date", "banana", "cherry"}));
    // Date (album 3) is now shown above banana (album 1), so the list reads 3, 1.
    EXPECT_EQ(grid.CheckedAlbums(), (QList<int>{3, 1})); // in the order shown
    EXPECT_TRUE(Ticked(grid, 1, 0));
    EXPECT_TRUE(Ticked(grid, 2, 0));

    // The covers layout reuses the sorted order, fills each row with consecutive albums and hides
    // the header.
    grid.SetupThumbLayout(113, 120);
    ASSERT_FALSE(grid.IsListLayout());
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    // In the order the list was sorted: apple, date, banana, cherry.
    EXPECT_FALSE(Ticked(grid, 0, 0));
    EXPECT_TRUE(Ticked(grid, 0, 1));
    EXPECT_TRUE(Ticked(grid, 0, 2));
    ClickTick(0, 0); // a tick on a cover
    grid.SetupListLayout();
    // The cover tick on apple survives the return to the list, which is still sorted by count, so
    // the ticked albums read 0, 3, 1.
    EXPECT_EQ(grid.CheckedAlbums(), (QList<int>{0, 3, 1}));
    EXPECT_EQ(grid.Model().CheckedCount(), 3);
}

// The keyboard: arrows move, Space ticks (the selection too, and again
// unticks), Tab leaves the grid.
TEST_F(GridTest, SpaceTicksAndTabLeaves)
{
    // A window of its own holds a second grid with a line edit after it, so Tab has somewhere to
    // go. The fixture's shown grid takes no part.
    QWidget top;
    auto *layout = new QVBoxLayout(&top);
    CMyGridCtrl *own = new CMyGridCtrl(dir.Path() + "/", &top);
    auto *after = new QLineEdit(&top);
    layout->addWidget(own);
    layout->addWidget(after);
    Fill(albums, {{"a"}, {"b"}, {"c"}, {"d"}});
    QList<AlbumEntry> entries;
    for (int i = 0; i < albums.Count(); ++i)
        entries.append(albums.At(i));
    own->AppendAlbums(entries);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    own->setFocus();

    fixture::PressInFocus(Qt::Key_Down); // from the first row, where the focus starts
    // Shift+Down extends the selection from row 1 to row 2, and Space then ticks every selected
    // row.
    fixture::PressInFocus(Qt::Key_Down, Qt::ShiftModifier);
    fixture::PressInFocus(Qt::Key_Space);
    EXPECT_EQ(own->CheckedAlbums(), (QList<int>{1, 2}));
    // A second Space on the same ticked selection unticks both rows.
    fixture::PressInFocus(Qt::Key_Space);
    EXPECT_TRUE(own->CheckedAlbums().isEmpty());
    fixture::PressInFocus(Qt::Key_Tab);
    // The grid does not consume Tab, so focus passes to the line edit.
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(GridTest, CoverColumnsFollowTheWidth)
{
    std::vector<AlbumSpec> specs;
    // Twenty albums with counts 0 to 19; only album 3 has kind 1.
    for (int i = 0; i < 20; ++i)
        specs.push_back({QStringLiteral("album %1").arg(i), i, i == 3 ? 1 : 0});
    ShowList(specs);
    grid.SetupThumbLayout(113, 120);
    const int columns = grid.model()->columnCount();
    // One column per 113-pixel cover plus 8. For example, a viewport 880 pixels wide holds 880 /
    // 121 = 7 columns, and 20 albums then take (20 + 6) / 7 = 3 rows.
    EXPECT_EQ(columns, grid.viewport()->width() / (113 + 8));
    EXPECT_EQ(grid.model()->rowCount(), (20 + columns - 1) / columns);
    // Album 3 sits in row 0, column 3 whenever at least four columns fit. Its text joins the
    // 1-based number and the name with a dot, and the detail role joins the count with the kind-1
    // remark.
    EXPECT_EQ(Text(grid, 0, 3), "4.album 3");
    EXPECT_EQ(grid.model()->index(0, 3).data(CAlbumGridModel::kDetailRole).toString(), "3 张 · 加密相册");
    // Narrowing to 450 pixels rebuilds the columns from the new viewport width, so fewer fit.
    grid.resize(450, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->columnCount(), grid.viewport()->width() / (113 + 8));
    EXPECT_LT(grid.model()->columnCount(), columns);
}

// Five albums, three of which hold apple in some letter case: apple (0), apple pie (2) and Apple
// (4). The keyword edit and the option boxes are found by type and caption, and a missing one
// fails the set-up.
class FindTest : public GridTest {
protected:
    void SetUp() override
    {
        ShowList({{"apple"}, {"banana"}, {"apple pie"}, {"cherry"}, {"Apple"}});
        find = std::make_unique<CDlgFind>(grid);
        find->SetMode(CDlgFind::FIND);
        keyword = find->findChild<QLineEdit *>();
        const auto boxes = find->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            if (box->text() == "区分大小写")
                matchCase = box;
            if (box->text() == "全字匹配")
                wholeCell = box;
        }
        ASSERT_TRUE(keyword && matchCase && wholeCell);
    }

    // Returns the first push button whose caption matches exactly, or null. Callers that click
    // straight away rely on the button existing.
    QPushButton *Button(const QString &text) const
    {
        for (QPushButton *button : find->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    std::unique_ptr<CDlgFind> find;
    QLineEdit *keyword = nullptr;
    QCheckBox *matchCase = nullptr;
    QCheckBox *wholeCell = nullptr;
};

TEST_F(FindTest, NextWalksMatchesAndWrapsToTop)
{
    keyword->setText("apple  "); // trailing blanks are not part of the keyword
    std::vector<int> rows;
    // Four presses: matches at 0, 2 and 4 regardless of case, and the fourth press wraps back to
    // the top.
    for (int n = 0; n < 4; ++n) {
        find->FindNext();
        rows.push_back(grid.CurrentAlbum());
        EXPECT_TRUE(grid.CheckedAlbums().isEmpty()); // finding ticks nothing
    }
    // Case is ignored unless asked for.
    EXPECT_EQ(rows, (std::vector<int>{0, 2, 4, 0}));

    matchCase->setChecked(true);
    wholeCell->setChecked(true);
    // With both options on, the walk from album 0 finds no other hit and lands on album 0 again.
    find->FindNext();
    EXPECT_EQ(grid.CurrentAlbum(), 0); // "apple pie" is not the whole cell, "Apple" differs in case
    keyword->setText("Apple");
    find->FindNext();
    EXPECT_EQ(grid.CurrentAlbum(), 4);
}

TEST_F(FindTest, PreviousWrapsToBottom)
{
    keyword->setText("apple");
    Button("上一个")->click();
    EXPECT_EQ(grid.CurrentAlbum(), 4); // nothing focused: from the bottom
    // Each further step moves up to the previous match, and going past album 0 wraps to album 4.
    find->FindPrevious();
    EXPECT_EQ(grid.CurrentAlbum(), 2);
    find->FindPrevious();
    EXPECT_EQ(grid.CurrentAlbum(), 0);
    find->FindPrevious();
    EXPECT_EQ(grid.CurrentAlbum(), 4);
}

TEST_F(FindTest, MissLeavesFocusAndOtherColumnsCount)
{
    // Album 1 is made current so the misses below can be seen to leave it in place.
    grid.setCurrentIndex(grid.Model().IndexOf(1));
    EXPECT_FALSE(grid.FindText("durian", true, true, false));
    EXPECT_FALSE(grid.FindText("durian", false, true, false));
    EXPECT_EQ(grid.CurrentAlbum(), 1);
    // The number column is searched too.
    EXPECT_TRUE(grid.FindFromEdge("4", true, false, true));
    // Album 3 is the fourth row, so its number column reads 4, and no name contains a 4.
    EXPECT_EQ(grid.CurrentAlbum(), 3);
    // Backwards stops at the first album.
    grid.setCurrentIndex(grid.Model().IndexOf(0));
    EXPECT_FALSE(grid.FindText("apple", false, false, false));
}

TEST_F(FindTest, EmptyKeywordIsRefusedAndCountsAsFound)
{
    QString shown;
    // A zero-delay timer fires inside the message box's own event loop. It reads the box's text
    // and accepts it, so FindNext can return.
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                shown = box->text();
                box->accept();
            }
        }
    });
    // Blanks only, so trimming leaves an empty keyword.
    keyword->setText("   ");
    find->FindNext();
    EXPECT_EQ(shown, "关键字不能为空");
    EXPECT_EQ(grid.CurrentAlbum(), -1); // one message, no second pass, nothing selected
}

TEST_F(FindTest, FilterModeAcceptsWithTrimmedKeyword)
{
    // Filter mode hides the case and whole-cell options and the previous button, and offers a
    // filter button in their place.
    find->SetMode(CDlgFind::FILTER);
    find->show();
    EXPECT_TRUE(matchCase->isHidden());
    EXPECT_TRUE(wholeCell->isHidden());
    EXPECT_TRUE(Button("上一个")->isHidden());
    QPushButton *filter = Button("筛选");
    ASSERT_NE(filter, nullptr);
    keyword->setText("  pie \t");
    // The click accepts the dialog and stores the keyword with spaces and the tab trimmed from
    // both ends.
    filter->click();
    EXPECT_EQ(find->result(), QDialog::Accepted);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(find->Keyword(), "pie");
    EXPECT_EQ(grid.CurrentAlbum(), -1); // filtering does not search

    // Back in find mode the options show again; the × button only hides the dialog.
    find->SetMode(CDlgFind::FIND);
    find->show();
    EXPECT_FALSE(matchCase->isHidden());
    ASSERT_NE(Button("下一个"), nullptr);
    Button("×")->click();
    EXPECT_FALSE(find->isVisible());
}

TEST_F(GridTest, CsvLinesHaveAHeaderAndQuoteWhatNeedsIt)
{
    // Album 1's name holds a comma and album 2's holds double quotes, each with an address; album
    // 3 has neither.
    ShowList({{"a,b", 3, 0, "http://x.example.com/a?p=1,2"},
              {"it's \"big\"", -1, 1, "http://x.example.com/it's"},
              {"plain", 12, 0, ""}});
    // Without addresses, a field holding a comma or a double quote is wrapped in quotes and its
    // inner quotes are doubled, while an apostrophe alone needs no quoting. The unknown count
    // reads as it does in the list, and a kind-0 album leaves the remark empty, hence the trailing
    // comma.
    EXPECT_EQ(grid.CsvLines(false), (QStringList{"序号,名称,数量,备注", "1,\"a,b\",3,",
                                                 "2,\"it's \"\"big\"\"\",未知,加密相册", "3,plain,12,"}));
    grid.Model().SetFilter("plain");
    // What is shown, with each album's own number and address.
    EXPECT_EQ(grid.CsvLines(true), (QStringList{"序号,名称,数量,备注,网址", "3,plain,12,,"}));
}

TEST(CsvFileTest, WritesUtf8WithAByteOrderMarkOrGbkLinesWithCrLf)
{
    fixture::TempDir dir;
    const QString path = dir.File("albums.csv");
    // The old content is longer than the export; the exact byte checks below show that no tail of
    // it remains.
    fixture::WriteFileBytes(path, "old content that is longer than the new one");
    // Lines are written exactly as given, with no quoting added, and each ends in CR LF. Success
    // returns an empty string.
    ASSERT_EQ(WriteCsvFile(path, {"名称,", "a','b,"}, CsvEncoding::Gbk), "");
    EXPECT_EQ(fixture::ReadFileBytes(path), QByteArray("\xC3\xFB\xB3\xC6,\r\na','b,\r\n"));
    // The UTF-8 form begins with the three-byte byte order mark before the first line.
    ASSERT_EQ(WriteCsvFile(path, {"名称,", "a','b,"}, CsvEncoding::Utf8WithBom), "");
    EXPECT_EQ(fixture::ReadFileBytes(path),
              QByteArray("\xEF\xBB\xBF\xE5\x90\x8D\xE7\xA7\xB0,\r\na','b,\r\n"));
    // A folder that does not exist makes the write fail, and the message names the file.
    EXPECT_TRUE(WriteCsvFile(dir.File("missing/albums.csv"), {"x,"}, CsvEncoding::Utf8WithBom)
                    .contains("albums.csv"));
}

TEST(CsvFileTest, AFullDiskKeepsTheEarlierExportAndSaysWhy)
{
    fixture::TempDir dir;
    // A small disk mounted under the temporary folder; where none can be made, the test is skipped
    // with the reason.
    fixture::SmallDisk disk(dir.Path(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = dir.File("albums.csv");
    // The first export is written before the disk is filled.
    ASSERT_EQ(WriteCsvFile(path, {"first,"}, CsvEncoding::Gbk), "");
    disk.Fill();
    // The reason is Qt's, in the interface's language (these tests run in Chinese).
    EXPECT_TRUE(WriteCsvFile(path, QStringList(2000, "a much longer export line,"), CsvEncoding::Gbk)
                    .contains(QStringLiteral("设备中已没有剩余空间")));
    // The failed write leaves the earlier file byte for byte, so a failed export does not touch
    // the file it would replace.
    EXPECT_EQ(fixture::ReadFileBytes(path), "first,\r\n");
}

class CoverTest : public fixture::ServerTest {
protected:
    // Encodes a solid-colour picture of the given size as JPEG in memory.
    static QByteArray Jpeg(QColor colour, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    // Every request to this host and path receives the same JPEG, whatever its query string; the
    // later request counts rely on this.
    void ServeCover(const QByteArray &body)
    {
        Reply reply;
        reply.headers = {{"Content-Type", "image/jpeg"}};
        reply.body = body.toStdString();
        server->Route("img.example.com", "/covers/c.jpg", reply);
    }

    fixture::TempDir dir;
    QString appDir = dir.Path() + "/";
};

TEST_F(CoverTest, ACoverIsFetchedOnceAskedForAndKeptScaled)
{
    const QByteArray body = Jpeg(Qt::blue, QSize(400, 300));
    ServeCover(body);
    // Covers are fitted into 113 by 120. The last argument bounds how many stay decoded, as the
    // last test shows.
    CCoverStore store(appDir, QSize(113, 120), 10);
    QList<int> arrived;
    QObject::connect(&store, &CCoverStore::CoverArrived, [&arrived](int index) { arrived.append(index); });

    const QString url = "https://img.example.com/covers/c.jpg?size=big";
    // The first call starts a fetch and returns a null pixmap; CoverArrived later reports the
    // album index.
    EXPECT_TRUE(store.Cover(3, url).isNull()); // not here yet: asked for
    ASSERT_TRUE(fixture::WaitUntil([&] { return !arrived.isEmpty(); }));
    const QPixmap cover = store.Cover(3, url);
    ASSERT_FALSE(cover.isNull());
    // 400 by 300 scaled to 113 wide gives 300 × 113 / 400 = 84.75 rows, kept as 84.
    EXPECT_EQ(cover.size(), QSize(113, 84)); // its shape kept
    const QColor centre = cover.toImage().pixelColor(56, 42);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);
    // The raw body is stored unchanged in the tmp folder, named after the album index.
    EXPECT_EQ(fixture::ReadFileBytes(appDir + "tmp/3.jpg"), body);
    // Asking again after arrival is served by the store: there is still one request, and its
    // Referer is the cover address itself, query included.
    store.Cover(3, url);
    const auto requests = server->RequestsTo("/covers/c.jpg");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Referer"), url.toStdString());
}

TEST_F(CoverTest, FailingCoversGiveNothingAndAnEarlierListsFileIsNotShown)
{
    // A cover left by an earlier list must not stand in for a failed one.
    ASSERT_TRUE(QDir().mkpath(appDir + "tmp"));
    // A green file already sits at the name album 4 would use.
    fixture::WriteFileBytes(appDir + "tmp/4.jpg", Jpeg(Qt::green, QSize(20, 20)));
    Reply cut;
    // Only the first 100 bytes of a JPEG are sent, although 5000 are announced.
    cut.body = Jpeg(Qt::blue, QSize(50, 50)).left(100).toStdString();
    cut.announcedLength = 5000; // the connection ends before the body does
    cut.closeAfter = true;
    server->Route("img.example.com", "/cut.jpg", cut);
    server->Route("img.example.com", "/text.jpg", Reply::Text("not a picture", "image/jpeg"));

    const QString file = appDir + "tmp/x.jpg";
    EXPECT_FALSE(FetchCoverFile("https://img.example.com/cut.jpg", file));
    EXPECT_FALSE(FetchCoverFile("https://img.example.com/text.jpg", file));
    EXPECT_FALSE(FetchCoverFile("https://img.example.com/missing.jpg", file)); // 404
    // An empty address fails without any request, which is why four calls make three requests.
    EXPECT_FALSE(FetchCoverFile(QString(), file));
    EXPECT_EQ(server->Requests().size(), 3u);

    CCoverStore store(appDir, QSize(113, 120), 10);
    // The store fetches the text reply for album 4, gets nothing usable, and still returns null
    // once the reply is handled instead of showing the green file.
    EXPECT_TRUE(store.Cover(4, "https://img.example.com/text.jpg").isNull());
    ASSERT_TRUE(fixture::WaitUntil([&] { return server->Requests().size() == 4u; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.Cover(4, "https://img.example.com/text.jpg").isNull());
}

// A long list in the covers layout: covers are fetched as they come into
// view, and drawn once they arrive.
TEST_F(CoverTest, CoversAreFetchedAsTheyComeIntoView)
{
    ServeCover(Jpeg(Qt::red, QSize(113, 120)));
    AlbumList albums;
    QList<AlbumEntry> entries;
    // 3000 albums with distinct cover addresses, all served the same red picture. In the covers
    // layout only the first screen is in view.
    for (int i = 0; i < 3000; ++i) {
        AlbumEntry entry;
        entry.m_strName = QStringLiteral("album %1").arg(i);
        entry.m_strCoverUrl = QStringLiteral("https://img.example.com/covers/c.jpg?id=%1").arg(i);
        entries.append(entry);
    }
    CMyGridCtrl grid(appDir);
    grid.resize(900, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.AppendAlbums(entries);
    grid.SetupThumbLayout(113, 120);

    // The first screen's covers arrive and are drawn.
    ASSERT_TRUE(fixture::WaitUntil([&] {
        QCoreApplication::processEvents();
        // At least five requests and one decoded cover show that the first screen was asked for.
        return grid.Covers().KeptCount() > 0 && server->RequestsTo("/covers/c.jpg").size() >= 5u;
    }));
    ASSERT_TRUE(fixture::WaitUntil([&] {
        grid.viewport()->repaint();
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        // The sample point, a third of the way down the first cell, must be strongly red for the
        // cover to count as drawn. The repaint and grab are redone on each poll.
        const QColor middle = shot.pixelColor(cell.center().x(), cell.top() + cell.height() / 3);
        return middle.red() > 200 && middle.green() < 60;
    }));

    // A jump to the end asks for the covers seen there, not for those
    // scrolled past.
    QScrollBar *bar = grid.verticalScrollBar();
    // Jumping to the bottom paints the last rows at once and skips every row in between.
    bar->setValue(bar->maximum());
    grid.viewport()->repaint();
    ASSERT_TRUE(fixture::WaitUntil([&] {
        for (const auto &request : server->RequestsTo("/covers/c.jpg"))
            if (request.query.find("id=2999") != std::string::npos)
                return true;
        return false;
    }));
    // Fewer than 300 requests in all, so the rows jumped over were never requested.
    EXPECT_LT(server->RequestsTo("/covers/c.jpg").size(), 300u);
}

TEST_F(CoverTest, OnlyTheLastDrawnCoversStayDecoded)
{
    ServeCover(Jpeg(Qt::red, QSize(200, 200)));
    CCoverStore store(appDir, QSize(113, 120), 10);
    int arrived = 0;
    QObject::connect(&store, &CCoverStore::CoverArrived, [&arrived] { ++arrived; });
    auto url = [](int i) { return QStringLiteral("https://img.example.com/covers/c.jpg?id=%1").arg(i); };
    // Thirty covers are asked for at once, while the store keeps at most 10 decoded.
    for (int i = 0; i < 30; ++i)
        store.Cover(i, url(i));
    ASSERT_TRUE(fixture::WaitUntil([&] { return arrived == 30; }));
    for (int i = 0; i < 30; ++i) {
        // Each cover is still drawable after arrival, read back from its file once dropped from
        // memory, and the decoded count never exceeds 10.
        EXPECT_FALSE(store.Cover(i, url(i)).isNull()) << i;
        EXPECT_LE(store.KeptCount(), 10);
    }
    // Dropped from memory, not from the folder: drawn again without a fetch.
    EXPECT_FALSE(store.Cover(0, url(0)).isNull());
    EXPECT_EQ(server->RequestsTo("/covers/c.jpg").size(), 30u);
    store.Reset(); // a new list: its covers are fetched anew
    EXPECT_TRUE(store.Cover(0, url(0)).isNull());
}

} // namespace
