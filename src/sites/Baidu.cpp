// Site 1: Baidu albums and Tieba. The list case sends a Tieba address to
// Tieba and any other Baidu address to the album service.
#include "Baidu.h"

#include "BaiduAlbum.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Tieba.h"

namespace {

// True only when the Tieba host is followed by a slash, as in a forum or post path; the bare host
// alone does not match.
bool IsTiebaAddress(const QString &input)
{
    return input.contains(HostName(hosts::kTieba) + QLatin1Char('/'));
}

void FetchBaiduAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    // Only the Tieba branch gets the auto-download flag; the album service's fetch takes just the
    // site and the input.
    if (IsTiebaAddress(input))
        FetchTiebaAlbumList(site, input, autoDownload);
    else
        FetchBaiduUserAlbumList(site, input);
}

} // namespace

// The sub-type the list case records picks the picture list from these rows; TIEBA_THREAD has no
// row of its own here.
const SiteFamily kBaidu{
    .m_site = Site::Baidu,
    .m_pName = "百度相册/贴吧",
    .m_domains = {"baidu.com"},
    .m_fnListCase = FetchBaiduAlbumList,
    .m_photoRows = {{BAIDU_ALBUM, {ListBaiduPhotos}},
                    {TIEBA_FORUM, {ListTiebaAlbumPhotos}},
                    {SUB_ANY, {ListTiebaPostPhotos}}},
    .m_logins = {{CMD_LOGIN_BAIDU, 2, QT_TRANSLATE_NOOP("LoginMenu", "百度"), LoginWindow::Page,
                  "https://passport.baidu.com/", false}},
    .m_pSourceFile = __FILE__,
};

bool AddTitledPicture(SiteContext &site, QString address, const QString &title, int albumIndex)
{
    // An empty title falls back to the album's name; no extra header is sent.
    const QString name = title.isEmpty() ? site.Album(albumIndex).m_strName : title;
    return site.AddPicture(address, name, QString(), albumIndex);
}
