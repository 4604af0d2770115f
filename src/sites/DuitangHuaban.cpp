// Site 18: a Duitang address lists Duitang albums, any other address a
// Huaban board.
#include "DuitangHuaban.h"

#include "Duitang.h"
#include "Huaban.h"
#include "InputText.h"
#include "MenuCommands.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"

namespace {

// The sub-type picks the photo row below: DUITANG_ALBUMS selects the Duitang listing, and
// HUABAN_BOARD, which has no row of its own, falls to SUB_ANY.
enum DuitangHuabanSubType : int { DUITANG_ALBUMS = 0, HUABAN_BOARD = 1 };

void FetchDuitangHuabanAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    // Only an address where the Duitang domain is found goes to Duitang; every other address is
    // read as a Huaban board.
    if (FoundAfterStart(input, HostName(hosts::kDuitangDomain))) {
        site.SetSubType(DUITANG_ALBUMS);
        FetchDuitangAlbums(site, input, autoDownload);
    } else {
        site.SetSubType(HUABAN_BOARD);
        FetchHuabanBoard(site, input, autoDownload);
    }
}

} // namespace

const SiteFamily kDuitangHuaban{
    .m_site = Site::DuitangHuaban,
    .m_pName = "堆糖/花瓣",
    .m_domains = {"huaban.com", "duitang.com"},
    .m_fnListCase = FetchDuitangHuabanAlbumList,
    .m_photoRows = {{DUITANG_ALBUMS, {ListDuitangPhotos}}, {SUB_ANY, {ListHuabanPhotos}}},
    .m_logins = {{CMD_LOGIN_HUABAN, 4, QT_TRANSLATE_NOOP("LoginMenu", "花瓣网"), LoginWindow::Browser,
                  "https://huaban.com/", true}},
    .m_pSourceFile = __FILE__,
};
