// The download thread: takes the ticked albums one by one, lets the site
// list each album's pictures and hands them to the picture coordinator.
#include "GleanerEngine.h"

#include "DownProc.h"
#include "DownloadLists.h"
#include "Naming.h"
#include "StringCtrl.h"

#include <QDateTime>
#include <QDir>

namespace {

// A sub-folder name set by the list phase, as one cleaned path component
// followed by "/", or nothing.
QString SubFolder(QString name)
{
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    CleanFileName(name, 0, false);
    return name.isEmpty() ? QString() : FitNameComponent(name) + QLatin1Char('/');
}

} // namespace

bool CGleanerEngine::PrepareRoot(QString &root)
{
    root = m_host.SavePathText().trimmed();
    if (root.isEmpty()) {
        m_host.MessageBox(QStringLiteral("请先设置保存路径"));
        return false;
    }
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    root += SubFolder(m_strSaveSubDir) + SubFolder(m_strSaveSubDir2);
    if (!QDir().mkpath(root)) {
        m_host.MessageBox(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(root)));
        m_host.MessageBox(QStringLiteral("请检测设置的保存路径是否有误"));
        return false;
    }
    SetFileTimes(root, QDateTime::currentDateTime());
    return true;
}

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
    quint8 state = m_nDownState.load();
    do {
        if (state == DOWN_STOP)
            return false;
    } while (!m_nDownState.compare_exchange_weak(state, DOWN_RUNNING));
    return true;
}

bool CGleanerEngine::ListPhotos(const PhotoLister &lister, int albumIndex)
{
    const PhotoLister list = lister ? lister : FindPhotoLister(m_photoListers, m_nSite, m_nSubType);
    if (!list) {
        m_host.MessageBox(QStringLiteral("Error ListType Code."));
        return false;
    }
    list(*this, albumIndex);
    return true;
}

// Whether to download what was listed before the user pressed stop; asked
// once per run.
bool CGleanerEngine::KeepListedPictures(bool &asked, bool &keep)
{
    if (m_nDownState.load() != DOWN_STOP)
        return true;
    if (!asked) {
        asked = true;
        keep = m_host.AskYesNo(QStringLiteral("下载已终止。是否下载已经获取到的%1张图片？")
                                   .arg(m_job.Count()));
    }
    return keep;
}

void CGleanerEngine::DownloadListed(const QString &albumName)
{
    const quint16 options = Rule().m_nOptions;
    if (options & OPT_LIST_ONLY) {
        WriteThunderList(m_job, m_job.m_strFolder + FitNameComponent(albumName, QStringLiteral(".lst")));
        return;
    }
    m_host.SetStatusText(LABEL_DETAIL, QStringLiteral("已开始下载图片"));
    g_bStopDownload = false;
    const AlbumResult result = DownPicFunc(m_job, Params(), m_host);
    m_nRunFailed += result.m_nFailed;
    if (m_nDownState.load() == DOWN_STOP || result.m_bStopped)
        return;
    WriteMarkerFile(m_job.m_strFolder, m_job.m_arrUrls.first());
    if (options & OPT_FIX_FORMAT)
        FixJobFormats(m_job, m_nSite);
    if (options & OPT_FIX_ORDER)
        FixJobOrder(m_job, QDateTime::currentDateTime());
}

void CGleanerEngine::DownloadAlbums(const PhotoLister &lister, const std::optional<QList<int>> &albums)
{
    m_ini = LoadIniSettings(m_strAppDir);
    m_nRunPictures = 0;
    m_nRunFailed = 0;
    QString root;
    if (!PrepareRoot(root)) {
        m_nDownState = DOWN_IDLE;
        return;
    }
    ResumeUnlessStopped();
    m_host.DownloadStartUi();
    m_job.m_strFolder = root;

    const QList<int> ticked = TickedAlbums(albums);
    m_pAlbums->m_nChecked = int(ticked.size());
    if (ticked.isEmpty())
        m_host.MessageBox(QStringLiteral("请先在相册列表里勾选要下载的相册"));
    bool asked = false;
    bool keep = false;
    for (int i = 0; i < ticked.size() && ResumeUnlessStopped(); ++i) {
        m_job.Clear();
        m_job.m_strFolder = root;
        m_host.SetStatusText(LABEL_PHASE, QStringLiteral("正在下载第%1/%2个图集").arg(i + 1).arg(ticked.size()));
        m_host.SetStatusText(LABEL_DETAIL, QStringLiteral("......"));
        if (!ListPhotos(lister, ticked[i]) || m_job.Count() == 0 || !KeepListedPictures(asked, keep))
            continue;
        m_nRunPictures += m_job.Count();
        DownloadListed(m_pAlbums->At(ticked[i]).m_strName);
    }

    m_host.DownloadEndUi();
    m_host.SetStatusText(LABEL_PHASE, QStringLiteral("下载完毕"));
    m_host.SetStatusText(LABEL_DETAIL, QString());
    if (m_nRunPictures > 0 && (Rule().m_nOptions & OPT_OPEN_FOLDER))
        m_host.OpenFolder(m_job.m_strFolder);
    m_nDownState = DOWN_IDLE;
}
