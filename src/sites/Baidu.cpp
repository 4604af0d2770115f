// Site 1's case of the list fetch, and what its two families share.
#include "Baidu.h"

#include "BaiduAlbum.h"
#include "GleanerEngine.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Tieba.h"

namespace {

bool IsTiebaAddress(const QString &input)
{
    return input.contains(HostName(hosts::kTieba) + QLatin1Char('/'));
}

} // namespace

void FetchBaiduAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (IsTiebaAddress(input))
        FetchTiebaAlbumList(dlg, input, autoDownload);
    else
        FetchBaiduUserAlbumList(dlg, input);
}

bool AddTitledPicture(CGleanerEngine &dlg, QString address, const QString &title, int albumIndex)
{
    const QString name = title.isEmpty() ? dlg.m_pAlbums->At(albumIndex).m_strName : title;
    dlg.AddPicture(address, name, QString(), albumIndex);
    return !DownStopped(dlg);
}
