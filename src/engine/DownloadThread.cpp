// The download thread: takes the ticked albums one by one, lets the site
// list each album's pictures and hands them to the picture coordinator.
#include "GleanerEngine.h"

#include "DownloadLists.h"
#include "HttpClient.h"
#include "Naming.h"
#include "PictureWorkers.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDateTime>
#include <QDir>

namespace {

// A sub-folder name set by the list phase, as one cleaned path component
// followed by "/", or nothing.
QString SubFolder(QString name)
{
    // Trailing slashes and backslashes are cut before cleaning, so "pics//" and "pics" give the
    // same result, and a name made only of separators becomes empty.
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    CleanFileName(name, 0, false);
    // An empty name adds nothing, so PrepareRoot can always append both sub-folders. For example,
    // "" and "b" give "b/" in all.
    return name.isEmpty() ? QString() : FitNameComponent(name) + QLatin1Char('/');
}

} // namespace

// Builds the save root from the host's path text and the two sub-folders. It stops with a message
// when the text is blank or the folder cannot be made. With a hand-off set, no folder is created
// here.
bool CGleanerEngine::PrepareRoot(QString &root)
{
    root = m_host.SavePathText().trimmed();
    if (root.isEmpty()) {
        m_host.MessageBox(Translate("CGleanerEngine", "请先设置保存路径"));
        return false;
    }
    // The slash must be there before the sub-folders are joined: "D:/pics" with sub-folder "a/"
    // gives "D:/pics/a/" and not "D:/picsa/".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    root += SubFolder(m_strSaveSubDir) + SubFolder(m_strSaveSubDir2);
    if (!m_handOff && !QDir().mkpath(root)) {
        m_host.MessageBox(
            Translate("CGleanerEngine", "无法创建文件夹：%1").arg(QDir::toNativeSeparators(root)));
        m_host.MessageBox(Translate("CGleanerEngine", "请检测设置的保存路径是否有误"));
        return false;
    }
    SetFileTimes(root, QDateTime::currentDateTime());
    return true;
}

// A given list, as from a retry, takes the place of the host's ticked albums. Indices outside the
// album list are dropped, while order and duplicates stay. With 3 albums, [0, 5, 2] gives [0, 2].
QList<int> CGleanerEngine::TickedAlbums(const std::optional<QList<int>> &albums)
{
    QList<int> ticked;
    for (int index : albums ? *albums : m_host.CheckedAlbums())
        if (index >= 0 && index < m_pAlbums->Count())
            ticked.append(index);
    return ticked;
}

// A stop pressed while the album was prepared must not be overwritten.
bool CGleanerEngine::ResumeUnlessStopped()
{
    // On failure, compare_exchange_weak reloads the current state into the variable. A stop that
    // lands between the load and the exchange is therefore seen on the next pass and returns
    // false. Spurious failures only repeat the loop.
    quint8 state = m_nDownState.load();
    do {
        if (state == DOWN_STOP)
            return false;
    } while (!m_nDownState.compare_exchange_weak(state, DOWN_RUNNING));
    return true;
}

bool CGleanerEngine::ListPhotos(const PhotoLister &lister, int albumIndex)
{
    // A lister passed in, as a retry does, is used as it is. Otherwise one is looked up by family
    // and sub-type, and an empty result means none exists for that pair.
    const PhotoLister list = lister ? lister : FindPhotoLister(Family(), m_nSubType);
    if (!list) {
        m_host.MessageBox(QStringLiteral("Error ListType Code."));
        return false;
    }
    // Reset for each album before the lister runs, so the shown count starts from this album.
    m_nListedShown = 0;
    list(*this, albumIndex);
    // The count is shown only when something was listed. An empty album is reported by
    // ListAndDownload instead.
    if (m_job.Count() > 0)
        ShowListedCount(true);
    return true;
}

// Whether to download what was listed before the user pressed stop; asked
// once per run.
bool CGleanerEngine::KeepListedPictures(bool &asked, bool &keep)
{
    // Without a stop there is nothing to ask. The flags live in the caller for the whole run, so
    // the user answers at most once and later calls reuse that answer.
    if (m_nDownState.load() != DOWN_STOP)
        return true;
    if (!asked) {
        asked = true;
        keep = m_host.AskYesNo(
            Translate("CGleanerEngine", "下载已终止。是否下载已经获取到的%1张图片？").arg(m_job.Count()));
    }
    return keep;
}

namespace {

// An album whose folder could not be made: nothing is fetched, and the run
// stops as for a full disk.
AlbumResult FolderlessResult(int pictures, const QString &reason)
{
    // Gives one failed outcome per picture, each carrying the reason. For example, 12 pictures
    // give 12 failures, and the non-empty stop reason makes DownloadListed stop the run and show
    // the message.
    AlbumResult result;
    result.m_pictures.assign(size_t(pictures), {false, QString(), reason});
    result.m_nFailed = pictures;
    result.m_bStopped = true;
    result.m_strStopReason = reason;
    return result;
}

} // namespace

AlbumReport &CGleanerEngine::StartAlbumReport(int albumIndex)
{
    // The returned reference points into m_report.m_albums, so a later append to that list can
    // move it.
    const AlbumEntry &entry = m_pAlbums->At(albumIndex);
    AlbumReport album;
    album.m_strName = entry.m_strName;
    album.m_nDeclared = entry.m_nPicCount;
    m_report.m_albums.append(album);
    return m_report.m_albums.last();
}

// Names as the pictures were saved (a file of another picture may have had
// the name already), for the post-processing and the report.
void CGleanerEngine::RecordOutcomes(const AlbumResult &result, AlbumReport &album)
{
    // The loop is bounded by both the job and the result, so outcomes past the shorter of the two
    // are not recorded.
    album.m_nListed = m_job.Count();
    for (int i = 0; i < m_job.Count() && size_t(i) < result.m_pictures.size(); ++i) {
        const PictureOutcome &outcome = result.m_pictures[size_t(i)];
        if (outcome.m_bArrived) {
            ++album.m_nArrived;
            // The job keeps the name after the last slash of the saved path: "D:/a/003(1).jpg"
            // gives "003(1).jpg".
            m_job.m_arrFileNames[i] =
                outcome.m_strSavedPath.mid(outcome.m_strSavedPath.lastIndexOf(QLatin1Char('/')) + 1);
            continue;
        }
        // An outcome with no reason never got a transfer, so the report says "not tried". Headers
        // go into the report without cookies.
        const QString reason = outcome.m_strReason.isEmpty() ? QStringLiteral("not tried")
                                                             : outcome.m_strReason;
        album.m_failures.append({m_job.m_arrUrls[i], m_job.m_strFolder + m_job.m_arrFileNames[i],
                                 WithoutCookies(m_job.m_arrHeaders[i]), reason});
    }
}

// The marker says where the next run may stop listing: the first address
// from which on every picture arrived, and the arrivals before it. A listing
// cut short says nothing of the pictures after it, so it claims no such
// address.
void CGleanerEngine::WriteAlbumMarker(const AlbumResult &result, bool listedWhole)
{
    if (m_bRetryRun) {
        WriteRetryMarker(result);
        return;
    }
    // Walks back over the trailing pictures that arrived, but only for a whole listing. With
    // arrivals [yes, no, yes, yes, yes], tail becomes 2: the first line is picture 2's address and
    // picture 0 joins the arrivals. For a cut-short listing, tail stays at the count and every
    // arrival goes into the list.
    int tail = m_job.Count();
    while (listedWhole && tail > 0 && result.m_pictures[size_t(tail - 1)].m_bArrived)
        --tail;
    QString first;
    // When even the last picture failed but the listing reached the earlier run's point,
    // m_strHistoryText is written back as the first line, so that point is not lost.
    if (tail < m_job.Count())
        first = AddressWithoutFallback(m_job.m_arrUrls[tail]);
    else if (m_bReachedEarlierRun)
        first = m_strHistoryText;
    // Arrivals known from the earlier marker are carried over ahead of this run's own arrivals.
    QStringList arrivals(m_earlierArrivals.cbegin(), m_earlierArrivals.cend());
    for (int i = 0; i < tail; ++i) {
        if (result.m_pictures[size_t(i)].m_bArrived)
            arrivals.append(AddressWithoutFallback(m_job.m_arrUrls[i]));
    }
    // With nothing to say, no file is written and any existing marker stays as it was.
    if (!first.isEmpty() || !arrivals.isEmpty())
        WriteMarkerFile(m_job.m_strFolder, first, arrivals);
}

// A retry lists nothing: the album's marker keeps what it said and gains
// the pictures that arrived now.
void CGleanerEngine::WriteRetryMarker(const AlbumResult &result)
{
    // The set merges old and new arrivals without duplicates. The first line is read back
    // unchanged, and the arrivals come out in the set's order, not the album's.
    QSet<QString> arrivals = ReadMarkerArrivals(m_job.m_strFolder);
    for (int i = 0; i < m_job.Count(); ++i) {
        if (result.m_pictures[size_t(i)].m_bArrived)
            arrivals.insert(AddressWithoutFallback(m_job.m_arrUrls[i]));
    }
    WriteMarkerFile(m_job.m_strFolder, ReadMarkerLine(m_job.m_strFolder),
                    QStringList(arrivals.cbegin(), arrivals.cend()));
}

void CGleanerEngine::HandOffAlbum(AlbumReport &album)
{
    // The receiver's answers are matched to pictures by position: an empty answer means accepted,
    // and a missing one counts as a failure. For example, 4 pictures with answers ["", "timeout"]
    // give 1 sent and 3 failed.
    album.m_nListed = m_job.Count();
    const QList<HandedPicture> pictures = HandedPictures(m_job);
    const QStringList refusals = m_handOff(pictures);
    for (int i = 0; i < m_job.Count(); ++i) {
        const QString reason = refusals.value(i, QStringLiteral("no answer from the receiver"));
        if (reason.isEmpty()) {
            ++album.m_nSent;
            continue;
        }
        ++m_nRunFailed;
        album.m_failures.append({m_job.m_arrUrls[i], m_job.m_strFolder + m_job.m_arrFileNames[i],
                                 WithoutCookies(m_job.m_arrHeaders[i]), reason});
    }
}

void CGleanerEngine::DownloadListed(AlbumReport &album)
{
    album.m_strFolder = m_job.m_strFolder;
    album.m_nSkipped = m_nAlbumSkipped;
    album.m_nDeleted = m_nAlbumDeleted;
    const quint16 options = Rule().m_nOptions;
    // List-only mode writes a ".lst" file named after the album into its folder and fetches
    // nothing. A failed write goes unreported.
    if (options & OPT_LIST_ONLY) {
        WriteThunderList(m_job,
                         m_job.m_strFolder + FitNameComponent(album.m_strName, QStringLiteral(".lst")));
        return;
    }
    if (m_handOff) {
        HandOffAlbum(album);
        return;
    }
    // Read before the download, so that a stop during the download does not count as a listing cut
    // short. A listing that reached the earlier run counts as whole even if it was stopped.
    const bool listedWhole = m_bReachedEarlierRun || m_nDownState.load() != DOWN_STOP;
    m_host.SetStatusText(LABEL_DETAIL, Translate("CGleanerEngine", "已开始下载图片"));
    // The stop flag is cleared for each album. Otherwise a stop from the listing phase, or from an
    // earlier album, would end this download at once.
    g_bStopDownload = false;
    // When the folder could not be made, nothing is fetched and every picture fails with that
    // reason.
    const AlbumResult result =
        m_strFolderProblem.isEmpty()
            ? DownloadPictures(m_job, Params(), m_host, m_ini.m_limits, m_placeholders, LibrarySink())
            : FolderlessResult(m_job.Count(), m_strFolderProblem);
    m_nRunFailed += result.m_nFailed;
    album.m_nDuplicates = m_albumDuplicates->load();
    RecordOutcomes(result, album);
    // The marker and metadata are written before the stop check below. A stopped album therefore
    // still records what arrived.
    WriteAlbumMarker(result, listedWhole);
    WriteAlbumMetadata();
    // A save failure stops the whole run. Because DOWN_STOP is set, the loop in DownloadAlbums
    // takes no further album.
    if (!result.m_strStopReason.isEmpty()) {
        m_nDownState = DOWN_STOP;
        m_report.m_strStopReason = result.m_strStopReason;
        m_host.MessageBox(
            Translate("CGleanerEngine", "保存图片失败，下载已停止：%1").arg(result.m_strStopReason));
    }
    // Format and order fixes run only for an album that was not stopped.
    if (m_nDownState.load() == DOWN_STOP || result.m_bStopped)
        return;
    if (options & OPT_FIX_FORMAT)
        FixJobFormats(m_job, Family() ? Family()->m_strUnknownContentExt : QString());
    if (options & OPT_FIX_ORDER)
        FixJobOrder(m_job, QDateTime::currentDateTime());
}

void CGleanerEngine::ListAndDownload(const PhotoLister &lister, int albumIndex, AlbumReport &album,
                                     bool &asked, bool &keep)
{
    // Cleared first, so LastPageFailure reports only this album's listing.
    ClearPageFailure();
    if (!ListPhotos(lister, albumIndex))
        return;
    if (m_job.Count() == 0) {
        album.m_nSkipped = m_nAlbumSkipped;
        album.m_nDeleted = m_nAlbumDeleted;
        // A list error is recorded only when nothing explains the empty list: no skipped or
        // deleted pictures, and no earlier run reached.
        if (m_nAlbumSkipped == 0 && m_nAlbumDeleted == 0 && !m_bReachedEarlierRun)
            album.m_strListError = LastPageFailure();
        return;
    }
    if (!KeepListedPictures(asked, keep))
        return;
    // Counts the pictures actually handed on. A non-zero total later allows the folder to be
    // opened.
    m_nRunPictures += m_job.Count();
    DownloadListed(album);
}

void CGleanerEngine::DownloadAlbums(const PhotoLister &lister, const std::optional<QList<int>> &albums)
{
    m_ini = LoadIniSettings(m_strAppDir);
    m_nRunPictures = 0;
    m_nRunFailed = 0;
    m_report = JobReport();
    m_runJobs.clear();
    QString root;
    // The early exit resets the same state as the normal end. StartRetry needs DOWN_IDLE, and a
    // leftover hand-off or retry flag would affect the next run.
    if (!PrepareRoot(root)) {
        m_report.m_strStopReason = QStringLiteral("no save folder");
        m_host.JobDone(m_report);
        m_bRetryRun = false;
        m_handOff = nullptr;
        m_nDownState = DOWN_IDLE;
        return;
    }
    // The result is not needed here, because the loop condition checks again before each album.
    ResumeUnlessStopped();
    m_host.DownloadStartUi();
    m_job.m_strFolder = root;
    m_strAlbumRoot = root;

    const QList<int> ticked = TickedAlbums(albums);
    m_host.JobStarted(int(ticked.size()));
    m_pAlbums->m_nChecked = int(ticked.size());
    // With nothing ticked, only the message is shown. The loop does not run, but JobDone and the
    // end of the interface still follow.
    if (ticked.isEmpty())
        m_host.MessageBox(Translate("CGleanerEngine", "请先在相册列表里勾选要下载的相册"));
    bool asked = false;
    bool keep = false;
    // Per-album state is reset before every album, so skips, earlier arrivals and folder problems
    // of one album do not carry into the next.
    for (int i = 0; i < ticked.size() && ResumeUnlessStopped(); ++i) {
        m_job.Clear();
        m_job.m_strFolder = root;
        m_earlierArrivals.clear();
        m_strFolderProblem.clear();
        m_nAlbumSkipped = 0;
        m_bReachedEarlierRun = false;
        StartLibraryAlbum();
        m_host.SetStatusText(
            LABEL_PHASE, Translate("CGleanerEngine", "正在下载第%1/%2个图集").arg(i + 1).arg(ticked.size()));
        m_host.SetStatusText(LABEL_DETAIL, QStringLiteral("......"));
        AlbumReport &album = StartAlbumReport(ticked[i]);
        m_host.AlbumStarted(i + 1, int(ticked.size()), album.m_strName, album.m_nDeclared);
        ListAndDownload(lister, ticked[i], album, asked, keep);
        // Only albums with listed pictures are kept in m_runJobs.
        if (m_job.Count() > 0)
            m_runJobs.append(m_job);
        m_host.AlbumDone(i + 1, album);
    }
    // "stopped" is used only when no earlier reason was set, so a save failure's reason is kept.
    if (m_nDownState.load() == DOWN_STOP && m_report.m_strStopReason.isEmpty())
        m_report.m_strStopReason = QStringLiteral("stopped");
    RemoveEmptyAlbumFolders();
    m_host.JobDone(m_report);

    m_host.DownloadEndUi();
    m_host.SetStatusText(LABEL_PHASE, Translate("CGleanerEngine", "下载完毕"));
    m_host.SetStatusText(LABEL_DETAIL, QString());
    // Opens the folder of the last album's job, not the save root.
    if (m_nRunPictures > 0 && (Rule().m_nOptions & OPT_OPEN_FOLDER))
        m_host.OpenFolder(m_job.m_strFolder);
    m_bRetryRun = false;
    m_handOff = nullptr;
    m_nDownState = DOWN_IDLE;
}

// A stop before an album's first picture leaves no empty folder of its own.
// The stopped transfers remove their part files first, without holding up
// the end of the run; rmdir takes only what is then empty, and the save
// folder itself stays.
void CGleanerEngine::RemoveEmptyAlbumFolders()
{
    // Only a run that ended with a reason, and saved locally, cleans up.
    if (m_report.m_strStopReason.isEmpty() || m_handOff)
        return;
    // The path is cleaned and a slash appended, so only folders strictly inside the root match:
    // "D:/pics" does not start with "D:/pics/", so the save folder stays.
    const QString root = QDir::cleanPath(m_strAlbumRoot) + QLatin1Char('/');
    QStringList folders;
    for (const AlbumReport &album : std::as_const(m_report.m_albums)) {
        const QString folder = QDir::cleanPath(album.m_strFolder);
        if (album.m_nArrived == 0 && folder.startsWith(root))
            folders.append(folder);
    }
    if (!folders.isEmpty())
        WhenWorkersIdle([folders] {
            for (const QString &folder : folders)
                QDir().rmdir(folder);
        });
}

// Accepted only when idle, and only when some album has failures. It replaces the album list with
// one entry per failed album, each declaring its failure count.
bool CGleanerEngine::StartRetry(const JobReport &failed)
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    QList<AlbumReport> albums;
    for (const AlbumReport &album : failed.m_albums) {
        if (!album.m_failures.isEmpty())
            albums.append(album);
    }
    if (albums.isEmpty())
        return false;
    m_pAlbums->Clear();
    QList<int> indices;
    for (const AlbumReport &album : albums) {
        AlbumEntry entry;
        entry.m_strName = album.m_strName;
        entry.m_nPicCount = int(album.m_failures.size());
        // The lister below indexes its own copy of albums by album index. The indices appended
        // here must therefore match those positions in the same order.
        indices.append(m_pAlbums->AppendAlbum(entry) - 1);
    }
    // Each failure goes back to the file it was to be saved as.
    const PhotoLister again = [albums](CGleanerEngine &engine, int albumIndex) {
        for (const PictureFailure &picture : albums[albumIndex].m_failures) {
            const qsizetype slash = picture.m_strPath.lastIndexOf(QLatin1Char('/'));
            // The folder is everything up to the last slash of the failed path, and the file name
            // is the rest, so each picture returns to its planned place.
            engine.m_job.m_strFolder = picture.m_strPath.left(slash + 1);
            // A stopped album's empty folder was removed; the retry makes it again.
            QDir().mkpath(engine.m_job.m_strFolder);
            engine.m_job.Append({picture.m_strUrl, picture.m_strPath.mid(slash + 1), picture.m_strHeaders});
        }
    };
    // Set before the thread starts, because WriteAlbumMarker reads it. If the thread does not
    // start, it is cleared again so the next normal run is not treated as a retry.
    m_bRetryRun = true;
    if (StartDownloadThread(again, indices))
        return true;
    m_bRetryRun = false;
    return false;
}
