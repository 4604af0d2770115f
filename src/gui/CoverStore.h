// Album covers for the covers layout. A cover is fetched into the cover
// folder (named by album index) when it is
// first asked for, on a thread of its own, most recent asks first; decoded
// covers are kept for the most recently drawn albums only, so memory stays
// flat however long the list is.
#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class CCoverStore : public QObject {
    Q_OBJECT
public:
    CCoverStore(const QString &folder, QSize size, int keptCovers, QObject *parent = nullptr);
    ~CCoverStore() override;

    // A new list: files fetched so far belong to the old one.
    void Reset();
    // The decoded cover of album index, or null when it is not here (yet):
    // then it is fetched, and CoverArrived tells when it is.
    QPixmap Cover(int index, const QString &url);
    int KeptCount() const { return m_kept.count(); }
    QSize CoverSize() const { return m_size; }

signals:
    // On the window thread: album index's cover can now be drawn.
    void CoverArrived(int index);

private:
    enum State : char { ASKED = 1, FETCHED = 2, FAILED = 3 };
    struct Ask {
        int index;
        QString url;
    };

    QString FilePath(int index) const;
    void Worker();
    void Arrived(int index, bool ok, unsigned generation);

    QString m_strFolder;
    QSize m_size;
    QCache<int, QPixmap> m_kept;
    QHash<int, State> m_states; // window thread only

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Ask> m_asks; // front: asked last
    unsigned m_nGeneration = 0;
    bool m_bQuit = false;
    std::thread m_worker;
};

// Fetches the cover at url into path with its own address as the referer
// and checks that it is a picture. Blocking; any thread.
bool FetchCoverFile(const QString &url, const QString &path);
