// Babytree (site 13): the list-fetch case, a user's album list in the
// current form or the older one, and the pictures of each album. The
// current pages carry their lists as JSON inside the HTML.
#include "Babytree.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

// The two forms of a user's pages, told apart by the list fetch.
enum BabytreeSubType : int { BABYTREE_CURRENT = 0, BABYTREE_OLDER = 1 };

// Babytree pages are read only up to these markers: the long tails hold
// nothing of use.
const QByteArray kBabytreeListEnd = QByteArrayLiteral("vertical-align:middle");
const QByteArray kBabytreeOldPhotoEnd = QByteArrayLiteral("vertical-align:middle;");
const QByteArray kBabytreePhotoEnd = QByteArrayLiteral("mytree-tooltips");

// The older Babytree pages link their next page as "&gt;", which reply
// decoding has already turned into ">"; both spellings are looked for.
const QString kBabytreeOldNext = QStringLiteral(">&gt;</a></li>");
const QString kBabytreeOldNextDecoded = QStringLiteral(">></a></li>");

// A list read page after page until its pages stop linking a next one; a
// page may hold nothing to add and still link one. Like every request of the
// family: one attempt, 20-second time-outs, gzip welcome, read up to stopAt.
Paging PagesToTheLast(Paging::Adds adds, const QByteArray &stopAt)
{
    Paging paging;
    paging.m_request.Gzip().StopAt(stopAt);
    paging.m_adds = adds;
    paging.m_bEndWhenNothingAdded = false;
    return paging;
}

QString BabytreeListAddress(const QString &code, int page)
{
    return QStringLiteral("%1/%2/photo/list?pg=%3")
        .arg(HttpsRoot(hosts::kBabytreeHome), code, QString::number(page));
}

QString BabytreeOldListAddress(const QString &code, int page)
{
    return QStringLiteral("%1/user/showuser.php?uid=u%2&tab=photo&view=album_list&order=&pg=%3")
        .arg(HttpsRoot(hosts::kBabytreeMain), code, QString::number(page));
}

bool HasBabytreeOldNext(const QString &text)
{
    return text.contains(kBabytreeOldNext) || text.contains(kBabytreeOldNextDecoded);
}

bool HasBabytreeNext(const QString &text)
{
    return text.contains(QStringLiteral("\">下一页</a>"));
}

// One album of the JSON list (the text after one `"id":`).
AlbumEntry ReadBabytreeAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strName = UnescapeUnicode(Value(piece, "title\":\"", "\""));
    album.m_strUrl = Unslashed(Value(piece, "album_url\":\"", "\""));
    album.m_nPicCount = IntAtStart(Value(piece, "sum\":\"", "\""));
    album.m_strCoverUrl = Unslashed(Value(piece, "cover_url\":\"", "\""));
    return album;
}

// One album of an older list page (the text after one thumbnail marker).
AlbumEntry ReadBabytreeOldAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strName = Take(piece, "<strong>", "</strong>");
    album.m_nPicCount = IntAtStart(Take(piece, "(", ")"));
    return album;
}

bool AddBabytreeAlbums(SiteContext &site, QString page)
{
    CutThrough(page, QStringLiteral("album_list"));
    KeepBefore(page, QStringLiteral("</script>"));
    for (const QString &piece : PiecesAfter(page, QStringLiteral("\"id\":")))
        if (!site.AddAlbum(ReadBabytreeAlbum(piece)))
            return false;
    return true;
}

bool AddBabytreeOldAlbums(SiteContext &site, QString page)
{
    for (const QString &piece : PiecesAfter(page, QStringLiteral("class=\"thumb\">")))
        if (!site.AddAlbum(ReadBabytreeOldAlbum(piece)))
            return false;
    return true;
}

// What tells the two Babytree list forms apart.
struct BabytreeListForm {
    QString (*m_pAddress)(const QString &code, int page);
    bool (*m_pHasNext)(const QString &text);
    bool (*m_pAddAlbums)(SiteContext &site, QString page);
};

void ListBabytreeForm(SiteContext &site, const QString &code, const BabytreeListForm &form)
{
    site.Family<BabytreeState>().m_strUser = code;
    Paging paging = PagesToTheLast(Paging::ALBUMS, kBabytreeListEnd);
    paging.m_address = [&](int page, const QString &) { return form.m_pAddress(code, page); };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        const bool more = form.m_pHasNext(text);
        if (page == 1)
            site.SetOwnerFolder(CleanedName(Take(text, "<title>", "的相册")));
        return {form.m_pAddAlbums(site, text) && more};
    };
    ReadPages(site, paging);
}

// A user's albums by user code: the current page form, and the older form
// for users whose albums the current one does not show.
void FetchBabytreeAlbumList(SiteContext &site, QString &input, bool &)
{
    site.SetSubType(BABYTREE_CURRENT);
    CutThroughEach(input, {"om/"});
    KeepBeforeEach(input, {"&", "/"});
    ListBabytreeForm(site, input, {BabytreeListAddress, HasBabytreeNext, AddBabytreeAlbums});
    if (site.AlbumCount() == 0) {
        ListBabytreeForm(site, input, {BabytreeOldListAddress, HasBabytreeOldNext, AddBabytreeOldAlbums});
        site.SetSubType(BABYTREE_OLDER);
    }
}

QString BabytreeAjaxAddress(const QString &albumUrl, int page)
{
    QString address = albumUrl + QStringLiteral("?format=json&pg=") + QString::number(page);
    return address.replace(QLatin1String("/album/"), QLatin1String("/albumAjax/"));
}

// One picture of an album's JSON page (the text after one `"href"`): its
// photo page names the large picture, which replaces the list's picture
// when the page gives one. False when the download is asked to stop.
bool AddBabytreePicture(SiteContext &site, PageRequest request, QString piece, int albumIndex)
{
    const QString photoPage = Unslashed(Take(piece, ":\"", "\""));
    QString picture = Unslashed(Take(piece, "img\":\"", "\""));
    const QString description = Take(piece, "title\":\"", "\"");
    QString text;
    if (request.Url(photoPage).Fetch(text)) {
        const QString large = Unslashed(Value(text, "big\":{\"url\":\"", "\""));
        if (!large.isEmpty())
            picture = large;
    }
    return site.AddPicture(picture, description, QString(), albumIndex);
}

// One picture of an older album page (the text after one thumbnail
// marker); its photo page shows the large picture first.
bool AddBabytreeOldPicture(SiteContext &site, PageRequest request, QString piece, int albumIndex)
{
    QString photoPage = HttpsRoot(hosts::kBabytreeMain) + Take(piece, "href=\"", "\"");
    photoPage.replace(QLatin1String("#detail"), QLatin1String("&show=big"));
    QString picture = Take(piece, "src=\"", "\"");
    const QString description = Take(piece, "alt=\"", "\"");
    QString text;
    if (request.Url(photoPage).Fetch(text)) {
        const QString large = Value(text, "src=\"", "\"");
        if (!large.isEmpty())
            picture = large;
    }
    return site.AddPicture(picture, description, QString(), albumIndex);
}

void ListBabytreePhotos(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    Paging paging = PagesToTheLast(Paging::PICTURES, kBabytreePhotoEnd);
    paging.m_address = [&](int page, const QString &) { return BabytreeAjaxAddress(albumUrl, page); };
    // The pages have no next-page mark; a page past the end that repeats
    // the pictures of the one before ends the album as an empty one does.
    QStringList previous;
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        const QStringList pieces = PiecesAfter(text, QStringLiteral("\"href\""));
        if (pieces.isEmpty() || pieces == previous)
            return {false};
        previous = pieces;
        for (const QString &piece : pieces)
            if (!AddBabytreePicture(site, paging.m_request, piece, albumIndex))
                return {false};
        return {};
    };
    ReadPages(site, paging);
}

void ListBabytreePhotosOld(SiteContext &site, int albumIndex)
{
    const QString albumPath = site.Album(albumIndex).m_strUrl;
    Paging paging = PagesToTheLast(Paging::PICTURES, kBabytreeOldPhotoEnd);
    paging.m_address = [&](int page, const QString &) {
        return HttpsRoot(hosts::kBabytreeMain) + albumPath + QStringLiteral("&pg=") + QString::number(page);
    };
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"thumb\">")))
            if (!AddBabytreeOldPicture(site, paging.m_request, piece, albumIndex))
                return {false};
        return {HasBabytreeOldNext(text)};
    };
    ReadPages(site, paging);
}

} // namespace

const SiteFamily kBabytree{
    .m_site = Site::Babytree,
    .m_pName = "宝宝树",
    .m_domains = {"babytree.com"},
    .m_fnListCase = FetchBabytreeAlbumList,
    .m_photoRows = {{BABYTREE_CURRENT, {ListBabytreePhotos}}, {SUB_ANY, {ListBabytreePhotosOld}}},
    .m_pSourceFile = __FILE__,
};
