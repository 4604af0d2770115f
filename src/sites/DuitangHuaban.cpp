// Site 18's list case: a Duitang address lists Duitang albums, any other
// address a Huaban board.
#include "DuitangHuaban.h"

#include "Duitang.h"
#include "Huaban.h"
#include "ListDispatch.h"
#include "SiteHosts.h"
#include "SiteKit.h"

void FetchDuitangAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDuitangDomain)))
        FetchDuitangAlbums(dlg, input, autoDownload);
    else
        FetchHuabanBoard(dlg, input, autoDownload);
}
