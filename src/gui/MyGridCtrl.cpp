#include "MyGridCtrl.h"

#include "CoverStore.h"
#include "TextToolkit.h"
#include "WholeFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kCellMargin = 4;
constexpr int kCheckSize = 20;
// Decoded covers kept: a few screens' worth at any window size.
constexpr int kKeptCovers = 400;
constexpr int kThumbWidth = 113;
constexpr int kThumbHeight = 120;

// Covers cells: the tick at the top left over the cover, the number and
// name below it, then the count and kind. List cells are drawn as usual.
class CoverDelegate : public QStyledItemDelegate {
public:
    explicit CoverDelegate(CMyGridCtrl *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    static QRect CheckRect(const QRect &cell)
    {
        return {cell.left() + kCellMargin, cell.top() + kCellMargin, kCheckSize, kCheckSize};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_grid->IsListLayout()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int album = index.data(CAlbumGridModel::kAlbumRole).toInt();
        if (!index.data(CAlbumGridModel::kAlbumRole).isValid())
            return;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString caption = opt.text;
        opt.text.clear();
        opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration
                          | QStyleOptionViewItem::HasCheckIndicator);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect inner = option.rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
        const int line = option.fontMetrics.height();
        const QRect pictureRect(inner.left(), inner.top(), inner.width(), inner.height() - 2 * line);
        const QPixmap cover = m_grid->Covers().Cover(album, m_grid->Model().Album(album).m_strCoverUrl);
        if (!cover.isNull() && pictureRect.height() > 0) {
            QRect target(QPoint(), cover.size().scaled(pictureRect.size(), Qt::KeepAspectRatio));
            target.moveCenter(pictureRect.center());
            painter->drawPixmap(target, cover);
        }

        QStyleOptionViewItem check(opt);
        check.rect = CheckRect(option.rect);
        check.state =
            (check.state & ~QStyle::State_HasFocus)
            | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        painter->fillRect(check.rect, opt.palette.base());
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);

        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect first(inner.left(), inner.bottom() - 2 * line + 1, inner.width(), line);
        const QRect second = first.translated(0, line);
        painter->drawText(first, Qt::AlignHCenter | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(caption, Qt::ElideRight, first.width()));
        painter->drawText(second, Qt::AlignHCenter | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(CAlbumGridModel::kDetailRole).toString(),
                                                        Qt::ElideRight, second.width()));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (m_grid->IsListLayout())
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
            && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton
            || !CheckRect(option.rect).contains(mouse->position().toPoint()))
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

private:
    CMyGridCtrl *m_grid;
};

// One CSV field, quoted when it holds a separator, a quote or a line end.
QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

CMyGridCtrl::CMyGridCtrl(const QString &appDir, QWidget *parent)
    : QTableView(parent), m_pModel(new CAlbumGridModel(this)),
      m_pCovers(new CCoverStore(appDir, QSize(kThumbWidth, kThumbHeight), kKeptCovers, this))
{
    setModel(m_pModel);
    setItemDelegate(new CoverDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the grid; the arrows move inside it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed heights: no row is measured, however many there are.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    connect(m_pCovers, &CCoverStore::CoverArrived, this, [this](int album) {
        const QModelIndex cell = m_pModel->IndexOf(album);
        if (cell.isValid())
            update(cell);
    });
    SetupListLayout();
}

CMyGridCtrl::~CMyGridCtrl() = default;

void CMyGridCtrl::Clear()
{
    m_pCovers->Reset();
    m_pModel->Clear();
}

void CMyGridCtrl::AppendAlbums(const QList<AlbumEntry> &albums)
{
    m_pModel->Append(albums);
}

void CMyGridCtrl::SetupListLayout()
{
    m_pModel->SetListLayout();
    horizontalHeader()->show();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView *header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(CAlbumGridModel::COL_CHECK, QHeaderView::Fixed);
    header->setSectionResizeMode(CAlbumGridModel::COL_NAME, QHeaderView::Stretch);
    setColumnWidth(CAlbumGridModel::COL_CHECK, 28);
    setColumnWidth(CAlbumGridModel::COL_NUMBER, 60);
    setColumnWidth(CAlbumGridModel::COL_COUNT, 60);
    setColumnWidth(CAlbumGridModel::COL_KIND, 90);
    if (!isSortingEnabled())
        header->setSortIndicator(m_nSortColumn, m_sortOrder);
    setSortingEnabled(true);
}

void CMyGridCtrl::SetupThumbLayout(int thumbWidth, int thumbHeight)
{
    m_nThumbWidth = thumbWidth;
    m_nThumbHeight = thumbHeight;
    // The covers keep the list's order; the header shows it again later.
    m_nSortColumn = horizontalHeader()->sortIndicatorSection();
    m_sortOrder = horizontalHeader()->sortIndicatorOrder();
    setSortingEnabled(false);
    horizontalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pModel->SetCoversLayout(1);
    verticalHeader()->setDefaultSectionSize(m_nThumbHeight + 2 * fontMetrics().height() + 2 * kCellMargin);
    FitCoverColumns();
}

void CMyGridCtrl::FitCoverColumns()
{
    if (IsListLayout())
        return;
    const int cellWidth = m_nThumbWidth + 2 * kCellMargin;
    const int columns = std::max(1, viewport()->width() / cellWidth);
    if (columns != m_pModel->CoverColumns() || m_pModel->columnCount() != columns) {
        const int current = CurrentAlbum();
        m_pModel->SetCoversLayout(columns);
        if (current >= 0)
            setCurrentIndex(m_pModel->IndexOf(current));
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(cellWidth);
}

void CMyGridCtrl::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    FitCoverColumns();
}

void CMyGridCtrl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleSelected();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Space flips the current album's tick, and gives every other selected
// album the same tick.
void CMyGridCtrl::ToggleSelected()
{
    const int current = CurrentAlbum();
    if (current < 0)
        return;
    QList<int> albums{current};
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        const int album = m_pModel->AlbumAt(index);
        if (album >= 0 && !albums.contains(album))
            albums.append(album);
    }
    m_pModel->SetChecked(albums, !m_pModel->IsChecked(current));
}

int CMyGridCtrl::CurrentAlbum() const
{
    return m_pModel->AlbumAt(currentIndex());
}

bool CMyGridCtrl::FindText(const QString &keyword, bool forward, bool ignoreCase, bool wholeCell)
{
    const int current = CurrentAlbum();
    const qsizetype position = current < 0 ? -1 : m_pModel->Shown().indexOf(current);
    if (current < 0 && !forward)
        return FindFrom(int(m_pModel->Shown().size()), keyword, forward, ignoreCase, wholeCell);
    return FindFrom(int(position), keyword, forward, ignoreCase, wholeCell);
}

bool CMyGridCtrl::FindFromEdge(const QString &keyword, bool forward, bool ignoreCase, bool wholeCell)
{
    return FindFrom(forward ? -1 : int(m_pModel->Shown().size()), keyword, forward, ignoreCase, wholeCell);
}

bool CMyGridCtrl::FindFrom(int position, const QString &keyword, bool forward, bool ignoreCase,
                           bool wholeCell)
{
    if (keyword.isEmpty()) {
        QMessageBox::information(window(), QApplication::applicationDisplayName(), tr("关键字不能为空"));
        return true;
    }
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QList<int> &shown = m_pModel->Shown();
    const int step = forward ? 1 : -1;
    for (int at = position + step; at >= 0 && at < shown.size(); at += step) {
        for (const QString &text : m_pModel->AlbumTexts(shown[at])) {
            const bool hit = wholeCell ? text.compare(keyword, cs) == 0 : text.contains(keyword, cs);
            if (!hit)
                continue;
            const QModelIndex cell = m_pModel->IndexOf(shown[at]);
            selectionModel()->setCurrentIndex(
                cell, QItemSelectionModel::ClearAndSelect
                          | (IsListLayout() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
            scrollTo(cell);
            return true;
        }
    }
    return false;
}

QStringList CMyGridCtrl::CsvLines(bool withUrls) const
{
    QStringList header{tr("序号"), tr("名称"), tr("数量"), tr("备注")};
    if (withUrls)
        header.append(tr("网址"));
    QStringList lines{header.join(QLatin1Char(','))};
    for (int album : m_pModel->Shown()) {
        const AlbumEntry &entry = m_pModel->Album(album);
        QStringList fields{QString::number(album + 1), entry.m_strName, PicCountText(entry.m_nPicCount),
                           AlbumKindText(entry.m_nKind)};
        if (withUrls)
            fields.append(entry.m_strUrl);
        for (QString &field : fields)
            field = CsvField(field);
        lines.append(fields.join(QLatin1Char(',')));
    }
    return lines;
}

QString WriteCsvFile(const QString &path, const QStringList &lines, CsvEncoding encoding)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = encoding == CsvEncoding::Gbk ? TextToGbk(text)
                                                          : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return WriteWholeFile(path, bytes);
}
