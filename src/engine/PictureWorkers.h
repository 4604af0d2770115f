// The picture coordinator and its workers: the pictures of one album are
// fetched by up to the site's worker count at once, each streamed to its
// file through the HTTP engine.
#pragma once

#include "Ini.h"
#include "Records.h"
#include "Settings.h"

#include <atomic>
#include <functional>
#include <vector>

class CEngineHost;

// Pictures finished (successfully or not) in the current album.
extern std::atomic<int> g_nDownloaded;
// True while DownloadPictures runs.
extern std::atomic<bool> g_bDownloading;
// Set by the stop button, cleared before each album's download.
extern std::atomic<bool> g_bStopDownload;

// A reply shorter than m_nBytes from a host whose address holds m_strHost
// is a site's placeholder, not the picture: the fallback takes its place.
struct PlaceholderRule {
    QString m_strHost;
    qint64 m_nBytes = 0;
};

// Wakes a running DownloadPictures after g_bStopDownload was set, so that it
// returns at once instead of at the next finished picture.
void NotifyDownloadStop();

// What became of one picture of the job.
struct PictureOutcome {
    bool m_bArrived = false;
    QString m_strSavedPath; // the file it is in, once arrived
    QString m_strReason;    // why it did not arrive; empty when never tried
    qint64 m_nBytes = 0;    // received: the file's size once arrived
};

// Told of each picture as it is done, on the worker that fetched it, before
// it is counted: a run cut off in the middle still knows every picture that
// arrived.
using PictureSink = std::function<void(int index, const PictureOutcome &outcome)>;

struct AlbumResult {
    int m_nFailed = 0; // pictures that did not arrive
    bool m_bStopped = false;
    // Why the job stopped by itself: the save folder takes no more files.
    QString m_strStopReason;
    std::vector<PictureOutcome> m_pictures; // one per job entry, in job order
};

// Downloads every picture of the job with the given parameters; returns when
// all are counted, or when g_bStopDownload is set or the save folder takes
// no more files (the workers still fetching are ended first, within about a
// second). Shows "已下载%d/%d......", reports the failed pictures and tells the
// host when the album is done. A picture counts as arrived only once its
// whole body is in its file.
AlbumResult DownloadPictures(const DownloadJob &job, const DownloadParams &params, CEngineHost &host,
                             const TransferLimits &limits = TransferLimits(),
                             const std::vector<PlaceholderRule> &placeholders = {},
                             const PictureSink &sink = {});

// Waits until the workers of an earlier, stopped album have ended.
void WaitForIdleWorkers();
// Runs action once no worker is left: at once, or on the last worker's
// thread as it ends.
void WhenWorkersIdle(std::function<void()> action);
