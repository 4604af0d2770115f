#include "MyGridCtrl.h"
#include "DlgFind.h"
#include "Records.h"
#include "ServerTest.h"
#include "SmallDisk.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <thread>

using fixture::Reply;

namespace {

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

QString Text(const CMyGridCtrl &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

QVariant Data(const CMyGridCtrl &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->data(Qt::UserRole) : QVariant();
}

class GridTest : public ::testing::Test {
protected:
    // The list layout with one row per album (from album `first` on, so
    // album indices differ from row numbers).
    void ShowList(const std::vector<AlbumSpec> &specs, int first = 0)
    {
        Fill(albums, specs);
        grid.SetupListLayout();
        for (int i = first; i < albums.Count(); ++i)
            grid.AppendAlbumRow(albums.At(i));
    }

    AlbumList albums;
    CMyGridCtrl grid;
};

TEST_F(GridTest, ListLayoutHeaderAndWidths)
{
    grid.SetupListLayout();
    EXPECT_TRUE(grid.IsListLayout());
    EXPECT_EQ(grid.rowCount(), 0);
    ASSERT_EQ(grid.columnCount(), 6);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    const QStringList headers = {"序号", "名称", "数量", "备注", "", ""};
    const int widths[] = {50, 575, 50, 100, 0, 0};
    for (int column = 0; column < 6; ++column) {
        const QTableWidgetItem *header = grid.horizontalHeaderItem(column);
        EXPECT_EQ(header ? header->text() : QString(), headers[column]) << column;
        EXPECT_EQ(grid.columnWidth(column), widths[column]) << column;
    }
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(GridTest, ListRowsShowNumberCountAndKind)
{
    struct Case {
        int picCount;
        int kind;
        QString count;
        QString remark;
    };
    const std::vector<Case> cases = {
        {-1, 0, "未知", ""},
        {7, 1, "   7", "加密相册"},
        {12345, 3, "12345", "加密相册"}, // password wins over private
        {0, 2, "   0", "私密相册"},
        {3, 6, "   3", "私密相册"},
        {3, 4, "   3", "好友可见"},
        {3, int(0x80000005u), "   3", "00000005"},
    };
    std::vector<AlbumSpec> specs;
    for (const Case &c : cases)
        specs.push_back({QStringLiteral("name%1").arg(specs.size()), c.picCount, c.kind});
    ShowList(specs);

    ASSERT_EQ(grid.rowCount(), int(cases.size()));
    for (int row = 0; row < grid.rowCount(); ++row) {
        EXPECT_EQ(Text(grid, row, 0), QString::asprintf("%04d", row + 1));
        EXPECT_EQ(Data(grid, row, 0).toInt(), row);
        EXPECT_EQ(Text(grid, row, 1), QStringLiteral("name%1").arg(row));
        EXPECT_EQ(Text(grid, row, 2), cases[row].count) << row;
        EXPECT_EQ(Text(grid, row, 3), cases[row].remark) << row;
        EXPECT_EQ(Text(grid, row, 4), QString());
        EXPECT_FALSE(grid.item(row, 1)->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(GridTest, ListRowKeepsAlbumIndexAndCutsLongNames)
{
    ShowList({{"skipped"}, {QString(130, QLatin1Char('x')), 5}}, 1);
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(Text(grid, 0, 0), "0001");
    EXPECT_EQ(Data(grid, 0, 0).toInt(), 1);
    EXPECT_EQ(Text(grid, 0, 1), QString(120, QLatin1Char('x')));
}

TEST_F(GridTest, ResetLayoutClearsRowsSelectionAndFocus)
{
    ShowList({{"a"}, {"b"}});
    grid.setCurrentCell(1, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_FALSE(grid.SelectedAlbums().isEmpty());
    grid.SetupListLayout();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(grid.SelectedAlbums().isEmpty());
    EXPECT_EQ(grid.FocusRow(), -1);
}

TEST_F(GridTest, SeventhThumbnailStartsSecondRow)
{
    Fill(albums, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}});
    grid.SetupThumbLayout(6, 113, 120);
    EXPECT_FALSE(grid.IsListLayout());
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.columnWidth(0), 113 + 4);
    QImage cover(113, 120, QImage::Format_RGB32);
    cover.fill(Qt::red);
    albums.At(6).m_nImage = grid.AddImage(cover);
    EXPECT_EQ(grid.ImageCount(), 1);

    for (int i = 0; i < 6; ++i)
        grid.SetThumbCell(albums.At(i));
    EXPECT_EQ(grid.rowCount(), 1);
    grid.SetThumbCell(albums.At(6));
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.rowHeight(1), 130);

    EXPECT_EQ(Text(grid, 0, 5), "6.f");
    EXPECT_EQ(Data(grid, 0, 5).toInt(), 5);
    EXPECT_EQ(Text(grid, 1, 0), "7.g");
    EXPECT_EQ(Data(grid, 1, 0).toInt(), 6);
    EXPECT_TRUE(grid.item(0, 0)->data(Qt::DecorationRole).isNull()); // no picture: text only
    const QPixmap shown = grid.item(1, 0)->data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(shown.size(), QSize(113, 120));
    EXPECT_EQ(grid.item(1, 1), nullptr);

    // The cover is drawn in the cell above its caption.
    grid.resize(900, 400);
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualItemRect(grid.item(1, 0));
    const QColor middle = shot.pixelColor(cell.center().x(), cell.top() + cell.height() / 3);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    const QColor empty = shot.pixelColor(grid.visualItemRect(grid.item(0, 0)).center());
    EXPECT_GT(empty.green(), 200); // white: no picture

    grid.ClearImages();
    EXPECT_EQ(grid.ImageCount(), 0);
}

TEST_F(GridTest, SelectedAlbumsInGridOrder)
{
    ShowList({{"x"}, {"a"}, {"b"}, {"c"}}, 1);
    grid.setCurrentCell(2, 1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.setCurrentCell(0, 3, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.SelectedAlbums(), (QList<int>{1, 3}));
    grid.SelectAllRows(true);
    EXPECT_EQ(grid.SelectedAlbums(), (QList<int>{1, 2, 3}));
    grid.SelectAllRows(false);
    EXPECT_TRUE(grid.SelectedAlbums().isEmpty());

    // Thumbnails: each selected cell is one album.
    grid.SetupThumbLayout(6, 113, 120);
    for (int i = 0; i < albums.Count(); ++i)
        grid.SetThumbCell(albums.At(i));
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
    grid.setCurrentCell(0, 3, QItemSelectionModel::ClearAndSelect);
    grid.setCurrentCell(0, 1, QItemSelectionModel::Select);
    EXPECT_EQ(grid.SelectedAlbums(), (QList<int>{1, 3}));
    grid.SelectAllRows(true);
    EXPECT_EQ(grid.SelectedAlbums(), (QList<int>{0, 1, 2, 3}));
}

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
    for (int n = 0; n < 4; ++n) {
        find->FindNext();
        rows.push_back(grid.FocusRow());
        EXPECT_EQ(grid.SelectedAlbums(), QList<int>{grid.FocusRow()});
    }
    // Case is ignored unless asked for.
    EXPECT_EQ(rows, (std::vector<int>{0, 2, 4, 0}));

    matchCase->setChecked(true);
    wholeCell->setChecked(true);
    find->FindNext();
    EXPECT_EQ(grid.FocusRow(), 0); // "apple pie" is not the whole cell, "Apple" differs in case
    keyword->setText("Apple");
    find->FindNext();
    EXPECT_EQ(grid.FocusRow(), 4);
}

TEST_F(FindTest, PreviousWrapsToBottom)
{
    keyword->setText("apple");
    Button("上一个")->click();
    EXPECT_EQ(grid.FocusRow(), 4); // nothing focused: from the bottom
    find->FindPrevious();
    EXPECT_EQ(grid.FocusRow(), 2);
    find->FindPrevious();
    EXPECT_EQ(grid.FocusRow(), 0);
    find->FindPrevious();
    EXPECT_EQ(grid.FocusRow(), 4);
}

TEST_F(FindTest, MissLeavesFocusAndOtherColumnsCount)
{
    grid.setCurrentCell(1, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(grid.FindText("durian", 1, true, true, false));
    EXPECT_FALSE(grid.FindText("durian", 1, false, true, false));
    EXPECT_EQ(grid.FocusRow(), 1);
    // The row number column is searched too.
    EXPECT_TRUE(grid.FindText("0004", -1, true, false, true));
    EXPECT_EQ(grid.FocusRow(), 3);
    // Backwards stops at the first row: start 0 finds nothing above it.
    EXPECT_FALSE(grid.FindText("apple", 0, false, false, false));
}

TEST_F(FindTest, EmptyKeywordIsRefusedAndCountsAsFound)
{
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                shown = box->text();
                box->accept();
            }
        }
    });
    keyword->setText("   ");
    find->FindNext();
    EXPECT_EQ(shown, "关键字不能为空");
    EXPECT_EQ(grid.FocusRow(), -1); // one message, no second pass, nothing selected
}

TEST_F(FindTest, FilterModeAcceptsWithTrimmedKeyword)
{
    find->SetMode(CDlgFind::FILTER);
    find->show();
    EXPECT_TRUE(matchCase->isHidden());
    EXPECT_TRUE(wholeCell->isHidden());
    EXPECT_TRUE(Button("上一个")->isHidden());
    QPushButton *filter = Button("筛选");
    ASSERT_NE(filter, nullptr);
    keyword->setText("  pie \t");
    filter->click();
    EXPECT_EQ(find->result(), QDialog::Accepted);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(find->Keyword(), "pie");
    EXPECT_EQ(grid.FocusRow(), -1); // filtering does not search

    find->SetMode(CDlgFind::FIND);
    find->show();
    EXPECT_FALSE(matchCase->isHidden());
    ASSERT_NE(Button("下一个"), nullptr);
    Button("×")->click();
    EXPECT_FALSE(find->isVisible());
}

TEST_F(GridTest, CsvLinesEscapeEveryField)
{
    ShowList({{"a,b", 3, 0, "http://x.example.com/a?p=1,2"},
              {"it's \"big\"", -1, 1, "http://x.example.com/it's"},
              {"plain", 12, 0, ""}});
    EXPECT_EQ(
        grid.CsvLines(albums, false),
        (QStringList{"0001,a','b,   3,,,,", "0002,its \"\"big\"\",未知,加密相册,,,", "0003,plain,  12,,,,"}));
    const QStringList withUrls = grid.CsvLines(albums, true);
    ASSERT_EQ(withUrls.size(), 3);
    EXPECT_EQ(withUrls[0], "0001,a','b,   3,,,,http://x.example.com/a?p=1','2,");
    EXPECT_EQ(withUrls[1], "0002,its \"\"big\"\",未知,加密相册,,,http://x.example.com/its,");
    EXPECT_EQ(withUrls[2], "0003,plain,  12,,,,,");
}

TEST_F(GridTest, CsvUrlFollowsAlbumIndexNotRow)
{
    ShowList({{"first", 1, 0, "http://x.example.com/1"}, {"second", 2, 0, "http://x.example.com/2"}}, 1);
    EXPECT_EQ(grid.CsvLines(albums, true), QStringList{"0001,second,   2,,,,http://x.example.com/2,"});
}

TEST(CsvFileTest, WritesGbkLinesWithCrLf)
{
    fixture::TempDir dir;
    const QString path = dir.File("albums.csv");
    fixture::WriteFileBytes(path, "old content that is longer than the new one");
    ASSERT_EQ(WriteCsvFile(path, {"名称,", "a','b,"}), "");
    EXPECT_EQ(fixture::ReadFileBytes(path), QByteArray("\xC3\xFB\xB3\xC6,\r\na','b,\r\n"));
    EXPECT_TRUE(WriteCsvFile(dir.File("missing/albums.csv"), {"x,"}).contains("albums.csv"));
}

TEST(CsvFileTest, AFullDiskKeepsTheEarlierExportAndSaysWhy)
{
    fixture::TempDir dir;
    fixture::SmallDisk disk(dir.Path(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = dir.File("albums.csv");
    ASSERT_EQ(WriteCsvFile(path, {"first,"}), "");
    disk.Fill();
    EXPECT_TRUE(WriteCsvFile(path, QStringList(2000, "a much longer export line,")).contains("space"));
    EXPECT_EQ(fixture::ReadFileBytes(path), "first,\r\n");
}

class CoverTest : public fixture::ServerTest {
protected:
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

    // Loads on a worker thread, as the grid refill does.
    QImage Load(int index, const QString &url)
    {
        QImage image;
        std::thread worker([&] { image = LoadCoverThumbnail(appDir, index, url, 113, 120); });
        worker.join();
        return image;
    }

    fixture::TempDir dir;
    QString appDir = dir.Path() + "/";
};

TEST_F(CoverTest, CoverIsCachedScaledAndAskedWithItsOwnReferer)
{
    const QByteArray body = Jpeg(Qt::blue, QSize(400, 300));
    Reply reply;
    reply.headers = {{"Content-Type", "image/jpeg"}};
    reply.body = body.toStdString();
    server->Route("img.example.com", "/covers/c.jpg", reply);

    const QString url = "https://img.example.com/covers/c.jpg?size=big";
    const QImage thumb = Load(3, url);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(113, 120));
    const QColor centre = thumb.pixelColor(56, 60);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);

    EXPECT_EQ(fixture::ReadFileBytes(appDir + "tmp/3.jpg"), body);
    const auto requests = server->RequestsTo("/covers/c.jpg");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Referer"), url.toStdString());
}

TEST_F(CoverTest, FailingCoverGivesNoImage)
{
    // A cover left by an earlier list must not stand in for a failed one.
    ASSERT_TRUE(QDir().mkpath(appDir + "tmp"));
    fixture::WriteFileBytes(appDir + "tmp/4.jpg", Jpeg(Qt::green, QSize(20, 20)));
    Reply cut;
    cut.body = Jpeg(Qt::blue, QSize(50, 50)).left(100).toStdString();
    cut.announcedLength = 5000; // the connection ends before the body does
    cut.closeAfter = true;
    server->Route("img.example.com", "/cut.jpg", cut);
    server->Route("img.example.com", "/text.jpg", Reply::Text("not a picture", "image/jpeg"));

    EXPECT_TRUE(Load(4, "https://img.example.com/cut.jpg").isNull());
    EXPECT_TRUE(Load(5, "https://img.example.com/text.jpg").isNull());
    EXPECT_TRUE(Load(6, "https://img.example.com/missing.jpg").isNull()); // 404
    EXPECT_TRUE(Load(7, QString()).isNull());
    EXPECT_EQ(server->Requests().size(), 3u);
}

} // namespace
