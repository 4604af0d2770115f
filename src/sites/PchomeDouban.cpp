// Site 10 takes PChome users and Douban albums and films: Douban addresses
// go to Douban, anything else names a PChome user.
#include "PchomeDouban.h"

#include "Douban.h"
#include "ListDispatch.h"
#include "Pchome.h"
#include "SiteHosts.h"
#include "SiteKit.h"

void FetchDoubanPchomeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDoubanDomain)))
        FetchDoubanAlbumList(dlg, input, autoDownload);
    else
        FetchPchomeAlbumList(dlg, input);
}
