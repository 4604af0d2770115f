// Site 1: Baidu albums and Tieba. The list case sends a Tieba address to
// Tieba and any other Baidu address to the album service.
#include "Baidu.h"

#include "BaiduAlbum.h"
#include "GleanerEngine.h"
#include "MenuCommands.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Tieba.h"

namespace {

// Operations still written against the whole engine, called through the
// adapter context.
template <void (*F)(CGleanerEngine &, QString &, bool &)>
void Case(SiteContext &site, QString &input, bool &autoDownload)
{
    F(site.Engine(), input, autoDownload);
}

template <void (*F)(CGleanerEngine &, int)>
void List(SiteContext &site, int albumIndex)
{
    F(site.Engine(), albumIndex);
}

bool IsTiebaAddress(const QString &input)
{
    return input.contains(HostName(hosts::kTieba) + QLatin1Char('/'));
}

void FetchBaiduAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (IsTiebaAddress(input))
        FetchTiebaAlbumList(dlg, input, autoDownload);
    else
        FetchBaiduUserAlbumList(dlg, input);
}

} // namespace

const SiteFamily kBaidu{
    .m_site = Site::Baidu,
    .m_pName = "百度相册/贴吧",
    .m_domains = {"baidu.com"},
    .m_fnListCase = Case<FetchBaiduAlbumList>,
    .m_photoRows = {{0, {List<ListBaiduPhotos>}},
                    {1, {List<ListTiebaAlbumPhotos>}},
                    {SUB_ANY, {List<ListTiebaPostPhotos>}}},
    .m_logins = {{CMD_LOGIN_BAIDU, 2, "百度", LoginWindow::Page, "https://passport.baidu.com/", false}},
    .m_pSourceFile = __FILE__,
};

bool AddTitledPicture(CGleanerEngine &dlg, QString address, const QString &title, int albumIndex)
{
    const QString name = title.isEmpty() ? dlg.m_pAlbums->At(albumIndex).m_strName : title;
    dlg.AddPicture(address, name, QString(), albumIndex);
    return !DownStopped(dlg);
}
