// Site 18's list case: a Duitang address lists Duitang albums, any other
// address a Huaban board.
#include "DuitangHuaban.h"

#include "Duitang.h"
#include "Huaban.h"
#include "ListDispatch.h"
#include "MenuCommands.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"

void FetchDuitangHuabanAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDuitangDomain)))
        FetchDuitangAlbums(dlg, input, autoDownload);
    else
        FetchHuabanBoard(dlg, input, autoDownload);
}

const SiteFamily kDuitangHuaban{
    .m_site = Site::DuitangHuaban,
    .m_pName = "堆糖/花瓣",
    .m_domains = {"huaban.com", "duitang.com"},
    .m_fnListCase =
        [](SiteContext &site, QString &input, bool &autoDownload) {
            FetchDuitangHuabanAlbumList(site.Engine(), input, autoDownload);
        },
    .m_photoRows =
        {{0, {[](SiteContext &site, int albumIndex) { ListDuitangPhotos(site.Engine(), albumIndex); }}},
         {SUB_ANY, {[](SiteContext &site, int albumIndex) { ListHuabanPhotos(site.Engine(), albumIndex); }}}},
    .m_logins = {{CMD_LOGIN_HUABAN, 4, "花瓣网", LoginWindow::Browser, "https://huaban.com/", true}},
    .m_pSourceFile = __FILE__,
};
