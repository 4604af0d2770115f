/*
 * Serves album covers to the window: Cover answers from a QCache of decoded pixmaps, else decodes
 * a file already fetched, else queues an ask and returns a null pixmap. One worker thread takes
 * the newest ask first, downloads it with FetchCoverFile into a file named by the album index, and
 * posts Arrived back to the object's thread, which records the state and emits CoverArrived.
 * m_lock guards the ask queue, the generation and the quit flag, while m_states is touched only by
 * Cover and Arrived on the window thread. Reset bumps the generation, so results of asks taken
 * before it are dropped.
 */
#include "CoverStore.h"

#include "HttpClient.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

namespace {

// Asks beyond this many are for albums scrolled past long ago; they are
// dropped and asked again if they come back into view.
constexpr size_t kMaxWaitingAsks = 256;

} // namespace

bool FetchCoverFile(const QString &url, const QString &path)
{
    if (url.isEmpty())
        return false;
    if (!DownloadUrlToFile(url, QStringLiteral("Referer: ") + url, path))
        return false;
    QImageReader reader(path);
    // A download that is not a readable picture counts as failed, so Cover never tries to decode
    // it.
    return reader.canRead();
}

CCoverStore::CCoverStore(const QString &folder, QSize size, int keptCovers, QObject *parent)
    : QObject(parent), m_strFolder(folder), m_size(size), m_kept(keptCovers)
{
    m_worker = std::thread(&CCoverStore::Worker, this);
}

CCoverStore::~CCoverStore()
{
    {
        std::lock_guard lock(m_lock);
        m_bQuit = true;
        m_asks.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

QString CCoverStore::FilePath(int index) const
{
    return QDir(m_strFolder).filePath(QStringLiteral("%1.jpg").arg(index));
}

void CCoverStore::Reset()
{
    std::lock_guard lock(m_lock);
    ++m_nGeneration;
    m_asks.clear();
    m_states.clear();
    m_kept.clear();
}

QPixmap CCoverStore::Cover(int index, const QString &url)
{
    if (const QPixmap *kept = m_kept.object(index))
        return *kept;
    // A state of 0 means never asked, or asked and dropped from the queue.
    const State state = m_states.value(index, State(0));
    if (state == FETCHED) {
        QImage image(FilePath(index));
        if (image.width() > m_size.width() || image.height() > m_size.height())
            image = image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull()) {
            m_states[index] = FAILED;
            return {};
        }
        auto *pixmap = new QPixmap(QPixmap::fromImage(image));
        // The copy is taken before insert because QCache owns the pointer from then on and may
        // delete it at once.
        const QPixmap copy = *pixmap;
        m_kept.insert(index, pixmap);
        return copy;
    }
    if (state != 0 || url.isEmpty())
        return {};
    m_states[index] = ASKED;
    std::lock_guard lock(m_lock);
    m_asks.push_front({index, url});
    // With 256 waiting, a new ask drops the oldest one and clears its state, so a later Cover call
    // asks for it again.
    while (m_asks.size() > kMaxWaitingAsks) {
        m_states.remove(m_asks.back().index);
        m_asks.pop_back();
    }
    m_wake.notify_one();
    return {};
}

void CCoverStore::Worker()
{
    for (;;) {
        Ask ask;
        unsigned generation = 0;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit || !m_asks.empty(); });
            if (m_bQuit)
                return;
            ask = m_asks.front();
            m_asks.pop_front();
            // Read together with the ask, so a Reset after this point makes the result stale.
            generation = m_nGeneration;
        }
        QDir().mkpath(m_strFolder);
        const bool ok = FetchCoverFile(ask.url, FilePath(ask.index));
        QMetaObject::invokeMethod(
            this, [this, index = ask.index, ok, generation] { Arrived(index, ok, generation); },
            Qt::QueuedConnection);
    }
}

void CCoverStore::Arrived(int index, bool ok, unsigned generation)
{
    {
        std::lock_guard lock(m_lock);
        if (generation != m_nGeneration)
            return;
    }
    m_states[index] = ok ? FETCHED : FAILED;
    if (ok)
        emit CoverArrived(index);
}
