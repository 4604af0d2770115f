/*
 * Implements the adapter-facing context by forwarding each call to the engine it wraps: reads go
 * straight to engine fields (the INI switches, the album list, the download job, the folder
 * names), and front-end actions go through the engine's Host(). It keeps no state of its own. The
 * family's state lives in the engine's std::any slot, so it lasts from one SiteContext to the next
 * over the same engine. AddAlbum and AddPicture hand the entry on first and only then read the
 * stop flags, so an entry added just as a stop arrives is still kept.
 */
#include "SiteContext.h"

#include "GleanerEngine.h"

const IniSettings &SiteContext::Switches() const
{
    return m_engine.m_ini;
}

QString SiteContext::AppDir() const
{
    return m_engine.m_strAppDir;
}

quint16 SiteContext::Options() const
{
    return m_engine.Rule().m_nOptions;
}

int SiteContext::SubType() const
{
    return m_engine.m_nSubType;
}

void SiteContext::SetSubType(int subType)
{
    m_engine.m_nSubType = subType;
}

const AlbumEntry &SiteContext::Album(int index) const
{
    return m_engine.m_pAlbums->At(index);
}

AlbumEntry &SiteContext::EditAlbum(int index)
{
    return m_engine.m_pAlbums->At(index);
}

int SiteContext::AlbumCount() const
{
    return m_engine.m_pAlbums->Count();
}

int SiteContext::PictureCount() const
{
    return m_engine.m_job.Count();
}

bool SiteContext::HasPicture(const QString &url) const
{
    return m_engine.m_job.m_arrUrls.contains(url);
}

QString SiteContext::AlbumFolder() const
{
    return m_engine.m_job.m_strFolder;
}

QString SiteContext::OwnerFolder() const
{
    return m_engine.m_strSaveSubDir;
}

void SiteContext::SetOwnerFolder(const QString &name)
{
    m_engine.m_strSaveSubDir = name;
}

void SiteContext::SetSubFolder(const QString &name)
{
    m_engine.m_strSaveSubDir2 = name;
}

QString SiteContext::InputText() const
{
    return m_engine.Host().InputText();
}

bool SiteContext::CtrlKeyDown() const
{
    return m_engine.Host().CtrlKeyDown();
}

bool SiteContext::ListStopped() const
{
    // Only the exact LIST_STOP state counts here, while DownStopped below takes every state from
    // DOWN_ALBUM_DONE upward, so the down states are ordered with the stopping ones last.
    return m_engine.m_nListState.load() == LIST_STOP;
}

bool SiteContext::DownStopped() const
{
    return m_engine.m_nDownState.load() >= DOWN_ALBUM_DONE;
}

bool SiteContext::AddAlbum(const AlbumEntry &album)
{
    m_engine.AddAlbum(album);
    // The album is stored even when the listing was stopped; the result only tells the adapter
    // whether to continue.
    return !ListStopped();
}

bool SiteContext::AddPicture(QString &url, const QString &description, const QString &headers, int albumIndex,
                             const QString &extra, const QString &defaultExt)
{
    // The picture is added before the down state is read; a false result means stop listing this
    // album, not that the picture was dropped.
    m_engine.AddPicture(url, description, headers, albumIndex, extra, defaultExt);
    return !DownStopped();
}

// After a page that did not arrive, a family's message or question would
// guess at the cause (a login, a wrong number); the failure is told instead.
void SiteContext::Tell(const QString &message)
{
    if (!m_engine.PageFailurePending())
        m_engine.Host().MessageBox(message);
}

bool SiteContext::Ask(const QString &question)
{
    // While a page failure is pending, the question is never shown and the answer is false, so the
    // adapter takes the branch it would for "no".
    return !m_engine.PageFailurePending() && m_engine.Host().AskYesNo(question);
}

bool SiteContext::HasBrowser() const
{
    return m_engine.Host().HasBrowser();
}

QString SiteContext::BrowserCookies(const QString &url)
{
    return m_engine.GetEdgeCookies(url);
}

QString SiteContext::CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading,
                                        int number)
{
    return m_engine.Host().CaptureBrowserPage(url, wanted, loading, number);
}

QMap<QString, QString> SiteContext::CaptureApiReplies(const QString &url, const QStringList &names)
{
    return m_engine.Host().CaptureApiReplies(url, names);
}

int SiteContext::OpenPageWindow(const QString &url, int autoCloseSeconds)
{
    return m_engine.Host().OpenPageWindow(url, autoCloseSeconds);
}

std::any &SiteContext::StateSlot()
{
    // Family<State>() replaces whatever this slot holds when the stored type differs, so only one
    // family's state is kept at a time.
    return m_engine.m_familyState;
}
