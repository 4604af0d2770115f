#include "PictureWorkers.h"

#include "EngineHost.h"
#include "HostPacing.h"
#include "HttpClient.h"
#include "SaveReply.h"
#include "Sleep.h"
#include "Translation.h"

#include <algorithm>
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
    std::vector<std::function<void()>> whenIdle; // run by the last worker to end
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
    {
        std::lock_guard lock(board.lock);
    }
    board.changed.notify_all();
}

// The reason of a picture whose transfer the stop ended.
const QString kStoppedReason = QStringLiteral("stopped");

// One album's download, shared by its workers; it lives as long as the last
// of them. Each worker writes the outcome of the pictures it took, before it
// counts them in g_nDownloaded; a stopped album takes the outcomes as they
// are, while its last transfers end.
struct AlbumRun {
    AlbumRun(const DownloadJob &j, const DownloadParams &p, const TransferLimits &l,
             const std::vector<PlaceholderRule> &r)
        : job(j), params(p), limits(l), placeholders(r), pacing(p.m_nWorkers)
    {
    }

    // Shares the job's arrays, not a copy of them, and stays as it is when the engine
    // goes on to fill its job with the next album.
    const DownloadJob job;
    std::mutex outcomeLock;
    std::vector<PictureOutcome> outcomes;
    bool taken = false; // the coordinator has the outcomes; later ones are not told
    DownloadParams params;
    TransferLimits limits;
    std::vector<PlaceholderRule> placeholders;
    HostPacing pacing;
    PictureSink sink;
    std::atomic<size_t> next{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> folderFull{false};
    std::mutex stopLock;
    QString stopReason;
};

// How often the coordinator looks at the count while pictures arrive.
constexpr std::chrono::milliseconds kProgressEvery(100);

bool IsPlaceholder(const AlbumRun &run, const QString &url, qint64 bytes)
{
    return std::any_of(run.placeholders.cbegin(), run.placeholders.cend(), [&](const PlaceholderRule &rule) {
        return url.indexOf(rule.m_strHost) >= 1 && bytes < rule.m_nBytes;
    });
}

// The first picture that finds the folder full or closed stops the job:
// every other picture would fail the same way.
void StopForFolder(AlbumRun &run, const HttpResponse &response, const QString &path)
{
    {
        std::lock_guard lock(run.stopLock);
        if (run.stopReason.isEmpty())
            run.stopReason = QStringLiteral("%1: %2").arg(response.m_strError, path);
    }
    run.folderFull = true;
    run.cancel = true;
    WakeCoordinator();
}

bool FetchInto(HttpResponse &response, HttpRequest &request, const QString &url, AlbumRun &run)
{
    request.m_strUrl = url;
    response = HttpResponse();
    const QString host = HostOf(url);
    if (!run.pacing.Acquire(host, run.cancel)) {
        response.m_strError = kStoppedReason;
        return false;
    }
    bool fetched = false;
    try {
        fetched = HttpFetch(response, request, HF_CACHE_WRITE | HF_CACHE_READ);
    } catch (...) {
        response.m_strError = QStringLiteral("unexpected error");
    }
    run.pacing.Release(host, response.m_nStatus == 429 || response.m_nStatus == 503);
    if (response.m_nSaveErrno != 0 && IsFolderWriteError(response.m_nSaveErrno))
        StopForFolder(run, response, request.m_strSavePath);
    return fetched;
}

HttpRequest PictureRequest(const PhotoEntry &picture, AlbumRun &run)
{
    HttpRequest request(QString(), run.job.m_strFolder + picture.m_strFileName, 20000);
    request.m_strHeaders = picture.m_strHeaders;
    request.m_nReadTimeout = run.params.m_nTimeout * 1000;
    request.m_nMinSizeK = run.params.m_nMinSizeK;
    request.m_nMaxSizeK = run.params.m_nMaxSizeK != 0 ? run.params.m_nMaxSizeK
                                                      : quint32(run.limits.m_nMaxPictureMB) * 1024;
    request.m_bKeepExisting = true;
    request.m_nLowSpeedBytes = run.limits.m_nLowSpeedBytes;
    request.m_nLowSpeedSeconds = run.limits.m_nLowSpeedSeconds;
    request.m_nDeadlineSeconds = run.limits.m_nDeadlineSeconds;
    request.m_nRetryAfterCapSeconds = run.limits.m_nRetryAfterCap;
    request.SetAttemptWord(0x0102);
    request.m_pCancel = &run.cancel;
    return request;
}

PictureOutcome FetchPicture(const PhotoEntry &picture, AlbumRun &run)
{
    QString url, fallback;
    SplitFallback(picture.m_strUrl, url, fallback);
    if (!url.startsWith(QLatin1String("http")) && !url.startsWith(QLatin1String("HTTP")))
        url.prepend(QLatin1String("http:"));

    HttpRequest request = PictureRequest(picture, run);
    HttpResponse response;
    PictureOutcome outcome;
    outcome.m_bArrived = FetchInto(response, request, url, run);
    outcome.m_strSavedPath = response.m_strSavedPath;
    outcome.m_strReason = response.m_strError;
    outcome.m_nBytes = response.m_nBodyLength;
    const bool placeholder = outcome.m_bArrived && IsPlaceholder(run, url, response.m_nBodyLength);
    if (fallback.isEmpty() || run.cancel.load() || (outcome.m_bArrived && !placeholder))
        return outcome;
    if (placeholder) {
        // The fallback takes the placeholder's place.
        request.m_strSavePath = outcome.m_strSavedPath;
        request.m_bKeepExisting = false;
    }
    if (FetchInto(response, request, fallback, run))
        return {true, response.m_strSavedPath, QString(), response.m_nBodyLength};
    if (!placeholder)
        outcome.m_strReason += QStringLiteral(" (fallback: %1)").arg(response.m_strError);
    return outcome;
}

void TellPictureDone(CEngineHost &host, const DownloadJob &job, int index, const PictureOutcome &outcome)
{
    const QString url = AddressWithoutFallback(job.m_arrUrls[index]);
    if (outcome.m_bArrived)
        host.PictureDone(url, outcome.m_strSavedPath, outcome.m_nBytes, QString());
    else
        host.PictureDone(url, job.m_strFolder + job.m_arrFileNames[index], outcome.m_nBytes,
                         outcome.m_strReason);
}

// The last worker runs what waits for the workers before it stops counting,
// so that whoever waits for no live worker also finds those actions done.
void EndWorker(Board &board)
{
    for (;;) {
        std::vector<std::function<void()>> actions;
        {
            std::lock_guard lock(board.lock);
            if (board.liveWorkers > 1 || board.whenIdle.empty()) {
                --board.liveWorkers;
                break;
            }
            actions.swap(board.whenIdle);
        }
        for (const auto &action : actions)
            action();
    }
    board.changed.notify_all();
}

void WorkerLoop(std::shared_ptr<AlbumRun> run, CEngineHost *host)
{
    Board &board = TheBoard();
    for (bool first = true;; first = false) {
        const size_t index = run->next.fetch_add(1);
        if (index >= size_t(run->job.Count()))
            break;
        // One worker paces itself, so single-threaded downloads stay gentle.
        if (!first && run->params.m_nWorkers == 1)
            SleepMs(2000);
        if (run->cancel.load())
            break;
        PictureOutcome outcome = FetchPicture(run->job.At(int(index)), *run);
        if (!outcome.m_bArrived && run->cancel.load())
            outcome.m_strReason = kStoppedReason;
        if (run->sink)
            run->sink(int(index), outcome);
        {
            // Told under the lock, so that what the host heard is what the
            // album's result holds.
            std::lock_guard lock(run->outcomeLock);
            if (!run->taken)
                TellPictureDone(*host, run->job, int(index), outcome);
            run->outcomes[index] = std::move(outcome);
        }
        // Only the album's last picture wakes the coordinator; it looks at
        // the count on its own between pictures.
        if (++g_nDownloaded >= run->job.Count())
            WakeCoordinator();
    }
    EndWorker(board);
}

std::shared_ptr<AlbumRun> MakeRun(const DownloadJob &job, const DownloadParams &params,
                                  const TransferLimits &limits,
                                  const std::vector<PlaceholderRule> &placeholders)
{
    auto run = std::make_shared<AlbumRun>(job, params, limits, placeholders);
    run->outcomes.resize(size_t(job.Count()));
    return run;
}

bool StartWorkers(const std::shared_ptr<AlbumRun> &run, int count, CEngineHost &host)
{
    Board &board = TheBoard();
    for (int k = 0; k < count; ++k) {
        {
            std::lock_guard lock(board.lock);
            ++board.liveWorkers;
        }
        try {
            std::thread(WorkerLoop, run, &host).detach();
        } catch (const std::system_error &) {
            std::lock_guard lock(board.lock);
            --board.liveWorkers;
            // The workers already running take the remaining pictures.
            return k > 0;
        }
    }
    return true;
}

// Pictures that were tried and did not arrive, once the workers are done
// with them. Those the stop ended are not the site's failures.
void ReportFailures(const AlbumRun &run, const AlbumResult &result, CEngineHost &host)
{
    for (size_t i = 0; i < result.m_pictures.size(); ++i) {
        const PictureOutcome &outcome = result.m_pictures[i];
        if (!outcome.m_bArrived && !outcome.m_strReason.isEmpty() && outcome.m_strReason != kStoppedReason)
            host.PictureFailed(run.job.m_arrUrls.at(qsizetype(i)), outcome.m_strReason);
    }
}

// Shows the progress whenever the count has changed, a few times a second,
// until every picture is counted (true) or the user stops the download or
// the folder takes no more files (false, at once).
bool FollowProgress(int total, const AlbumRun &run, CEngineHost &host)
{
    Board &board = TheBoard();
    int shown = total + 1;
    std::unique_lock lock(board.lock);
    for (;;) {
        const auto stopped = [&] { return g_bStopDownload.load() || run.folderFull.load(); };
        board.changed.wait_for(lock, kProgressEvery,
                               [&] { return stopped() || g_nDownloaded.load() >= total; });
        if (stopped())
            return false;
        if (g_nDownloaded.load() == shown)
            continue;
        shown = g_nDownloaded.load();
        lock.unlock();
        host.SetStatusText(LABEL_DETAIL,
                           Translate("CGleanerEngine", "已下载%1/%2......").arg(shown).arg(total));
        host.DownloadProgress(shown, total);
        if (shown >= total)
            return true;
        lock.lock();
    }
}

// The outcomes as they stand; a picture taken but not finished is one whose
// transfer the stop ended.
void TakeOutcomes(AlbumRun &run, AlbumResult &result)
{
    std::lock_guard lock(run.outcomeLock);
    run.taken = true;
    result.m_pictures = run.outcomes;
    const size_t taken = std::min(run.next.load(), result.m_pictures.size());
    for (size_t i = 0; i < taken; ++i) {
        PictureOutcome &outcome = result.m_pictures[i];
        if (!outcome.m_bArrived && outcome.m_strReason.isEmpty())
            outcome.m_strReason = kStoppedReason;
    }
}

AlbumResult NoWorkerResult(int total)
{
    AlbumResult result;
    result.m_pictures.assign(size_t(total), {false, QString(), QStringLiteral("could not start a worker")});
    result.m_nFailed = total;
    return result;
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

void WhenWorkersIdle(std::function<void()> action)
{
    Board &board = TheBoard();
    {
        std::lock_guard lock(board.lock);
        if (board.liveWorkers > 0) {
            board.whenIdle.push_back(std::move(action));
            return;
        }
    }
    action();
}

AlbumResult DownloadPictures(const DownloadJob &job, const DownloadParams &params, CEngineHost &host,
                             const TransferLimits &limits, const std::vector<PlaceholderRule> &placeholders,
                             const PictureSink &sink)
{
    WaitForIdleWorkers();
    g_nDownloaded = 0;
    const int total = job.Count();
    const int workers = std::min<int>(total, std::max<int>(1, params.m_nWorkers));
    if (total <= 0)
        return AlbumResult();

    g_bDownloading = true;
    const auto started = std::chrono::steady_clock::now();
    auto run = MakeRun(job, params, limits, placeholders);
    run->sink = sink;
    RemoveStalePartFiles(job.m_strFolder, job.m_arrFileNames);

    AlbumResult result;
    if (StartWorkers(run, workers, host)) {
        if (!FollowProgress(total, *run, host)) {
            run->cancel = true;
            result.m_bStopped = true;
            std::lock_guard lock(run->stopLock);
            result.m_strStopReason = run->stopReason;
        }
        TakeOutcomes(*run, result);
        for (const PictureOutcome &outcome : result.m_pictures)
            result.m_nFailed += outcome.m_bArrived ? 0 : 1;
        ReportFailures(*run, result, host);
    } else {
        result = NoWorkerResult(total);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    host.AlbumDownloaded(int(seconds.count()), total);
    g_bDownloading = false;
    return result;
}
