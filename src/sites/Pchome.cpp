// PChome albums: the album list and the albums are plain paged HTML in BIG5,
// read until a page shows no next-page link.
#include "Pchome.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

constexpr unsigned kBig5Reply = RF_GUNZIP | RF_BIG5;

const QString kPchomeNextPage = QStringLiteral("\">下一頁>");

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

void AddPchomeAlbums(SiteContext &site, QString text)
{
    KeepBefore(text, QStringLiteral("MainListSection"));
    for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"MarkSet\"")))
        if (!site.AddAlbum(ReadPchomeAlbum(piece)))
            return;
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

// Adds the pictures of one album page; false when the page had none.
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
            break;
    }
    return !pieces.isEmpty();
}

// A list of pages "<stem>1", "<stem>2", ...
Paging PchomePages(const QString &stem)
{
    Paging paging;
    paging.m_address = [stem](int page, const QString &) { return stem + QString::number(page); };
    paging.m_request = PageRequest().Gzip();
    paging.m_nDecode = kBig5Reply;
    return paging;
}

void ListPchomeAlbums(SiteContext &site, const QString &id)
{
    site.Family<PchomeState>().m_strUser = id;
    if (id.isEmpty())
        return;
    Paging paging = PchomePages(HttpsRoot(hosts::kPchomePhoto) + QLatin1Char('/') + id + QLatin1Char('*'));
    paging.m_read = [&site](int, QString &text) {
        const bool more = text.contains(kPchomeNextPage);
        AddPchomeAlbums(site, text);
        return PageVerdict{more};
    };
    ReadPages(site, paging);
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
    Paging paging =
        PchomePages(HttpsRoot(hosts::kPchomePhoto) + site.Album(albumIndex).m_strUrl + QLatin1Char('*'));
    paging.m_adds = Paging::PICTURES;
    // Pictures met before add nothing; a page without items ends the album.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_read = [&site, albumIndex](int, QString &text) {
        const bool more = text.contains(kPchomeNextPage);
        return PageVerdict{AddPchomePictures(site, text, albumIndex) && more};
    };
    ReadPages(site, paging);
}
