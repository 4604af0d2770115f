// The album grid: a list layout (one album per row, a tick column first)
// and a covers layout (one album per cell, a tick on each cover, as many
// columns as the width holds). The ticks are the albums a download takes;
// selecting rows only moves around. Window thread only.
#pragma once

#include "AlbumGridModel.h"

#include <QTableView>

class CCoverStore;

class CMyGridCtrl : public QTableView {
    Q_OBJECT
public:
    // appDir holds the cover folder ("tmp").
    explicit CMyGridCtrl(const QString &appDir, QWidget *parent = nullptr);
    ~CMyGridCtrl() override;

    CAlbumGridModel &Model() { return *m_pModel; }
    const CAlbumGridModel &Model() const { return *m_pModel; }
    CCoverStore &Covers() { return *m_pCovers; }

    // A new list: no albums, no ticks, no covers.
    void Clear();
    void AppendAlbums(const QList<AlbumEntry> &albums);

    void SetupListLayout();
    void SetupThumbLayout(int thumbWidth, int thumbHeight);
    bool IsListLayout() const { return m_pModel->IsList(); }

    // Searches the shown albums after (forward) or before the current one
    // for a text equal to or containing keyword; makes the first hit the
    // current album and shows it. The ticks stay as they are. An empty
    // keyword is refused with "关键字不能为空" and counts as found.
    bool FindText(const QString &keyword, bool forward, bool ignoreCase, bool wholeCell);
    bool FindFromEdge(const QString &keyword, bool forward, bool ignoreCase, bool wholeCell);
    // The current album (-1 for none).
    int CurrentAlbum() const;

    QList<int> CheckedAlbums() const { return m_pModel->CheckedAlbums(); }
    // Ticks or unticks every shown album.
    void CheckAll(bool checked) { m_pModel->CheckShown(checked); }

    // The CSV export: a header line, then one line per shown album, each
    // field quoted where needed.
    QStringList CsvLines(bool withUrls) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool FindFrom(int position, const QString &keyword, bool forward, bool ignoreCase, bool wholeCell);
    void FitCoverColumns();
    void ToggleSelected();

    CAlbumGridModel *m_pModel = nullptr;
    CCoverStore *m_pCovers = nullptr;
    int m_nSortColumn = CAlbumGridModel::COL_NUMBER;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_nThumbWidth = 113;
    int m_nThumbHeight = 120;
};

enum class CsvEncoding { Utf8WithBom, Gbk };

// Writes lines, each ended by CR LF. Empty on success, else why the file
// could not be written whole (an existing file is then left as it was).
QString WriteCsvFile(const QString &path, const QStringList &lines, CsvEncoding encoding);
