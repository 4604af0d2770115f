// ZOL users' albums: the album list and the albums are plain paged HTML in
// the system code page.
#include "Zol.h"

#include "ListDispatch.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"
#include "ZolProducts.h"

#include <functional>

namespace {

constexpr unsigned kSystemCodePageReply = RF_GUNZIP;

const QString kZolNextPage = QStringLiteral("class=\"nor\">下一页");
const QString kZolItemMarker = QStringLiteral("id=\"pic_");

HttpRequest GzipRequest()
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    return request;
}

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

// Adds the albums of one list page; false when the page had none or the
// list fetch was asked to stop.
bool AddZolAlbums(SiteContext &site, const QString &text)
{
    const QStringList pieces = PiecesAfter(text, kZolItemMarker);
    for (const QString &piece : pieces)
        if (!site.AddAlbum(ReadZolAlbum(piece)))
            return false;
    return !pieces.isEmpty();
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

// Adds the pictures of one album page; false when the page had none or the
// download was stopped.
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
            return false;
    }
    return !pieces.isEmpty();
}

// How a paged ZOL or PChome list is read: the stop check of the phase,
// the reply's code page, and the mark of a further page.
struct PagedList {
    bool (SiteContext::*m_pStopped)() const;
    unsigned m_nDecode;
    QString m_strNextPage;
};

// Reads page 1, 2, ... until a page fails, lists nothing (add returns
// false), or shows no next page; add gets every page's text.
void ReadPages(const PagedList &list, SiteContext &site, const std::function<QString(int)> &address,
               const std::function<bool(int, QString &)> &add)
{
    HttpRequest request = GzipRequest();
    for (int page = 1; !(site.*list.m_pStopped)(); ++page) {
        request.m_strUrl = address(page);
        QString text;
        if (!FetchText(request, text, list.m_nDecode))
            return;
        const bool more = text.contains(list.m_strNextPage);
        if (!add(page, text) || !more)
            return;
    }
}

void ListZolAlbums(SiteContext &site, const QString &id)
{
    site.Family<ZolState>().m_strUser = id;
    if (id.isEmpty())
        return;
    const QString list = HttpsRoot(hosts::kZolPhoto) + QStringLiteral("/%1/album_").arg(id);
    ReadPages(
        {&SiteContext::ListStopped, kSystemCodePageReply, kZolNextPage}, site,
        [&list](int page) { return list + QString::number(page) + QStringLiteral(".html"); },
        [&site](int page, QString &text) {
            if (page == 1)
                site.SetOwnerFolder(CleanedName(Take(text, "<title>", "的全部相册")));
            return AddZolAlbums(site, text);
        });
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
    const QString album = HttpsRoot(hosts::kZolPhoto) + site.Album(albumIndex).m_strUrl;
    ReadPages(
        {&SiteContext::DownStopped, kSystemCodePageReply, kZolNextPage}, site,
        [&album](int page) { return album + QString::number(page) + QStringLiteral(".html"); },
        [&site, albumIndex](int, QString &text) { return AddZolPictures(site, text, albumIndex); });
}

} // namespace

const SiteFamily kZol{
    .m_site = Site::Zol,
    .m_pName = "中关村在线",
    .m_fnListCase = FetchZolAlbumList,
    .m_photoRows = {{ZOL_PRODUCT, {ListZolProductPhotos}}, {SUB_ANY, {ListZolPhotos}}},
    .m_pSourceFile = __FILE__,
};
