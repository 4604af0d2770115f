// PChome albums: the album list and the albums are plain paged HTML in BIG5.
#include "Pchome.h"

#include "ListDispatch.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

#include <functional>

namespace {

constexpr unsigned kBig5Reply = RF_GUNZIP | RF_BIG5;

const QString kPchomeNextPage = QStringLiteral("\">下一頁>");

HttpRequest GzipRequest()
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    return request;
}

AlbumEntry ReadPchomeAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, "href=\"", "\"");
    const QString cover = Take(piece, "Img[", "]");
    if (!cover.isEmpty())
        album.m_strCoverUrl = HttpsRoot(hosts::kPchomePhoto) + cover;
    album.m_strName = Take(piece, "<span>", "</span>");
    album.m_nPicCount = IntAtStart(Take(piece, "共", "張"));
    return album;
}

// Adds the albums of one list page; false when the page had none or the
// list fetch was asked to stop.
bool AddPchomeAlbums(SiteContext &site, QString text)
{
    KeepBefore(text, QStringLiteral("MainListSection"));
    const QStringList pieces = PiecesAfter(text, QStringLiteral("class=\"MarkSet\""));
    for (const QString &piece : pieces)
        if (!site.AddAlbum(ReadPchomeAlbum(piece)))
            return false;
    return !pieces.isEmpty();
}

struct PchomePicture {
    QString m_strAddress;
    QString m_strPhotoPage;
    QString m_strDescription;
};

// One picture of an album page; the small picture's name ends in "s".
PchomePicture ReadPchomePicture(QString piece, const QString &user)
{
    const QString root = HttpsRoot(hosts::kPchomePhoto);
    PchomePicture picture;
    QString path = Take(piece, "/", "',");
    picture.m_strAddress = root + QLatin1Char('/') + path.replace(QLatin1String("s."), QLatin1String("."));
    picture.m_strPhotoPage = root + QLatin1Char('/') + user + QLatin1Char('/') + Take(piece, "PK:", ",");
    picture.m_strDescription = Take(piece, "DataSet[", "]'");
    return picture;
}

// Adds the pictures of one album page; false when the page had none or the
// download was stopped.
bool AddPchomePictures(SiteContext &site, QString text, int albumIndex)
{
    CutThrough(text, QStringLiteral("PhotoList"), true);
    KeepBefore(text, QStringLiteral("PageInfo"));
    const QStringList pieces = PiecesAfter(text, QStringLiteral("Icon:'"));
    for (const QString &piece : pieces) {
        // The user id, not the save folder: that one ends in a backslash by now.
        PchomePicture picture = ReadPchomePicture(piece, site.Family<PchomeState>().m_strUser);
        if (!site.AddPicture(picture.m_strAddress, picture.m_strDescription,
                             QStringLiteral("Referer: ") + picture.m_strPhotoPage, albumIndex))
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

void ListPchomeAlbums(SiteContext &site, const QString &id)
{
    site.Family<PchomeState>().m_strUser = id;
    if (id.isEmpty())
        return;
    const QString list = HttpsRoot(hosts::kPchomePhoto) + QLatin1Char('/') + id + QLatin1Char('*');
    ReadPages(
        {&SiteContext::ListStopped, kBig5Reply, kPchomeNextPage}, site,
        [&list](int page) { return list + QString::number(page); },
        [&site](int, QString &text) { return AddPchomeAlbums(site, text); });
}

} // namespace

void FetchPchomeAlbumList(SiteContext &site, QString &input)
{
    CutThroughEach(input, {"com.tw/"});
    KeepBeforeEach(input, {"/", "&", "*", "?"});
    site.SetOwnerFolder(input);
    ListPchomeAlbums(site, input);
    site.SetSubType(PCHOME_ALBUMS);
}

void ListPchomePhotos(SiteContext &site, int albumIndex)
{
    const QString album = HttpsRoot(hosts::kPchomePhoto) + site.Album(albumIndex).m_strUrl + QLatin1Char('*');
    ReadPages(
        {&SiteContext::DownStopped, kBig5Reply, kPchomeNextPage}, site,
        [&album](int page) { return album + QString::number(page); },
        [&site, albumIndex](int, QString &text) { return AddPchomePictures(site, text, albumIndex); });
}
