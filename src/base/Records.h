// Album and picture records: what the list phase hands to the download phase.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

// Access-kind bits of AlbumEntry::m_nKind.
enum AlbumKind : int {
    AK_PASSWORD = 1, // "加密相册"
    AK_PRIVATE = 2,  // "私密相册"
    AK_FRIENDS = 4,  // "好友可见"
};

// The access kind as the album grid shows it ("加密相册", ...; empty for 0).
QString AlbumKindText(qint32 kind);

struct AlbumEntry {
    QString m_strName;
    QString m_strUrl;
    QString m_strCoverUrl;
    QString m_strCreateTime;
    QString m_strExtra;
    qint32 m_nPicCount = -1; // -1: unknown
    qint32 m_nKind = 0;
    qint32 m_nIndex = 0;  // set by AppendAlbum
    qint32 m_nImage = -1; // thumbnail index, -1 until drawn
};

// The albums of the current list, each under a name no other entry carries when it is
// appended. Names are looked up in an index, so a long list costs linear time.
class AlbumList {
public:
    // Stores a cleaned, uniquely named copy; returns the new count.
    int AppendAlbum(const AlbumEntry &entry);
    int Count() const { return int(m_entries.size()); }
    // An entry handed out for change may be renamed; its name is taken into the index
    // again at the next append. Threads that only read the list may call this at once.
    AlbumEntry &At(int index);
    const AlbumEntry &At(int index) const { return *m_entries.at(size_t(index)); }
    void Clear();

    int m_nChecked = 0; // albums ticked for the current download run

private:
    QString FreeName(const QString &base);
    void TakeRenames();
    void AddName(const QString &name);
    void DropName(const QString &name);

    std::vector<std::unique_ptr<AlbumEntry>> m_entries;
    std::vector<QString> m_indexedNames;   // each entry's name as m_nameCounts knows it
    std::mutex m_handOutLock;              // guards the two below
    std::vector<bool> m_mayChange;         // handed out by At() since the last append
    std::vector<int> m_handedOut;          // the indices marked in m_mayChange
    QHash<QString, int> m_nameCounts;      // a rename may give two entries the same name
    QHash<QString, unsigned> m_nextNumber; // per base name: every "base (k)" below it is taken
};

struct PhotoEntry {
    QString m_strUrl;      // may carry a fallback address after CR LF (SplitFallback)
    QString m_strFileName; // relative to DownloadJob::m_strFolder
    QString m_strHeaders;  // extra request header lines, or empty
};

// A picture address as listed: the address itself and, after CR LF, the
// address to try when the first gives nothing (empty when there is none).
QString AddressWithoutFallback(const QString &entry);
void SplitFallback(const QString &entry, QString &address, QString &fallback);

// The pictures of the album being downloaded. The three arrays always have
// the same length; Append is the only way to add.
class DownloadJob {
public:
    void Clear();
    int Count() const { return int(m_arrUrls.size()); }
    PhotoEntry At(int index) const;
    void Append(const PhotoEntry &photo);

    QStringList m_arrUrls;
    QStringList m_arrFileNames;
    QStringList m_arrHeaders;
    QString m_strFolder;
    int m_nStatusId = 1006; // status label that shows download progress
};
