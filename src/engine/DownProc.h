// The picture coordinator and its workers: the pictures of one album are
// fetched by up to the site's worker count at once, each streamed to its
// file through the HTTP engine.
#pragma once

#include "Records.h"
#include "Settings.h"

#include <atomic>

class CEngineHost;

// Pictures finished (successfully or not) in the current album.
extern std::atomic<int> g_nDownloaded;
// True while DownPicFunc runs.
extern std::atomic<bool> g_bDownloading;
// Set by the stop button, cleared before each album's download.
extern std::atomic<bool> g_bStopDownload;

// The name of the Topit picture host, between dots: a short reply from it
// is a placeholder picture.
inline constexpr char kTopitHostWord[] = ".topit.";

// Wakes a running DownPicFunc after g_bStopDownload was set, so that it
// returns at once instead of at the next finished picture.
void NotifyDownloadStop();

struct AlbumResult {
    int m_nFailed = 0;      // pictures that were fetched and did not arrive
    bool m_bStopped = false;
};

// Downloads every picture of the job with the given parameters; returns when
// all are counted or at once when g_bStopDownload is set (workers still
// fetching then end their transfers within about a second). Shows
// "已下载%d/%d......", reports the failed pictures and tells the host when
// the album is done.
AlbumResult DownPicFunc(const DownloadJob &job, const DownloadParams &params, CEngineHost &host);

// Waits until the workers of an earlier, stopped album have ended.
void WaitForIdleWorkers();
