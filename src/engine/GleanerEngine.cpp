/*
 * Builds the engine, controls the download thread, and imports and exports address lists. Settings
 * are read once at construction. A download starts only when the down state moves atomically from
 * idle to running and no earlier download thread is still busy; that thread runs DownloadAlbums
 * with either the site's lister or one built from a list file. Stopping only sets flags that the
 * running thread checks. Exports use the last run's jobs and fall back to the album addresses.
 */
#include "GleanerEngine.h"

#include "DownloadLists.h"
#include "PictureWorkers.h"
#include "TextToolkit.h"
#include "Translation.h"
#include "WholeFile.h"

#include <QFileInfo>

#include <system_error>
#include <utility>

CGleanerEngine::CGleanerEngine(CEngineHost &host, const QString &appDir) : m_strAppDir(appDir), m_host(host)
{
    // The problem text is kept rather than shown here; ReportSettingsProblem passes it to the host
    // later.
    m_strSettingsProblem = LoadSoftDat(appDir, m_settings);
    m_ini = LoadIniSettings(appDir);
}

void CGleanerEngine::SetSiteFamilies(SiteFamilies families)
{
    m_families = std::move(families);
    // The rule list is rebuilt on every call, so rules of replaced families do not linger; only
    // families with a placeholder host add one.
    m_placeholders.clear();
    for (const SiteFamily *family : m_families)
        if (family->m_pPlaceholderHost)
            m_placeholders.push_back(
                {QString::fromUtf8(family->m_pPlaceholderHost), family->m_nPlaceholderBytes});
}

void CGleanerEngine::ReportSettingsProblem()
{
    if (!m_strSettingsProblem.isEmpty())
        m_host.MessageBox(std::exchange(m_strSettingsProblem, QString()));
}

CGleanerEngine::~CGleanerEngine()
{
    // The list thread, the download thread and the workers all capture this engine, so each is
    // awaited before any member is destroyed.
    WaitForListFetch();
    WaitForDownload();
    WaitForIdleWorkers();
}

const NamingRule &CGleanerEngine::Rule() const
{
    // This default rule serves site indices outside the settings slots, such as -1 or kSiteSlots;
    // an override set through SetRuleOverride wins over both.
    static const NamingRule factory;
    if (m_ruleOverride)
        return *m_ruleOverride;
    return m_nSite >= 0 && m_nSite < kSiteSlots ? m_settings.m_rules[size_t(m_nSite)] : factory;
}

const DownloadParams &CGleanerEngine::Params() const
{
    // There is no override for parameters; an out-of-range site gets these fixed values.
    static const DownloadParams factory{0, 0, 5, 20};
    return m_nSite >= 0 && m_nSite < kSiteSlots ? m_settings.m_params[size_t(m_nSite)] : factory;
}

bool CGleanerEngine::StartOrStopDownload()
{
    // Any state other than idle (running, album done, stop) counts as running, so the call asks
    // for a stop and returns false.
    if (m_nDownState.load() == DOWN_IDLE)
        return StartDownload();
    StopDownload();
    return false;
}

bool CGleanerEngine::StartDownload()
{
    return StartDownloadThread(PhotoLister(), std::nullopt);
}

bool CGleanerEngine::StartHandOff(PictureHandOff handOff)
{
    // The download thread is started from this thread only, so none can
    // start between the check and the assignment.
    if (ThreadsBusy() || m_nDownState.load() != DOWN_IDLE)
        return false;
    // The hand-off is set before the thread starts so the run sees it, and cleared on failure so a
    // later plain download does not use it.
    m_handOff = std::move(handOff);
    if (StartDownload())
        return true;
    m_handOff = nullptr;
    return false;
}

bool CGleanerEngine::StartDownloadThread(PhotoLister lister, std::optional<QList<int>> albums)
{
    quint8 idle = DOWN_IDLE;
    // Both checks are needed. The busy flag covers a thread that has already set the state to idle
    // but is still making host calls, and the compare-exchange lets only one caller move idle to
    // running.
    if (m_bDownloadThreadBusy.load() || !m_nDownState.compare_exchange_strong(idle, DOWN_RUNNING))
        return false;
    std::lock_guard lock(m_threadLock);
    // A finished thread object must be joined before reassignment; assigning to a joinable
    // std::thread calls std::terminate.
    if (m_downloadThread.joinable())
        m_downloadThread.join();
    try {
        // The flag is set before creation so ThreadsBusy is true from the moment the thread
        // exists, and cleared only after the body's last host call.
        m_bDownloadThreadBusy = true;
        m_downloadThread = std::thread([this, lister = std::move(lister), albums = std::move(albums)] {
            GetListFunc(lister, albums);
            m_bDownloadThreadBusy = false;
        });
    } catch (const std::system_error &) {
        // When the thread cannot be created, both flags are restored so a later start can succeed.
        m_bDownloadThreadBusy = false;
        m_nDownState = DOWN_IDLE;
        m_host.MessageBox(QStringLiteral("Create thread:GetListFunc failed."));
        return false;
    }
    return true;
}

// The download thread's procedure.
void CGleanerEngine::GetListFunc(const PhotoLister &lister, const std::optional<QList<int>> &albums)
{
    DownloadAlbums(lister, albums);
}

void CGleanerEngine::StopDownload()
{
    if (m_nDownState.load() == DOWN_IDLE)
        return;
    // Stopping is cooperative: the download thread returns at its next check of these flags, and
    // nothing is joined here.
    m_nDownState = DOWN_STOP;
    g_bStopDownload = true;
    NotifyDownloadStop();
}

void CGleanerEngine::WaitForDownload()
{
    std::lock_guard lock(m_threadLock);
    if (m_downloadThread.joinable())
        m_downloadThread.join();
}

namespace {

// The picture's name as the address gives it: the last path part, without
// query or fragment.
QString NameFromAddress(const QString &url)
{
    QString name = url;
    KeepBefore(name, QStringLiteral("?"));
    KeepBefore(name, QStringLiteral("#"));
    // With no '/', lastIndexOf gives -1, so mid(0) returns the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

bool CGleanerEngine::ImportDownloadList(const QString &path, DownloadListFile *read)
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    DownloadListFile list;
    if (!ReadDownloadList(path, list)) {
        m_host.MessageBox(Translate("CGleanerEngine", "无法读取下载文件：%1").arg(path));
        return false;
    }
    // The copy goes to the caller before the checks below, so it also arrives when the file holds
    // no address.
    if (read)
        *read = list;
    const QList<ListLine> &lines = list.m_urls;
    if (!list.m_badLines.isEmpty()) {
        QStringList numbers;
        for (int line : list.m_badLines)
            numbers.append(QString::number(line));
        m_host.MessageBox(Translate("CGleanerEngine", "下载文件第%1行不是网址，已跳过")
                              .arg(numbers.join(Translate("CGleanerEngine", "、"))));
    }
    if (lines.isEmpty()) {
        m_host.MessageBox(Translate("CGleanerEngine", "下载文件里没有网址：%1").arg(path));
        return false;
    }

    AlbumEntry album;
    album.m_strName = QFileInfo(path).completeBaseName();
    album.m_strUrl = path;
    album.m_nPicCount = int(lines.size());
    // The album list is replaced by one album whose address is the file path and whose count is
    // the number of lines.
    m_pAlbums->Clear();
    m_pAlbums->AppendAlbum(album);
    m_host.ShowAlbumRow(0);
    m_strSaveSubDir.clear();
    m_strSaveSubDir2.clear();

    // The lister adds every line whatever album index it is given, and stops early once the state
    // becomes album-done or stop.
    const PhotoLister listFile = [lines](CGleanerEngine &engine, int albumIndex) {
        for (const ListLine &line : lines) {
            QString url = line.m_strUrl;
            engine.AddPicture(url, NameFromAddress(url), QString(), albumIndex);
            const quint8 state = engine.m_nDownState.load();
            if (state == DOWN_ALBUM_DONE || state == DOWN_STOP)
                return;
        }
    };
    // {0} selects the album just appended, whatever the front end has ticked.
    return StartDownloadThread(listFile, QList<int>{0});
}

QStringList CGleanerEngine::ExportedAddresses() const
{
    QStringList urls;
    // The last run's job addresses are preferred; album addresses are used only when every job is
    // empty.
    for (const DownloadJob &job : m_runJobs)
        urls += job.m_arrUrls;
    if (!urls.isEmpty())
        return urls;
    for (int i = 0; i < m_pAlbums->Count(); ++i)
        urls.append(m_pAlbums->At(i).m_strUrl);
    return urls;
}

bool CGleanerEngine::ExportDownloadList(const QString &path) const
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    // Only the address itself: a fallback on its own line would come back
    // as a second picture when the file is imported.
    QStringList urls;
    for (const QString &url : ExportedAddresses())
        urls.append(AddressWithoutFallback(url));
    return WriteDownloadList(urls, path);
}

bool CGleanerEngine::ExportAria2List(const QString &path) const
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    QList<HandedPicture> pictures;
    for (const DownloadJob &job : m_runJobs)
        pictures += HandedPictures(job);
    if (pictures.isEmpty()) {
        DownloadJob job;
        for (const QString &url : ExportedAddresses())
            job.Append({url, QString(), QString()});
        pictures = HandedPictures(job);
    }
    if (pictures.isEmpty())
        return false;
    // WriteWholeFile's result is treated as error text, so an empty result means the file was
    // written.
    return WriteWholeFile(path, Aria2InputFile(pictures)).isEmpty();
}

bool CGleanerEngine::ExportThunderList(const QString &path) const
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    // The Thunder export always uses bare addresses, even when the last run's jobs hold names and
    // headers.
    DownloadJob job;
    for (const QString &url : ExportedAddresses())
        job.Append({url, QString(), QString()});
    return WriteThunderList(job, path);
}
