// The album grid: a list layout (one album per row) and a thumbnail layout
// (several covers per row). Rows or cells the user selects are the albums
// ticked for a download. Used on the window thread only.
#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QTableWidget>

struct AlbumEntry;
class AlbumList;

class CMyGridCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CMyGridCtrl(QWidget *parent = nullptr);

    // Sets the row and column counts, clears the selection and the focus
    // cell, and applies the grid's colours. fixedRows 1 shows the header.
    void ResetLayout(int rows, int fixedRows, int columns, bool list);
    // The list layout with its header texts and column widths.
    void SetupListLayout();
    // The thumbnail layout: columns cells of thumbWidth plus the margins.
    void SetupThumbLayout(int columns, int thumbWidth, int thumbHeight);
    bool IsListLayout() const { return m_bList; }

    // List layout: appends the row of album (numbered by its row, item data
    // its m_nIndex).
    void AppendAlbumRow(const AlbumEntry &album);
    // Thumbnail layout: the cell of album, with its thumbnail image
    // (m_nImage, -1 for none); starts a new row every columns albums.
    void SetThumbCell(const AlbumEntry &album);

    // The image list of the thumbnail layout.
    int AddImage(const QImage &image); // returns the new image's index
    void ClearImages();
    int ImageCount() const { return int(m_images.size()); }

    // Searches rows after (forward) or before startRow for a cell equal to
    // or containing keyword; selects and shows the first hit. An empty
    // keyword is refused with "关键字不能为空" and counts as found.
    bool FindText(const QString &keyword, int startRow, bool forward, bool ignoreCase, bool wholeCell);
    int FocusRow() const;

    // Album indices of the selected rows or cells, in grid order.
    QList<int> SelectedAlbums() const;
    void SelectAllRows(bool select);

    // The CSV export's lines (without line ends): every row's cell texts
    // and, with urls, the album's address, each escaped and followed by ",".
    QStringList CsvLines(const AlbumList &albums, bool withUrls) const;

private:
    bool m_bList = true;
    int m_nThumbColumns = 6;
    int m_nThumbHeight = 120;
    QList<QPixmap> m_images;
};

// The list layout's picture count ("%4u", "未知" for -1).
QString PicCountText(int count);

// The cover of album index, downloaded into appDir's "tmp" cache and
// scaled to width x height. Null when it cannot be had. Runs on worker
// threads (it fetches).
QImage LoadCoverThumbnail(const QString &appDir, int index, const QString &coverUrl, int width, int height);

// Writes lines, each ended by CR LF, in GBK. Empty on success, else why the
// file could not be written whole (an existing file is then left as it was).
QString WriteCsvFile(const QString &path, const QStringList &lines);
