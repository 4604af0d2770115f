// The albums of the grid as a table model: a list layout (one album per
// row, a tick column first) and a covers layout (several albums per row).
// The ticks belong to the albums, not to rows or cells, so a filter, a sort
// or a change of layout keeps them. Window thread only.
#pragma once

#include "Records.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

class CAlbumGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_CHECK, COL_NUMBER, COL_NAME, COL_COUNT, COL_KIND, LIST_COLUMNS };
    // The album index of a cell (-1 for an empty covers cell), and the
    // covers layout's second caption line (count and kind).
    static constexpr int kAlbumRole = Qt::UserRole;
    static constexpr int kDetailRole = Qt::UserRole + 1;

    explicit CAlbumGridModel(QObject *parent = nullptr);

    // A new list: no albums, no filter, no ticks.
    void Clear();
    // Albums appended after the ones in, in one insertion.
    void Append(const QList<AlbumEntry> &albums);
    int AlbumCount() const { return int(m_albums.size()); }
    const AlbumEntry &Album(int index) const { return m_albums.at(size_t(index)); }

    void SetListLayout();
    void SetCoversLayout(int columns);
    bool IsList() const { return m_bList; }
    int CoverColumns() const { return m_nColumns; }

    // Shows only the albums whose name holds keyword (any letter case);
    // empty shows all.
    void SetFilter(const QString &keyword);
    // The albums shown, in the order shown.
    const QList<int> &Shown() const { return m_shown; }
    int AlbumAt(const QModelIndex &index) const;
    // The cell of a shown album (its number cell in the list layout).
    QModelIndex IndexOf(int album, int column = COL_NUMBER) const;
    // The texts a find looks through.
    QStringList AlbumTexts(int album) const;

    bool IsChecked(int album) const { return m_checked.at(size_t(album)) != 0; }
    void SetChecked(const QList<int> &albums, bool checked);
    // Ticks or unticks every shown album.
    void CheckShown(bool checked);
    int CheckedCount() const { return m_nChecked; }
    // The ticked albums: the shown ones in the order shown, then those a
    // filter hides, by index.
    QList<int> CheckedAlbums() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void CheckedChanged(int count);

private:
    QVariant ListData(int album, int column, int role) const;
    QVariant CoverData(int album, int role) const;
    bool Matches(const AlbumEntry &album) const;
    void SortShown();
    void AnnounceChecks(const QList<int> &albums);

    std::vector<AlbumEntry> m_albums;
    std::vector<char> m_checked;
    QList<int> m_shown;
    QString m_strFilter;
    int m_nChecked = 0;
    bool m_bList = true;
    int m_nColumns = 6;
    int m_nSortColumn = COL_NUMBER;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The list layout's picture count ("未知" for -1).
QString PicCountText(int count);
