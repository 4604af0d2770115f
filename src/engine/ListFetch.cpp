// The list-fetch thread: reads the input, lets the chosen site's case list
// the albums, and restores the window with the count.
#include "GleanerEngine.h"

#include "HttpClient.h"
#include "InputText.h"
#include "SiteContext.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <system_error>

namespace {

const char *const kEmptyInputMessage =
    QT_TRANSLATE_NOOP("CGleanerEngine", "请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册");
const char *const kNoAddressMessage =
    QT_TRANSLATE_NOOP("CGleanerEngine", "请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

// A sub-folder name as the download thread expects it: cleaned, with
// back-slashes between parts and one at the end.
void FinishSubDir(QString &name)
{
    CleanFileName(name, 0, false);
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('\\')))
        name += QLatin1Char('\\');
}

} // namespace

bool CGleanerEngine::StartOrStopListFetch(int site, int subTypeChoice)
{
    if (m_nDownState.load() != DOWN_IDLE)
        return false;
    quint8 state = LIST_IDLE;
    if (m_bListThreadBusy.load() || !m_nListState.compare_exchange_strong(state, LIST_RUNNING)) {
        StopListFetch();
        return false;
    }
    m_pAlbums->Clear();
    std::lock_guard lock(m_threadLock);
    if (m_listThread.joinable())
        m_listThread.join();
    try {
        m_bListThreadBusy = true;
        m_listThread = std::thread([this, site, subTypeChoice] {
            FetchAlbumList(site, subTypeChoice);
            m_bListThreadBusy = false;
        });
    } catch (const std::system_error &) {
        m_bListThreadBusy = false;
        m_nListState = LIST_IDLE;
        m_host.MessageBox(QStringLiteral("Create thread:FetchAlbumList failed."));
        return false;
    }
    return true;
}

void CGleanerEngine::StopListFetch()
{
    quint8 running = LIST_RUNNING;
    m_nListState.compare_exchange_strong(running, LIST_STOP);
}

void CGleanerEngine::WaitForListFetch()
{
    std::lock_guard lock(m_threadLock);
    if (m_listThread.joinable())
        m_listThread.join();
}

void CGleanerEngine::AddAlbum(const AlbumEntry &album)
{
    if (!m_bReady.load())
        return;
    const int count = m_pAlbums->AppendAlbum(album);
    m_host.ShowAlbumRow(count - 1);
}

QString CGleanerEngine::GetEdgeCookies(const QString &url)
{
    if (!EdgeCookiesEnabled(m_strAppDir))
        return QString();
    return m_host.BrowserCookies(url);
}

void CGleanerEngine::FetchAlbumList(int site, int subTypeChoice)
{
    m_ini = LoadIniSettings(m_strAppDir);
    m_nSite = site;
    m_nSubType = -1;
    m_strSaveSubDir.clear();
    m_strSaveSubDir2.clear();
    QString input = m_host.InputText().trimmed();
    if (input.isEmpty()) {
        m_host.MessageBox(Translate("CGleanerEngine", kEmptyInputMessage));
        m_nListState = LIST_IDLE;
        return;
    }
    LockForListFetch();
    m_strListedInput = input;
    bool autoDownload = false;
    const SiteFamily *family = Family();
    if (!family || (!family->m_bBareInput && !HasWebAddress(input))) {
        m_host.MessageBox(Translate("CGleanerEngine", kNoAddressMessage));
    } else {
        if (subTypeChoice >= 0)
            m_nSubType = subTypeChoice;
        ClearPageFailure();
        m_strToldPageFailure.clear();
        if (family->m_fnListCase) {
            SiteContext site(*this);
            family->m_fnListCase(site, input, autoDownload);
        }
        // An empty list after a failed page is the site's or the network's
        // trouble, not an account without albums.
        if (m_pAlbums->Count() == 0)
            PageFailurePending();
    }
    EndListFetch(autoDownload);
}

// True after a page that did not arrive (server trouble, the network). While
// albums are listed the person is told of it, once; while a download lists
// pictures, the album's report carries it.
bool CGleanerEngine::PageFailurePending()
{
    const QString failure = LastPageFailure();
    if (failure.isEmpty())
        return false;
    if (m_nListState.load() == LIST_RUNNING && failure != m_strToldPageFailure) {
        m_strToldPageFailure = failure;
        m_host.MessageBox(Translate("CGleanerEngine", "获取相册列表失败：%1").arg(failure));
    }
    return true;
}

void CGleanerEngine::LockForListFetch()
{
    m_nListState = LIST_RUNNING;
    m_host.ListStartUi();
    m_host.SetStatusText(LABEL_PHASE, Translate("CGleanerEngine", "正在获取相册列表，请稍等..."));
    m_host.SetStatusText(LABEL_DETAIL, QString());
}

void CGleanerEngine::EndListFetch(bool autoDownload)
{
    FinishSubDir(m_strSaveSubDir);
    FinishSubDir(m_strSaveSubDir2);
    const int albums = m_pAlbums->Count();
    m_host.SetStatusText(LABEL_PHASE, Translate("CGleanerEngine", "获取相册列表完成，共%1个").arg(albums));
    m_nListState = LIST_IDLE;
    m_host.ListEndUi(albums);
    const bool downloadAll = m_bDownloadAfterList.exchange(false);
    if (albums < 1)
        return;
    const QString input = m_host.InputText().trimmed();
    if (AddHistory(m_settings, input, HISTORY_INPUT)) {
        SaveSoftDat(m_strAppDir, m_settings);
        m_host.InputHistoryAdded(input);
    }
    if ((autoDownload || downloadAll) && m_host.SelectAllAlbums())
        StartOrStopDownload();
}
