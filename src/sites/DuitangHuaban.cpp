// Site 18: a Duitang address lists Duitang albums, any other address a
// Huaban board.
#include "DuitangHuaban.h"

#include "Duitang.h"
#include "Huaban.h"
#include "ListDispatch.h"
#include "MenuCommands.h"
#include "SiteHosts.h"
#include "SiteKit.h"

namespace {

void FetchDuitangHuabanAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDuitangDomain)))
        FetchDuitangAlbums(site, input, autoDownload);
    else
        FetchHuabanBoard(site, input, autoDownload);
}

} // namespace

const SiteFamily kDuitangHuaban{
    .m_site = Site::DuitangHuaban,
    .m_pName = "堆糖/花瓣",
    .m_domains = {"huaban.com", "duitang.com"},
    .m_fnListCase = FetchDuitangHuabanAlbumList,
    .m_photoRows = {{0, {ListDuitangPhotos}}, {SUB_ANY, {ListHuabanPhotos}}},
    .m_logins = {{CMD_LOGIN_HUABAN, 4, "花瓣网", LoginWindow::Browser, "https://huaban.com/", true}},
    .m_pSourceFile = __FILE__,
};
