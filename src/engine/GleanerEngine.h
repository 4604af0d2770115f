// The engine object: the state that the list fetch, the download thread and
// the site adapters share, and the operations on it. A front end owns one
// engine and answers its questions through CEngineHost.
#pragma once

#include "AlbumLibrary.h"
#include "DownloadLists.h"
#include "EngineHost.h"
#include "HandOff.h"
#include "Ini.h"
#include "JobReport.h"
#include "Library.h"
#include "PhotoListing.h"
#include "PictureWorkers.h"
#include "Records.h"
#include "Settings.h"
#include "SiteFamily.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <any>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// m_nListState
enum ListState : quint8 { LIST_IDLE = 0, LIST_RUNNING = 1, LIST_STOP = 2 };
// m_nDownState
enum DownState : quint8 {
    DOWN_IDLE = 0,
    DOWN_RUNNING = 1,
    DOWN_ALBUM_DONE = 2, // the album met a picture of an earlier run
    DOWN_STOP = 3,
};

class CGleanerEngine {
public:
    // appDir holds "soft.dat" and the INI file; both are read here.
    CGleanerEngine(CEngineHost &host, const QString &appDir);
    ~CGleanerEngine(); // waits for a running list fetch and download to end
    CGleanerEngine(const CGleanerEngine &) = delete;
    CGleanerEngine &operator=(const CGleanerEngine &) = delete;

    CEngineHost &Host() { return m_host; }
    // Tells the host, once, what was wrong with "soft.dat" at start (a
    // damaged or unreadable file); nothing when it was sound. The front end
    // calls it when it can show a message.
    void ReportSettingsProblem();
    // The site families, one per site index (the registry's table).
    void SetSiteFamilies(SiteFamilies families);
    const SiteFamilies &Families() const { return m_families; }
    // The current site's family; nullptr for an index outside the table.
    const SiteFamily *Family() const { return FamilyOf(m_families, m_nSite); }

    // The list-fetch button: empties the album list and starts the list
    // fetch thread when idle, asks a running fetch to stop otherwise. False
    // when nothing was started. subTypeChoice is the sub-type box's
    // selection, or -1 when that box is hidden (every site but 0).
    bool StartOrStopListFetch(int site, int subTypeChoice);
    void StopListFetch(); // the list operations return at their next check
    void WaitForListFetch();
    // The list fetch itself, on the calling thread (the list-fetch thread's
    // body; the terminal front end calls it directly).
    void FetchAlbumList(int site, int subTypeChoice);
    // Called by album-list operations once per album: appends it and shows
    // its row, but only while the front end is ready (m_bReady).
    void AddAlbum(const AlbumEntry &album);
    // The embedded browser's cookies for url as "a=1;b=2", or empty when the
    // "useEdgeCookie" switch is off or the front end has no browser. Worker
    // threads only: the front end answers on its window thread.
    QString GetEdgeCookies(const QString &url);

    // The download button: starts the download thread when idle, asks a
    // running one to stop otherwise. False when nothing was started.
    bool StartOrStopDownload();
    bool StartDownload(); // false when a download is running already
    // The same, with the ticked albums' pictures handed to handOff instead
    // of fetched (for that run only).
    bool StartHandOff(PictureHandOff handOff);
    void StopDownload();
    // Waits until the download thread has ended (for front ends that run
    // one download and leave).
    void WaitForDownload();

    // Downloads the addresses of a list file as one album named after the
    // file, on the download thread. Lines that are not addresses are
    // reported through the host by line number. False when the file cannot
    // be read, holds no address, or a download is running. What was read
    // goes to `read` when given.
    bool ImportDownloadList(const QString &path, DownloadListFile *read = nullptr);
    // Writes the addresses of the current download job, or when it is empty
    // the album addresses of the list, one per line (see DownloadLists.h).
    bool ExportDownloadList(const QString &path) const;
    bool ExportThunderList(const QString &path) const;
    // The same addresses as an aria2 input file; those of the current job
    // with their folder, file name and header lines (see HandOff.h).
    bool ExportAria2List(const QString &path) const;

    // The download thread's body: the ticked albums, each listed by the
    // site's photo-listing operation (or by lister when one is given).
    void DownloadAlbums(const PhotoLister &lister = PhotoLister(),
                        const std::optional<QList<int>> &albums = std::nullopt);

    // Called by photo-listing operations once per picture, on the download
    // thread. The address may be normalised in place.
    void AddPicture(QString &url, const QString &description, const QString &headers, int albumIndex,
                    const QString &extra = QString(), const QString &defaultExt = QStringLiteral(".jpg"));

    // The current site's naming rule and download parameters (factory
    // values for a site index outside the settings block).
    const NamingRule &Rule() const;
    const DownloadParams &Params() const;

    // Totals of the last download run, for front ends that report them.
    int RunPictures() const { return m_nRunPictures.load(); }
    int RunFailed() const { return m_nRunFailed.load(); }
    // The last run, album by album; read it once WaitForDownload returned.
    const JobReport &Report() const { return m_report; }
    // Fetches the failed pictures of a report again, each into its file with
    // its header lines, on the download thread. False when the report has
    // no failed picture or a download is running.
    bool StartRetry(const JobReport &failed);
    // The library that downloads record into and leave out what it has;
    // without one, only the folder's marker file says what arrived.
    void SetLibrary(std::shared_ptr<Library> library, const LibraryOptions &options = {});

    // The naming rule downloads use in place of the site's settings (a
    // subscription's own), or none.
    void SetRuleOverride(std::optional<NamingRule> rule) { m_ruleOverride = std::move(rule); }
    // The next list fetch that finds albums ticks them all and downloads
    // them (an update of a subscription).
    void DownloadAfterNextList() { m_bDownloadAfterList = true; }

    // A list-fetch or download thread has not yet returned.
    bool ThreadsBusy() const { return m_bListThreadBusy.load() || m_bDownloadThreadBusy.load(); }

    // When set, each album's listed pictures go to it instead of being
    // fetched, and no folder is made here: the folders are the receiver's.
    // Cleared when the run ends; set it only while no download runs.
    PictureHandOff m_handOff;

    // Shared with the site adapters.
    int m_nSite = 0;
    int m_nSubType = -1;
    QString m_strSaveSubDir;
    QString m_strSaveSubDir2;
    std::atomic<quint8> m_bReady{0};
    std::atomic<quint8> m_nListState{LIST_IDLE};
    std::atomic<quint8> m_nDownState{DOWN_IDLE};
    std::unique_ptr<AlbumList> m_pAlbums = std::make_unique<AlbumList>();
    QString m_strHistoryText; // the marker of the album being listed
    QString m_strAppDir;
    int m_nLoginMode = 0;
    SettingsBlock m_settings;
    IniSettings m_ini;
    DownloadJob m_job;

private:
    // Every album of the last download, for the export commands; the jobs
    // share their arrays with the album's, so this costs no copy.
    QList<DownloadJob> m_runJobs;

    friend class SiteContext;

    QString m_strSettingsProblem;
    QString m_strToldPageFailure; // told already in this list fetch

    bool PageFailurePending();

    void LockForListFetch();
    void EndListFetch(bool autoDownload);
    bool StartDownloadThread(PhotoLister lister, std::optional<QList<int>> albums);
    void GetListFunc(const PhotoLister &lister, const std::optional<QList<int>> &albums);
    bool PrepareRoot(QString &root);
    QList<int> TickedAlbums(const std::optional<QList<int>> &albums);
    bool ResumeUnlessStopped();
    bool ListPhotos(const PhotoLister &lister, int albumIndex);
    bool KeepListedPictures(bool &asked, bool &keep);
    void DownloadListed(AlbumReport &album);
    void HandOffAlbum(AlbumReport &album);
    void ListAndDownload(const PhotoLister &lister, int albumIndex, AlbumReport &album, bool &asked,
                         bool &keep);
    void RecordOutcomes(const AlbumResult &result, AlbumReport &album);
    void WriteAlbumMarker(const AlbumResult &result, bool listedWhole);
    void WriteRetryMarker(const AlbumResult &result);
    void RemoveEmptyAlbumFolders();
    AlbumReport &StartAlbumReport(int albumIndex);
    QStringList ExportedAddresses() const;

    // Naming (Naming.cpp).
    QString BaseName(const QString &url, const QString &description, int albumIndex, bool &numbered) const;
    QString PictureName(const QString &url, const QString &description, int albumIndex, const QString &extra,
                        bool &numbered) const;
    void ReplaceAlbumPlaceholders(QString &text, int albumIndex) const;
    void OpenAlbumFolder(int albumIndex);
    QString UniqueFileName(const QString &stem, const QString &extension);
    void WriteDescription(const QString &description, int albumIndex, bool first);
    void ShowListedCount(bool final);
    bool ReachedEarlierRun(const QString &url);
    bool ArrivedEarlier(const QString &url);

    // The library (AlbumLibrary.cpp).
    void StartLibraryAlbum();
    QString OpenLibraryAlbum(int albumIndex, const QString &root, const QString &folder);
    bool KnownInLibrary(const QString &url, const QString &fileName, const QString &title);
    bool Wanted(const QString &identity, const QString &title);
    void WriteAlbumMetadata();
    PictureSink LibrarySink();
    int PictureNumber() const;

    CEngineHost &m_host;
    std::atomic<int> m_nRunPictures{0};
    std::atomic<int> m_nRunFailed{0};
    JobReport m_report;
    // The album being listed: pictures an earlier, partly failed run
    // brought, how many of them the listing met, and whether it met the
    // first picture of the last run.
    QSet<QString> m_earlierArrivals;
    int m_nAlbumSkipped = 0;
    bool m_bReachedEarlierRun = false;
    bool m_bRetryRun = false;   // the run fetches a report's failures again
    QString m_strFolderProblem; // why the album's folder could not be made
    QSet<QString> m_jobNames;   // case-folded file names of the job
    int m_nNamesCounted = 0;    // job entries already in m_jobNames
    // Per case-folded "stem/extension": the counter from which a free
    // "stem(k)extension" is looked for.
    QHash<QString, unsigned> m_nextCounter;
    // The listed count last shown, and when.
    int m_nListedShown = 0;
    std::chrono::steady_clock::time_point m_listedShownAt;
    std::shared_ptr<Library> m_library;
    std::optional<NamingRule> m_ruleOverride;
    std::atomic<bool> m_bDownloadAfterList{false};
    QString m_strListedInput; // the input the album list came from: the albums' owner
    LibraryOptions m_libraryOptions;
    // The album being listed as the library knows it (id 0: not recorded),
    // what it holds of its pictures, and the identity of each job entry.
    LibraryAlbum m_libraryAlbum;
    QHash<QString, KnownPicture> m_knownPictures;
    QStringList m_jobIdentities;
    QStringList m_jobTitles;
    int m_nLibraryAlbumIndex = -1;
    QString m_strAlbumRoot;  // the run's save folder, where album folders go
    int m_nAlbumDeleted = 0; // listed pictures the user deleted after they arrived
    std::shared_ptr<std::atomic<int>> m_albumDuplicates = std::make_shared<std::atomic<int>>(0);
    SiteFamilies m_families;
    // What the current family keeps from its list fetch for its download.
    std::any m_familyState;
    // Placeholder rules of every family, for the picture workers.
    std::vector<PlaceholderRule> m_placeholders;
    std::mutex m_threadLock;
    std::thread m_downloadThread;
    std::thread m_listThread;
    // A thread that has set its state back to idle may still be making its
    // last host calls; a window thread that joined it then would wait for
    // itself. Until these fall, nothing new starts.
    std::atomic<bool> m_bListThreadBusy{false};
    std::atomic<bool> m_bDownloadThreadBusy{false};
};
