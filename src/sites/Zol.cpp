// ZOL users' albums: the album list and the albums are plain paged HTML in
// the system code page, read until a page shows no next-page link.
#include "Zol.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "ZolProducts.h"

namespace {

constexpr unsigned kSystemCodePageReply = RF_GUNZIP;

const QString kZolNextPage = QStringLiteral("class=\"nor\">下一页");
const QString kZolItemMarker = QStringLiteral("id=\"pic_");

AlbumEntry ReadZolAlbum(QString piece)
{
    AlbumEntry album;
    // Pages of an album are its link with the page number in place of "1".
    album.m_strUrl = Take(piece, "href=\"", "1.html");
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strName = Take(piece, "title=\"", "\"");
    album.m_nPicCount = IntAtStart(Take(piece, "K_11\">", "张"));
    return album;
}

void AddZolAlbums(SiteContext &site, const QString &text)
{
    for (const QString &piece : PiecesAfter(text, kZolItemMarker))
        if (!site.AddAlbum(ReadZolAlbum(piece)))
            return;
}

// The full-size address of a thumbnail: without its size folder after the
// image host ("cn/t_s120x90/"), or else without the size suffix of its file
// name (from the first "_" to the extension).
QString ZolFullSize(QString address)
{
    if (address.indexOf(QLatin1String("cn/t_s")) > 0) {
        const QString size = Value(address, "cn/t_s", "/");
        if (!size.isEmpty())
            address.remove(QStringLiteral("/t_s") + size);
        return address;
    }
    const qsizetype underscore = address.indexOf(QLatin1Char('_'));
    const qsizetype dot = underscore < 0 ? -1 : address.indexOf(QLatin1Char('.'), underscore);
    if (dot > underscore)
        address.remove(underscore, dot - underscore);
    return address;
}

// Adds the pictures of one album page; false when the page had none.
bool AddZolPictures(SiteContext &site, const QString &text, int albumIndex)
{
    const QStringList pieces = PiecesAfter(text, kZolItemMarker);
    for (QString piece : pieces) {
        const QString address = Value(piece, "src=\"", "\"");
        const QString description = Take(piece, "title=\"", "\"");
        if (address.isEmpty())
            continue;
        QString fullSize = ZolFullSize(address);
        if (!site.AddPicture(fullSize, description, QString(), albumIndex))
            break;
    }
    return !pieces.isEmpty();
}

// A list of pages "<stem>1.html", "<stem>2.html", ...
Paging ZolPages(const QString &stem)
{
    Paging paging;
    paging.m_address = [stem](int page, const QString &) { return stem + QString::number(page) + ".html"; };
    paging.m_request = PageRequest().Gzip();
    paging.m_nDecode = kSystemCodePageReply;
    return paging;
}

void ListZolAlbums(SiteContext &site, const QString &id)
{
    site.Family<ZolState>().m_strUser = id;
    if (id.isEmpty())
        return;
    Paging paging = ZolPages(HttpsRoot(hosts::kZolPhoto) + QStringLiteral("/%1/album_").arg(id));
    paging.m_read = [&site](int page, QString &text) {
        const bool more = text.contains(kZolNextPage);
        if (page == 1)
            site.SetOwnerFolder(CleanedName(Take(text, "<title>", "的全部相册")));
        AddZolAlbums(site, text);
        return PageVerdict{more};
    };
    ReadPages(site, paging);
}

void FetchZolAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kZolProduct))) {
        FetchZolProductList(site, input, autoDownload);
        return;
    }
    site.SetSubType(ZOL_USER_ALBUMS);
    // A user's address of either scheme names the user right after the host.
    if (HasWebAddress(input)) {
        CutThroughEach(input, {"cn/"});
        KeepBeforeEach(input, {"/"});
    }
    ListZolAlbums(site, input);
}

void ListZolPhotos(SiteContext &site, int albumIndex)
{
    Paging paging = ZolPages(HttpsRoot(hosts::kZolPhoto) + site.Album(albumIndex).m_strUrl);
    paging.m_adds = Paging::PICTURES;
    // Pictures met before, or items without one, add nothing; a page
    // without items ends the album.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_read = [&site, albumIndex](int, QString &text) {
        const bool more = text.contains(kZolNextPage);
        return PageVerdict{AddZolPictures(site, text, albumIndex) && more};
    };
    ReadPages(site, paging);
}

} // namespace

const SiteFamily kZol{
    .m_site = Site::Zol,
    .m_pName = "中关村在线",
    .m_fnListCase = FetchZolAlbumList,
    .m_photoRows = {{ZOL_PRODUCT, {ListZolProductPhotos}}, {SUB_ANY, {ListZolPhotos}}},
    .m_pSourceFile = __FILE__,
};
