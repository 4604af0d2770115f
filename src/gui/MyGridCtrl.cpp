#include "MyGridCtrl.h"

#include "HttpClient.h"
#include "Records.h"
#include "TextToolkit.h"
#include "WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

namespace {

constexpr int kCellMargin = 2;
constexpr int kMaxNameLength = 120;
const QColor kHeaderColour(199, 227, 227);

// Thumbnail cells: the cover fills the cell above a one-line caption, so
// the "%d.%s" text stays readable in rows only a little taller than the
// picture. List cells are drawn as usual.
class ThumbDelegate : public QStyledItemDelegate {
public:
    ThumbDelegate(CMyGridCtrl *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_grid->IsListLayout()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        const QPixmap cover = index.data(Qt::DecorationRole).value<QPixmap>();
        // Background and selection only; picture and caption come below.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect inner = option.rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
        const int lineHeight = option.fontMetrics.height();
        const QRect pictureRect(inner.left(), inner.top(), inner.width(), inner.height() - lineHeight);
        if (!cover.isNull() && pictureRect.height() > 0) {
            const QSize size = cover.size().scaled(pictureRect.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(), size);
            target.moveCenter(pictureRect.center());
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, cover);
            painter->restore();
        }
        const QRect textRect(inner.left(), inner.bottom() - lineHeight + 1, inner.width(), lineHeight);
        painter->save();
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

private:
    CMyGridCtrl *m_grid;
};

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// One CSV field: apostrophes go, double quotes are doubled and each comma
// becomes ',' so that a spreadsheet keeps the text in one cell.
QString CsvField(QString text)
{
    text.remove(QLatin1Char('\''));
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    text.replace(QLatin1String(","), QLatin1String("','"));
    return text + QLatin1Char(',');
}

} // namespace

CMyGridCtrl::CMyGridCtrl(QWidget *parent) : QTableWidget(parent)
{
    setItemDelegate(new ThumbDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void CMyGridCtrl::ResetLayout(int rows, int fixedRows, int columns, bool list)
{
    m_bList = list;
    clearSelection();
    setCurrentItem(nullptr);
    setRowCount(0);
    setColumnCount(columns);
    setRowCount(std::max(0, rows - fixedRows));
    horizontalHeader()->setVisible(fixedRows > 0);
    setSelectionBehavior(list ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);

    const QString colour = kHeaderColour.name();
    setStyleSheet(QStringLiteral("QTableWidget { background-color: white; color: black;"
                                 " selection-background-color: %1; selection-color: black; }"
                                 " QHeaderView::section { background-color: %1; color: black; }")
                      .arg(colour));
    viewport()->update();
}

void CMyGridCtrl::SetupListLayout()
{
    ResetLayout(1, 1, 6, true);
    setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("数量"),
                               QStringLiteral("备注"), QString(), QString()});
    const int widths[] = {50, 575, 50, 100, 0, 0};
    for (int column = 0; column < 6; ++column)
        setColumnWidth(column, widths[column]);
    setIconSize(QSize());
}

void CMyGridCtrl::SetupThumbLayout(int columns, int thumbWidth, int thumbHeight)
{
    m_nThumbColumns = std::max(1, columns);
    m_nThumbHeight = thumbHeight;
    ResetLayout(0, 0, m_nThumbColumns, false);
    for (int column = 0; column < m_nThumbColumns; ++column)
        setColumnWidth(column, thumbWidth + 2 * kCellMargin);
    setIconSize(QSize(thumbWidth, thumbHeight));
}

void CMyGridCtrl::AppendAlbumRow(const AlbumEntry &album)
{
    const int row = rowCount();
    insertRow(row);
    // Numbered as the rows under the header are counted, from 1.
    auto *number = ReadOnlyItem(QString::asprintf("%04d", row + 1));
    number->setData(Qt::UserRole, album.m_nIndex);
    setItem(row, 0, number);
    setItem(row, 1, ReadOnlyItem(LeftUnits(album.m_strName, kMaxNameLength)));
    setItem(row, 2, ReadOnlyItem(PicCountText(album.m_nPicCount)));
    setItem(row, 3, ReadOnlyItem(AlbumKindText(album.m_nKind)));
    for (int column = 4; column < columnCount(); ++column)
        setItem(row, column, ReadOnlyItem(QString()));
}

void CMyGridCtrl::SetThumbCell(const AlbumEntry &album)
{
    const int i = album.m_nIndex;
    if (i < 0)
        return;
    const int row = i / m_nThumbColumns;
    // A new row every m_nThumbColumns albums; missing rows before it are
    // added too, so a cell is never dropped.
    while (rowCount() <= row) {
        insertRow(rowCount());
        setRowHeight(rowCount() - 1, m_nThumbHeight + 10);
    }
    auto *cell =
        ReadOnlyItem(QStringLiteral("%1.%2").arg(i + 1).arg(LeftUnits(album.m_strName, kMaxNameLength)));
    cell->setData(Qt::UserRole, i);
    if (album.m_nImage >= 0 && album.m_nImage < m_images.size())
        cell->setData(Qt::DecorationRole, m_images.at(album.m_nImage));
    cell->setToolTip(album.m_strName);
    setItem(row, i % m_nThumbColumns, cell);
}

int CMyGridCtrl::AddImage(const QImage &image)
{
    m_images.append(QPixmap::fromImage(image));
    return int(m_images.size()) - 1;
}

void CMyGridCtrl::ClearImages()
{
    m_images.clear();
}

bool CMyGridCtrl::FindText(const QString &keyword, int startRow, bool forward, bool ignoreCase,
                           bool wholeCell)
{
    if (keyword.isEmpty()) {
        QMessageBox::information(window(), QApplication::applicationDisplayName(),
                                 QStringLiteral("关键字不能为空"));
        return true;
    }
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int step = forward ? 1 : -1;
    for (int row = startRow + step; row >= 0 && row < rowCount(); row += step) {
        for (int column = 0; column < columnCount(); ++column) {
            const QTableWidgetItem *cell = item(row, column);
            const QString text = cell ? cell->text() : QString();
            const bool hit = wholeCell ? text.compare(keyword, cs) == 0 : text.contains(keyword, cs);
            if (!hit)
                continue;
            setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollToItem(item(row, 0) ? item(row, 0) : cell);
            return true;
        }
    }
    return false;
}

int CMyGridCtrl::FocusRow() const
{
    return currentRow();
}

QList<int> CMyGridCtrl::SelectedAlbums() const
{
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        cells.insert({index.row(), m_bList ? 0 : index.column()});
    QList<int> albums;
    for (const auto &[row, column] : cells) {
        const QTableWidgetItem *cell = item(row, column);
        if (cell && cell->data(Qt::UserRole).isValid())
            albums.append(cell->data(Qt::UserRole).toInt());
    }
    return albums;
}

void CMyGridCtrl::SelectAllRows(bool select)
{
    if (select)
        selectAll();
    else
        clearSelection();
}

QStringList CMyGridCtrl::CsvLines(const AlbumList &albums, bool withUrls) const
{
    QStringList lines;
    for (int row = 0; row < rowCount(); ++row) {
        QString line;
        for (int column = 0; column < columnCount(); ++column) {
            const QTableWidgetItem *cell = item(row, column);
            line += CsvField(cell ? cell->text() : QString());
        }
        if (withUrls) {
            QString url;
            const QTableWidgetItem *first = item(row, 0);
            if (first && first->data(Qt::UserRole).isValid()) {
                const int index = first->data(Qt::UserRole).toInt();
                if (index >= 0 && index < albums.Count())
                    url = albums.At(index).m_strUrl;
            }
            line += CsvField(url);
        }
        lines.append(line);
    }
    return lines;
}

QString PicCountText(int count)
{
    if (count == -1)
        return QStringLiteral("未知");
    return QString::asprintf("%4u", unsigned(count));
}

QImage LoadCoverThumbnail(const QString &appDir, int index, const QString &coverUrl, int width, int height)
{
    if (coverUrl.isEmpty())
        return {};
    const QString folder = appDir + QStringLiteral("tmp");
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QStringLiteral("/%1.jpg").arg(index);
    // The cache is named by position in the list: after a failed download
    // the file there may be an earlier list's cover, so it is not loaded.
    if (!DownloadUrlToFile(coverUrl, QStringLiteral("Referer: ") + coverUrl, path))
        return {};
    QImage cover;
    if (!cover.load(path) || cover.isNull())
        return {};
    return cover.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString WriteCsvFile(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += TextToGbk(line + QStringLiteral("\r\n"));
    return WriteWholeFile(path, bytes);
}
