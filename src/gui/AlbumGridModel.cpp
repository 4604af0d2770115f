/*
 * Keeps all albums in m_albums with a parallel tick array m_checked, plus m_shown, the indices of
 * albums that pass the filter, in display order. Every view query maps a cell to a position in
 * m_shown (the row in the list layout, or row × columns + column in the covers layout) and from
 * there to an album. Ticks, filter and sort therefore work on album indices and survive layout
 * changes. Appending, filtering and sorting rebuild or reorder m_shown; ticking updates m_checked
 * and m_nChecked together and emits CheckedChanged with the new count.
 */
#include "AlbumGridModel.h"

#include "TextToolkit.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace {

// The length passed to LeftUnits for names in cells; tooltips give the full name.
constexpr int kMaxNameLength = 120;

QString ShownName(const AlbumEntry &album)
{
    return LeftUnits(album.m_strName, kMaxNameLength);
}

// The access kind in the interface's language.
QString ShownKind(qint32 kind)
{
    return QCoreApplication::translate("AccessKinds", AlbumKindText(kind).toUtf8().constData());
}

} // namespace

QString PicCountText(int count)
{
    // Any negative count shows as unknown, not only -1.
    return count < 0 ? QCoreApplication::translate("CAlbumGridModel", "未知") : QString::number(count);
}

CAlbumGridModel::CAlbumGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void CAlbumGridModel::Clear()
{
    // Layout, cover columns and sort settings are kept; only the content, the filter and the ticks
    // reset.
    beginResetModel();
    m_albums.clear();
    m_checked.clear();
    m_shown.clear();
    m_strFilter.clear();
    m_nChecked = 0;
    endResetModel();
    emit CheckedChanged(0);
}

void CAlbumGridModel::Append(const QList<AlbumEntry> &albums)
{
    if (albums.isEmpty())
        return;
    // Read before m_shown grows. Albums hidden by the filter are still stored and get a tick slot,
    // but they add no row.
    const int oldRows = rowCount();
    QList<int> added;
    for (const AlbumEntry &album : albums) {
        m_albums.push_back(album);
        m_checked.push_back(0);
        if (Matches(album))
            added.append(int(m_albums.size()) - 1);
    }
    // Every new album is filtered out, so nothing visible changes and no model signal is sent.
    if (added.isEmpty())
        return;
    // Only the list layout in ascending number order puts new albums at the end. Sorted by name, a
    // new album may land in the middle, and in the covers layout a partial last row fills up, so
    // both cases take a reset.
    const bool naturalOrder = m_nSortColumn == COL_NUMBER && m_sortOrder == Qt::AscendingOrder;
    if (!m_bList || !naturalOrder) {
        // A sorted list or a covers layout shifts cells: redrawn whole.
        beginResetModel();
        m_shown += added;
        if (m_bList)
            SortShown();
        endResetModel();
        return;
    }
    beginInsertRows({}, oldRows, oldRows + int(added.size()) - 1);
    m_shown += added;
    endInsertRows();
}

void CAlbumGridModel::SetListLayout()
{
    beginResetModel();
    m_bList = true;
    // Albums appended while the covers layout was on were not sorted, so returning to the list
    // sorts again.
    SortShown();
    endResetModel();
}

void CAlbumGridModel::SetCoversLayout(int columns)
{
    beginResetModel();
    m_bList = false;
    // At least one column, so the divisions in rowCount, AlbumAt and IndexOf never divide by zero.
    m_nColumns = std::max(1, columns);
    endResetModel();
}

void CAlbumGridModel::SetFilter(const QString &keyword)
{
    beginResetModel();
    m_strFilter = keyword;
    m_shown.clear();
    for (size_t i = 0; i < m_albums.size(); ++i)
        if (Matches(m_albums[i]))
            m_shown.append(int(i));
    SortShown();
    endResetModel();
}

bool CAlbumGridModel::Matches(const AlbumEntry &album) const
{
    return m_strFilter.isEmpty() || album.m_strName.contains(m_strFilter, Qt::CaseInsensitive);
}

int CAlbumGridModel::AlbumAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // Example: with 6 columns, cell (2, 3) is position 15; a position past the end of m_shown,
    // such as an empty trailing cover cell, gives -1.
    const int position = m_bList ? index.row() : index.row() * m_nColumns + index.column();
    return position >= 0 && position < m_shown.size() ? m_shown.at(position) : -1;
}

QModelIndex CAlbumGridModel::IndexOf(int album, int column) const
{
    // A linear search; an album hidden by the filter has no cell and gives an invalid index.
    const qsizetype position = m_shown.indexOf(album);
    if (position < 0)
        return {};
    if (m_bList)
        return index(int(position), column);
    return index(int(position) / m_nColumns, int(position) % m_nColumns);
}

QStringList CAlbumGridModel::AlbumTexts(int album) const
{
    const AlbumEntry &entry = Album(album);
    // The order matches the columns from COL_NUMBER on, with a 1-based number; ListData relies on
    // that order.
    return {QString::number(album + 1), ShownName(entry), PicCountText(entry.m_nPicCount),
            ShownKind(entry.m_nKind)};
}

void CAlbumGridModel::SetChecked(const QList<int> &albums, bool checked)
{
    QList<int> changed;
    for (int album : albums) {
        // Out-of-range indices and albums already in the wanted state are skipped, so a duplicate
        // in albums is counted once and m_nChecked stays equal to the number of ticks.
        if (album < 0 || album >= AlbumCount() || IsChecked(album) == checked)
            continue;
        m_checked[size_t(album)] = checked ? 1 : 0;
        m_nChecked += checked ? 1 : -1;
        changed.append(album);
    }
    AnnounceChecks(changed);
}

void CAlbumGridModel::CheckShown(bool checked)
{
    SetChecked(m_shown, checked);
}

void CAlbumGridModel::AnnounceChecks(const QList<int> &albums)
{
    if (albums.isEmpty())
        return;
    if (albums.size() > 64) {
        // Many at once ("全选"): one repaint of everything.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
    } else {
        // Ticked albums hidden by the filter have no cell and get no dataChanged, but
        // CheckedChanged below still reports them in the count.
        for (int album : albums) {
            const QModelIndex cell = IndexOf(album, COL_CHECK);
            if (cell.isValid())
                emit dataChanged(cell, cell, {Qt::CheckStateRole});
        }
    }
    emit CheckedChanged(m_nChecked);
}

QList<int> CAlbumGridModel::CheckedAlbums() const
{
    QList<int> albums;
    // Marks the albums taken from m_shown, so the second pass adds only hidden ticked albums, in
    // index order.
    std::vector<char> listed(m_albums.size(), 0);
    for (int album : m_shown) {
        listed[size_t(album)] = 1;
        if (IsChecked(album))
            albums.append(album);
    }
    for (size_t i = 0; i < m_albums.size(); ++i)
        if (!listed[i] && m_checked[i])
            albums.append(int(i));
    return albums;
}

int CAlbumGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const int shown = int(m_shown.size());
    // Covers rows round up: 13 albums at 6 columns take 3 rows, the last with one filled cell.
    return m_bList ? shown : (shown + m_nColumns - 1) / m_nColumns;
}

int CAlbumGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_bList ? LIST_COLUMNS : m_nColumns;
}

QVariant CAlbumGridModel::data(const QModelIndex &index, int role) const
{
    const int album = AlbumAt(index);
    if (album < 0)
        return {};
    // Answered before any layout check, so both layouts give the album index.
    if (role == kAlbumRole)
        return album;
    // Every covers cell carries a tick; in the list layout only the first column does.
    if (role == Qt::CheckStateRole && (!m_bList || index.column() == COL_CHECK))
        return IsChecked(album) ? Qt::Checked : Qt::Unchecked;
    return m_bList ? ListData(album, index.column(), role) : CoverData(album, role);
}

QVariant CAlbumGridModel::ListData(int album, int column, int role) const
{
    if (role == Qt::TextAlignmentRole && (column == COL_NUMBER || column == COL_COUNT))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && column == COL_NAME)
        return Album(album).m_strName;
    if (role != Qt::DisplayRole || column == COL_CHECK)
        return {};
    // Example: COL_NAME (2) minus COL_NUMBER (1) picks entry 1 of AlbumTexts, the shortened name.
    return AlbumTexts(album).value(column - COL_NUMBER);
}

QVariant CAlbumGridModel::CoverData(int album, int role) const
{
    const AlbumEntry &entry = Album(album);
    switch (role) {
    case Qt::DisplayRole:
        // The 1-based number and the shortened name, joined by a dot.
        return QStringLiteral("%1.%2").arg(album + 1).arg(ShownName(entry));
    case kDetailRole: {
        QString detail = entry.m_nPicCount < 0 ? tr("数量未知") : tr("%1 张").arg(entry.m_nPicCount);
        const QString kind = ShownKind(entry.m_nKind);
        return kind.isEmpty() ? detail : detail + QStringLiteral(" · ") + kind;
    }
    case Qt::ToolTipRole:
        return entry.m_strName;
    default:
        return {};
    }
}

bool CAlbumGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int album = AlbumAt(index);
    if (album < 0 || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked unticks; true is returned even when the tick was already in
    // that state.
    SetChecked({album}, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CAlbumGridModel::flags(const QModelIndex &index) const
{
    if (AlbumAt(index) < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_bList || index.column() == COL_CHECK)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant CAlbumGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The covers layout has no headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_bList)
        return {};
    // The tick column's title is empty; because the list is static, the titles are translated
    // once, on the first call.
    static const QStringList titles = {QString(), tr("序号"), tr("名称"), tr("数量"), tr("备注")};
    return titles.value(section);
}

void CAlbumGridModel::sort(int column, Qt::SortOrder order)
{
    // Ignored in the covers layout; the stored column and order stay as they were.
    if (!m_bList || column < 0 || column >= LIST_COLUMNS)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indices (selection, current cell) are mapped to their albums before the reorder
    // and back to those albums' new cells after it, so a selection follows its albums.
    const QModelIndexList before = persistentIndexList();
    QList<int> albums;
    for (const QModelIndex &index : before)
        albums.append(AlbumAt(index));
    m_nSortColumn = column;
    m_sortOrder = order;
    SortShown();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(IndexOf(albums[i], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CAlbumGridModel::SortShown()
{
    QCollator collator;
    // Numeric mode orders "2" before "10" inside names.
    collator.setNumericMode(true);
    const auto key = [this](int album) -> std::pair<qint64, QString> {
        const AlbumEntry &entry = Album(album);
        switch (m_nSortColumn) {
        case COL_CHECK:
            // Ticked albums get 0, so they come first in ascending order.
            return {IsChecked(album) ? 0 : 1, {}};
        case COL_NAME:
            return {0, entry.m_strName};
        case COL_COUNT:
            return {entry.m_nPicCount, {}};
        case COL_KIND:
            return {0, ShownKind(entry.m_nKind)};
        default:
            // COL_NUMBER and any other column sort by album index.
            return {album, {}};
        }
    };
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        const auto ka = key(a);
        const auto kb = key(b);
        int order = ka.first < kb.first   ? -1
                    : ka.first > kb.first ? 1
                                          : collator.compare(ka.second, kb.second);
        if (order == 0)
            order = a < b ? -1 : a > b ? 1 : 0;
        return ascending ? order < 0 : order > 0;
    });
}
