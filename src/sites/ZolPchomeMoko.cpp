// ZOL user albums, PChome albums and Moko posts: three communities whose
// album lists and albums are plain paged HTML, and their cases of the list
// fetch. ZOL pages and Moko's post pages come in the system code page,
// PChome's in BIG5, Moko's lists in UTF-8.
#include "ZolPchomeMoko.h"

#include "GleanerEngine.h"
#include "InstagramDoubanWeChat.h"
#include "ListDispatch.h"
#include "ShopItems.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

#include <functional>

namespace {

constexpr unsigned kSystemCodePageReply = RF_GUNZIP;
constexpr unsigned kBig5Reply = RF_GUNZIP | RF_BIG5;

const QString kZolNextPage = QStringLiteral("class=\"nor\">下一页");
const QString kZolItemMarker = QStringLiteral("id=\"pic_");
const QString kPchomeNextPage = QStringLiteral("\">下一頁>");
// The Moko list pages end where the side box starts.
const QByteArray kMokoSideBox = QByteArrayLiteral("<div class=\"sBox");
// The next-page arrow, with its entity and decoded.
const QString kMokoNextPage = QStringLiteral("class=\"b bC\">&gt;</a>");
const QString kMokoNextPageDecoded = QStringLiteral("class=\"b bC\">></a>");

HttpRequest GzipRequest()
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    return request;
}

void AddListPicture(CGleanerEngine &dlg, QString address, const QString &description, const QString &headers,
                    int albumIndex)
{
    dlg.AddPicture(address, description, headers, albumIndex);
}

// ---- ZOL ---------------------------------------------------------------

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
bool AddZolAlbums(CGleanerEngine &dlg, const QString &text)
{
    const QStringList pieces = PiecesAfter(text, kZolItemMarker);
    for (const QString &piece : pieces) {
        dlg.AddAlbum(ReadZolAlbum(piece));
        if (ListStopped(dlg))
            return false;
    }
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
bool AddZolPictures(CGleanerEngine &dlg, const QString &text, int albumIndex)
{
    const QStringList pieces = PiecesAfter(text, kZolItemMarker);
    for (QString piece : pieces) {
        const QString address = Value(piece, "src=\"", "\"");
        const QString description = Take(piece, "title=\"", "\"");
        if (address.isEmpty())
            continue;
        AddListPicture(dlg, ZolFullSize(address), description, QString(), albumIndex);
        if (DownStopped(dlg))
            return false;
    }
    return !pieces.isEmpty();
}

// ---- PChome ------------------------------------------------------------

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
bool AddPchomeAlbums(CGleanerEngine &dlg, QString text)
{
    KeepBefore(text, QStringLiteral("MainListSection"));
    const QStringList pieces = PiecesAfter(text, QStringLiteral("class=\"MarkSet\""));
    for (const QString &piece : pieces) {
        dlg.AddAlbum(ReadPchomeAlbum(piece));
        if (ListStopped(dlg))
            return false;
    }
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
bool AddPchomePictures(CGleanerEngine &dlg, QString text, int albumIndex)
{
    CutThrough(text, QStringLiteral("PhotoList"), true);
    KeepBefore(text, QStringLiteral("PageInfo"));
    const QStringList pieces = PiecesAfter(text, QStringLiteral("Icon:'"));
    for (const QString &piece : pieces) {
        // The user id, not the save folder: that one ends in a backslash by now.
        const PchomePicture picture = ReadPchomePicture(piece, dlg.m_strParam1);
        AddListPicture(dlg, picture.m_strAddress, picture.m_strDescription,
                       QStringLiteral("Referer: ") + picture.m_strPhotoPage, albumIndex);
        if (DownStopped(dlg))
            return false;
    }
    return !pieces.isEmpty();
}

// ---- Moko --------------------------------------------------------------

QString BeforeLastSlash(const QString &address)
{
    return address.left(address.lastIndexOf(QLatin1Char('/')));
}

// The post lists linked from a user's list page, each once; the owner's
// name goes to the save folder.
QStringList ReadMokoPostLists(CGleanerEngine &dlg, QString text)
{
    CutThrough(text, QStringLiteral("imgUserLogo"), true);
    dlg.m_strSaveSubDir = CleanedName(Take(text, "title=\"", "'s"));
    CutThrough(text, QStringLiteral("class=\"mwC\""), true);
    KeepBefore(text, QString::fromLatin1(kMokoSideBox));
    QStringList lists;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("href=\""))) {
        const QString list =
            BeforeLastSlash(HttpsRoot(hosts::kMoko) + piece.left(piece.indexOf(QLatin1Char('"'))));
        if (!lists.contains(list))
            lists.append(list);
    }
    return lists;
}

QStringList MokoPostLists(CGleanerEngine &dlg, const QString &input)
{
    if (input.contains(QLatin1String("/category/")) || input.contains(QLatin1String("/new/")))
        return {BeforeLastSlash(input)};
    HttpRequest request = GzipRequest();
    request.m_strUrl = input;
    request.m_strStopAt = kMokoSideBox;
    QString text;
    if (!FetchText(request, text))
        return {};
    return ReadMokoPostLists(dlg, text);
}

// The "show" layout: the count stands first.
AlbumEntry ReadMokoShowAlbum(QString piece)
{
    AlbumEntry album;
    album.m_nPicCount = IntAtStart(Take(piece, "mC\">", "</"));
    album.m_strName = Take(piece, "title=\"", "\"");
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src2=\"", "\"");
    return album;
}

// The other layout: the count follows the cover, after the link.
AlbumEntry ReadMokoTwAlbum(QString piece)
{
    AlbumEntry album;
    album.m_nPicCount = IntAtStart(Value(piece, "/>(", ")"));
    album.m_strUrl = Value(piece, "href=\"", "\"");
    album.m_strName = Value(piece, "title=\"", "\"");
    album.m_strCoverUrl = Value(piece, "src2=\"", "\"");
    return album;
}

// Adds the albums of one post-list page; false when the page had none or
// the list fetch was asked to stop.
bool AddMokoAlbums(CGleanerEngine &dlg, const QString &text)
{
    const bool show = FoundAfterStart(text, QStringLiteral("class=\"show"));
    const QStringList pieces =
        PiecesAfter(text, show ? QStringLiteral("class=\"show") : QStringLiteral("class=\"twShow"));
    for (const QString &piece : pieces) {
        dlg.AddAlbum(show ? ReadMokoShowAlbum(piece) : ReadMokoTwAlbum(piece));
        if (ListStopped(dlg))
            return false;
    }
    return !pieces.isEmpty();
}

bool MokoHasNext(const QString &text)
{
    return text.contains(kMokoNextPage) || text.contains(kMokoNextPageDecoded);
}

// Pages through one post list; false when the list fetch was asked to stop.
bool ListMokoPostList(CGleanerEngine &dlg, const QString &list)
{
    HttpRequest request = GzipRequest();
    for (int page = 1; !ListStopped(dlg); ++page) {
        request.m_strUrl = QStringLiteral("%1/%2.html").arg(list, QString::number(page));
        QString text;
        if (!FetchText(request, text))
            return true;
        const bool more = MokoHasNext(text);
        if (page == 1 && dlg.m_strSaveSubDir.isEmpty())
            dlg.m_strSaveSubDir = CleanedName(Take(text, "<title>", "'s"));
        if (!AddMokoAlbums(dlg, text))
            return !ListStopped(dlg);
        if (!more)
            return true;
    }
    return false;
}

// How a paged ZOL or PChome list is read: the stop check of the phase,
// the reply's code page, and the mark of a further page.
struct PagedList {
    bool (*m_pStopped)(const CGleanerEngine &dlg);
    unsigned m_nDecode;
    QString m_strNextPage;
};

// Reads page 1, 2, ... until a page fails, lists nothing (add returns
// false), or shows no next page; add gets every page's text.
void ReadPages(const PagedList &list, CGleanerEngine &dlg, const std::function<QString(int)> &address,
               const std::function<bool(int, QString &)> &add)
{
    HttpRequest request = GzipRequest();
    for (int page = 1; !list.m_pStopped(dlg); ++page) {
        request.m_strUrl = address(page);
        QString text;
        if (!FetchText(request, text, list.m_nDecode))
            return;
        const bool more = text.contains(list.m_strNextPage);
        if (!add(page, text) || !more)
            return;
    }
}

} // namespace

// Every paging loop below also ends at a page that lists nothing, so a site
// that keeps its next-page link past the end cannot keep it going.

void ListZolAlbums(CGleanerEngine &dlg, const QString &id)
{
    dlg.m_strParam1 = id;
    if (id.isEmpty())
        return;
    const QString list = HttpsRoot(hosts::kZolPhoto) + QStringLiteral("/%1/album_").arg(id);
    ReadPages({&ListStopped, kSystemCodePageReply, kZolNextPage}, dlg,
              [&list](int page) { return list + QString::number(page) + QStringLiteral(".html"); },
              [&dlg](int page, QString &text) {
                  if (page == 1)
                      dlg.m_strSaveSubDir = CleanedName(Take(text, "<title>", "的全部相册"));
                  return AddZolAlbums(dlg, text);
              });
}

void ListZolPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString album = HttpsRoot(hosts::kZolPhoto) + dlg.m_pAlbums->At(albumIndex).m_strUrl;
    ReadPages({&DownStopped, kSystemCodePageReply, kZolNextPage}, dlg,
              [&album](int page) { return album + QString::number(page) + QStringLiteral(".html"); },
              [&dlg, albumIndex](int, QString &text) { return AddZolPictures(dlg, text, albumIndex); });
}

void ListPchomeAlbums(CGleanerEngine &dlg, const QString &id)
{
    dlg.m_strParam1 = id;
    if (id.isEmpty())
        return;
    const QString list = HttpsRoot(hosts::kPchomePhoto) + QLatin1Char('/') + id + QLatin1Char('*');
    ReadPages({&ListStopped, kBig5Reply, kPchomeNextPage}, dlg,
              [&list](int page) { return list + QString::number(page); },
              [&dlg](int, QString &text) { return AddPchomeAlbums(dlg, text); });
}

void ListPchomePhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString album = HttpsRoot(hosts::kPchomePhoto) + dlg.m_pAlbums->At(albumIndex).m_strUrl + QLatin1Char('*');
    ReadPages({&DownStopped, kBig5Reply, kPchomeNextPage}, dlg,
              [&album](int page) { return album + QString::number(page); },
              [&dlg, albumIndex](int, QString &text) { return AddPchomePictures(dlg, text, albumIndex); });
}

void ListMokoAlbums(CGleanerEngine &dlg, const QString &input)
{
    for (const QString &list : MokoPostLists(dlg, input))
        if (!ListMokoPostList(dlg, list))
            return;
}

void ListMokoPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request = GzipRequest();
    request.m_strUrl = HttpsRoot(hosts::kMoko) + album.m_strUrl;
    QString text;
    if (!FetchText(request, text, kSystemCodePageReply))
        return;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"picBox\">"))) {
        AddListPicture(dlg, Take(piece, "src2=\"", "\""), album.m_strName, QString(), albumIndex);
        if (DownStopped(dlg))
            return;
    }
}

void FetchZolAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kZolProduct))) {
        FetchZolProductList(dlg, input, autoDownload);
        return;
    }
    dlg.m_nSubType = 0;
    // A user's address of either scheme names the user right after the host.
    if (HasWebAddress(input)) {
        CutThroughEach(input, {"cn/"});
        KeepBeforeEach(input, {"/"});
    }
    ListZolAlbums(dlg, input);
}

void FetchDoubanPchomeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kDoubanDomain))) {
        FetchDoubanAlbumList(dlg, input, autoDownload);
        return;
    }
    CutThroughEach(input, {"com.tw/"});
    KeepBeforeEach(input, {"/", "&", "*", "?"});
    dlg.m_strSaveSubDir = input;
    ListPchomeAlbums(dlg, input);
    dlg.m_nSubType = 0;
}

void FetchMokoAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if (!input.contains(QLatin1String("/post"))) {
        CutThrough(input, HostName(hosts::kMokoDomain) + QLatin1Char('/'));
        KeepBefore(input, QStringLiteral("/"));
        input = HttpsRoot(hosts::kMoko) + QStringLiteral("/post/") + input + QStringLiteral("/list.html");
    }
    ListMokoAlbums(dlg, input);
}
