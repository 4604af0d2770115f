// Site 10 takes PChome users and Douban albums and films: Douban addresses
// go to Douban, anything else names a PChome user.
#include "PchomeDouban.h"

#include "Douban.h"
#include "InputText.h"
#include "Pchome.h"
#include "SiteHosts.h"
#include "SiteKit.h"

namespace {

void FetchDoubanPchomeAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDoubanDomain)))
        FetchDoubanAlbumList(site, input, autoDownload);
    else
        FetchPchomeAlbumList(site, input);
}

} // namespace

const SiteFamily kPchomeDouban{
    .m_site = Site::PchomeDouban,
    .m_pName = "PChome/豆瓣",
    .m_domains = {"pchome.com.tw", "douban.com/"},
    .m_fnListCase = FetchDoubanPchomeAlbumList,
    .m_photoRows = {{PCHOME_ALBUMS, {ListPchomePhotos}}, {SUB_ANY, {ListDoubanPhotos}}},
    .m_pSourceFile = __FILE__,
};
