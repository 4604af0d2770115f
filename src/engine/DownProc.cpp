#include "DownProc.h"

#include "EngineHost.h"
#include "Sleep.h"
#include "URLSource2.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

std::atomic<int> g_nDownloaded{0};
std::atomic<bool> g_bDownloading{false};
std::atomic<bool> g_bStopDownload{false};

namespace {

// Where workers report finished pictures and the coordinator waits. Workers
// of a stopped album may outlive their coordinator; they are counted here so
// that the next album, and the engine's end, can wait for them.
struct Board {
    std::mutex lock;
    std::condition_variable changed;
    int liveWorkers = 0;
};

Board &TheBoard()
{
    static Board board;
    return board;
}

// Taking the lock first means a waiter between its check and its wait
// cannot miss the wake-up.
void WakeCoordinator()
{
    Board &board = TheBoard();
    { std::lock_guard lock(board.lock); }
    board.changed.notify_all();
}

struct Picture {
    QString url;
    QString savePath;
    QString headers;
};

// One album's download, shared by its workers; it lives as long as the last
// of them.
struct AlbumRun {
    std::vector<Picture> pictures;
    DownloadParams params;
    std::atomic<size_t> next{0};
    std::atomic<bool> cancel{false};
    std::mutex failureLock;
    std::vector<std::pair<QString, QString>> failures; // address, reason
};

// How often the coordinator looks at the count while pictures arrive.
constexpr std::chrono::milliseconds kProgressEvery(100);

// A Topit reply this short is the site's placeholder, not the picture.
constexpr qint64 kTopitPlaceholderBytes = 600;

bool FetchInto(HttpResponse &response, HttpRequest &request, const QString &url)
{
    request.m_strUrl = url;
    response = HttpResponse();
    try {
        return HttpFetch(response, request, HF_CACHE_WRITE | HF_CACHE_READ);
    } catch (...) {
        // A picture that cannot be fetched only counts as finished.
        response.m_strError = QStringLiteral("unexpected error");
        return false;
    }
}

bool FetchPicture(const Picture &picture, const AlbumRun &run, QString &error)
{
    QString url, fallback;
    SplitFallback(picture.url, url, fallback);
    if (!url.startsWith(QLatin1String("http")) && !url.startsWith(QLatin1String("HTTP")))
        url.prepend(QLatin1String("http:"));

    HttpRequest request(QString(), QString(), 20000);
    request.m_strHeaders = picture.headers;
    request.m_strSavePath = picture.savePath;
    request.m_nReadTimeout = run.params.m_nTimeout * 1000;
    request.m_nMinSizeK = run.params.m_nMinSizeK;
    request.m_nMaxSizeK = run.params.m_nMaxSizeK;
    request.SetAttemptWord(0x0102);
    request.m_pCancel = &run.cancel;

    HttpResponse response;
    bool arrived = FetchInto(response, request, url);
    const bool placeholder = url.indexOf(QLatin1String(kTopitHostWord)) >= 1
                             && response.m_nBodyLength < kTopitPlaceholderBytes;
    if (!fallback.isEmpty() && !run.cancel.load() && (response.m_nBodyLength == 0 || placeholder))
        arrived = FetchInto(response, request, fallback) || arrived;
    error = response.m_strError;
    return arrived;
}

void DownloadPicture(const Picture &picture, AlbumRun &run)
{
    QString error;
    if (FetchPicture(picture, run, error) || run.cancel.load())
        return;
    std::lock_guard lock(run.failureLock);
    run.failures.emplace_back(picture.url, error);
}

void WorkerLoop(std::shared_ptr<AlbumRun> run)
{
    Board &board = TheBoard();
    for (bool first = true;; first = false) {
        const size_t index = run->next.fetch_add(1);
        if (index >= run->pictures.size())
            break;
        // One worker paces itself, so single-threaded downloads stay gentle.
        if (!first && run->params.m_nWorkers == 1)
            SleepMs(2000);
        if (run->cancel.load())
            break;
        DownloadPicture(run->pictures[index], *run);
        // Only the album's last picture wakes the coordinator; it looks at
        // the count on its own between pictures.
        if (++g_nDownloaded >= int(run->pictures.size()))
            WakeCoordinator();
    }
    {
        std::lock_guard lock(board.lock);
        --board.liveWorkers;
    }
    board.changed.notify_all();
}

std::shared_ptr<AlbumRun> MakeRun(const DownloadJob &job, const DownloadParams &params)
{
    auto run = std::make_shared<AlbumRun>();
    run->params = params;
    run->pictures.reserve(size_t(job.Count()));
    for (int i = 0; i < job.Count(); ++i) {
        const PhotoEntry photo = job.At(i);
        run->pictures.push_back({photo.m_strUrl, job.m_strFolder + photo.m_strFileName,
                                 photo.m_strHeaders});
    }
    return run;
}

bool StartWorkers(const std::shared_ptr<AlbumRun> &run, int count)
{
    Board &board = TheBoard();
    for (int k = 0; k < count; ++k) {
        {
            std::lock_guard lock(board.lock);
            ++board.liveWorkers;
        }
        try {
            std::thread(WorkerLoop, run).detach();
        } catch (const std::system_error &) {
            std::lock_guard lock(board.lock);
            --board.liveWorkers;
            // The workers already running take the remaining pictures.
            return k > 0;
        }
    }
    return true;
}

// Called once every worker has counted its picture; returns the count.
int ReportFailures(AlbumRun &run, CEngineHost &host)
{
    std::lock_guard lock(run.failureLock);
    for (const auto &[url, reason] : run.failures)
        host.PictureFailed(url, reason);
    return int(run.failures.size());
}

// Shows the progress whenever the count has changed, a few times a second,
// until every picture is counted (true) or the user stops the download
// (false, at once).
bool FollowProgress(int total, CEngineHost &host)
{
    Board &board = TheBoard();
    int shown = total + 1;
    std::unique_lock lock(board.lock);
    for (;;) {
        board.changed.wait_for(lock, kProgressEvery, [&] {
            return g_bStopDownload.load() || g_nDownloaded.load() >= total;
        });
        if (g_bStopDownload.load())
            return false;
        if (g_nDownloaded.load() == shown)
            continue;
        shown = g_nDownloaded.load();
        lock.unlock();
        host.SetStatusText(LABEL_DETAIL, QStringLiteral("已下载%1/%2......").arg(shown).arg(total));
        host.DownloadProgress(shown, total);
        if (shown >= total)
            return true;
        lock.lock();
    }
}

} // namespace

void NotifyDownloadStop()
{
    WakeCoordinator();
}

void WaitForIdleWorkers()
{
    Board &board = TheBoard();
    std::unique_lock lock(board.lock);
    board.changed.wait(lock, [&] { return board.liveWorkers == 0; });
}

AlbumResult DownPicFunc(const DownloadJob &job, const DownloadParams &params, CEngineHost &host)
{
    WaitForIdleWorkers();
    g_nDownloaded = 0;
    const int total = job.Count();
    const int workers = std::min<int>(total, params.m_nWorkers);
    if (workers <= 0)
        return AlbumResult();

    g_bDownloading = true;
    const auto started = std::chrono::steady_clock::now();
    auto run = MakeRun(job, params);
    const bool running = StartWorkers(run, workers);

    AlbumResult result;
    result.m_bStopped = running && !FollowProgress(total, host);
    if (result.m_bStopped)
        run->cancel = true;
    else if (running)
        result.m_nFailed = ReportFailures(*run, host);
    else // no worker could be started: nothing arrived
        result.m_nFailed = total;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started);
    host.AlbumDownloaded(int(seconds.count()), total);
    g_bDownloading = false;
    return result;
}
