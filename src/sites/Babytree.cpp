// Babytree, PConline and Hupu: the three sites' cases of the list fetch,
// their album lists and the pictures of each album. All three serve paged
// HTML; Babytree's current pages carry their lists as JSON inside it.
#include "Babytree.h"

#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kHupuNothingFound = QStringLiteral(
    "请先在登录菜单里登录虎扑帐号后重试(登录时勾上下次自动登录)\n\n如果登录菜单里不能登录，请在IE里登录");
const QString kHupuPasswordMessage = QStringLiteral("请先在IE里输入密码后，再下载");
const QString kHupuMaintenance = QStringLiteral("当前页面正在维护中");
const QString kHupuWrongPassword = QStringLiteral("你输入的密码错误");

// Where a PConline list address takes its page number.
const QString kPconlinePageMarker = QStringLiteral("_dk1stp_");
constexpr int kPconlineMarkedPages = 99;

// Babytree pages are read only up to these markers: the long tails hold
// nothing of use.
const QByteArray kBabytreeListEnd = QByteArrayLiteral("vertical-align:middle");
const QByteArray kBabytreeOldPhotoEnd = QByteArrayLiteral("vertical-align:middle;");
const QByteArray kBabytreePhotoEnd = QByteArrayLiteral("mytree-tooltips");
const QByteArray kPconlineAlbumEnd = QByteArrayLiteral("class=\"artOutWrap");

// The older Babytree pages link their next page as "&gt;", which reply
// decoding has already turned into ">"; both spellings are looked for.
const QString kBabytreeOldNext = QStringLiteral(">&gt;</a></li>");
const QString kBabytreeOldNextDecoded = QStringLiteral(">></a></li>");

// Hupu pages come in UTF-8 or in the system code page.
constexpr unsigned kHupuReply = RF_GUNZIP | RF_AUTO;

// ---- shared steps ----------------------------------------------------------

// Every request of the family: one attempt, 20-second time-outs, gzip
// welcome, read up to stopAt when given.
HttpRequest FamilyRequest(const QByteArray &stopAt = QByteArray())
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    request.m_strStopAt = stopAt;
    return request;
}

bool FetchPage(const HttpRequest &settings, const QString &url, QString &text,
               unsigned decodeFlags = kTextReply)
{
    HttpRequest request = settings;
    request.m_strUrl = url;
    return FetchText(request, text, decodeFlags);
}

// False when the list fetch is asked to stop.
bool AddListedAlbum(CGleanerEngine &dlg, const AlbumEntry &album)
{
    dlg.AddAlbum(album);
    return !ListStopped(dlg);
}

// False when the download is asked to stop.
bool AddListedPicture(CGleanerEngine &dlg, QString address, const QString &description,
                      int albumIndex)
{
    dlg.AddPicture(address, description, QString(), albumIndex);
    return !DownStopped(dlg);
}

// ---- Babytree ----------------------------------------------------------------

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

bool AddBabytreeAlbums(CGleanerEngine &dlg, QString page)
{
    CutThrough(page, QStringLiteral("album_list"));
    KeepBefore(page, QStringLiteral("</script>"));
    for (const QString &piece : PiecesAfter(page, QStringLiteral("\"id\":")))
        if (!AddListedAlbum(dlg, ReadBabytreeAlbum(piece)))
            return false;
    return true;
}

bool AddBabytreeOldAlbums(CGleanerEngine &dlg, QString page)
{
    for (const QString &piece : PiecesAfter(page, QStringLiteral("class=\"thumb\">")))
        if (!AddListedAlbum(dlg, ReadBabytreeOldAlbum(piece)))
            return false;
    return true;
}

// What tells the two Babytree list forms apart.
struct BabytreeListForm {
    QString (*m_pAddress)(const QString &code, int page);
    bool (*m_pHasNext)(const QString &text);
    bool (*m_pAddAlbums)(CGleanerEngine &dlg, QString page);
};

void ListBabytreeForm(CGleanerEngine &dlg, const QString &code, const BabytreeListForm &form)
{
    dlg.m_strParam1 = code;
    const HttpRequest request = FamilyRequest(kBabytreeListEnd);
    for (int page = 1; !ListStopped(dlg); ++page) {
        QString text;
        if (!FetchPage(request, form.m_pAddress(code, page), text))
            return;
        const bool more = form.m_pHasNext(text);
        if (page == 1)
            dlg.m_strSaveSubDir = CleanedName(Take(text, "<title>", "的相册"));
        if (!form.m_pAddAlbums(dlg, text) || !more)
            return;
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
bool AddBabytreePicture(CGleanerEngine &dlg, const HttpRequest &settings, QString piece,
                        int albumIndex)
{
    const QString photoPage = Unslashed(Take(piece, ":\"", "\""));
    QString picture = Unslashed(Take(piece, "img\":\"", "\""));
    const QString description = Take(piece, "title\":\"", "\"");
    QString text;
    if (FetchPage(settings, photoPage, text)) {
        const QString large = Unslashed(Value(text, "big\":{\"url\":\"", "\""));
        if (!large.isEmpty())
            picture = large;
    }
    return AddListedPicture(dlg, picture, description, albumIndex);
}

// One picture of an older album page (the text after one thumbnail
// marker); its photo page shows the large picture first.
bool AddBabytreeOldPicture(CGleanerEngine &dlg, const HttpRequest &settings, QString piece,
                           int albumIndex)
{
    QString photoPage = HttpsRoot(hosts::kBabytreeMain) + Take(piece, "href=\"", "\"");
    photoPage.replace(QLatin1String("#detail"), QLatin1String("&show=big"));
    QString picture = Take(piece, "src=\"", "\"");
    const QString description = Take(piece, "alt=\"", "\"");
    QString text;
    if (FetchPage(settings, photoPage, text)) {
        const QString large = Value(text, "src=\"", "\"");
        if (!large.isEmpty())
            picture = large;
    }
    return AddListedPicture(dlg, picture, description, albumIndex);
}

// ---- PConline ----------------------------------------------------------------

// The owner's name from the first list page's title; the user part of the
// address when the title has none. text moves past the title's marker.
QString PconlineOwner(QString &text, const QString &address)
{
    QString owner = Take(text, "】", "_太平洋");
    if (owner.isEmpty()) {
        owner = address;
        CutThroughEach(owner, {"cn/"});
        KeepBeforeEach(owner, {"/"});
    }
    return CleanedName(owner);
}

// One album of a list page (the text after one picture box); its address
// is the album's picture-list form.
AlbumEntry ReadPconlineAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, "href=\"", "\"");
    if (!album.m_strUrl.contains(QLatin1String("http")))
        album.m_strUrl.prepend(QLatin1String("http:"));
    album.m_strUrl.replace(QLatin1String("photo/"), QLatin1String("photo/list_"));
    album.m_strName = Take(piece, "title=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_nPicCount = -1;
    return album;
}

bool AddPconlineAlbums(CGleanerEngine &dlg, const QString &page)
{
    for (const QString &piece : PiecesAfter(page, QStringLiteral("class=\"picbox")))
        if (!AddListedAlbum(dlg, ReadPconlineAlbum(piece)))
            return false;
    return true;
}

// A page address of the list ("_p2_" and so on) marked as the list's
// address; the marker found is kept in m_strParam1.
void MarkPconlinePage(CGleanerEngine &dlg, QString &input)
{
    for (int page = 1; page <= kPconlineMarkedPages; ++page) {
        dlg.m_strParam1 = QStringLiteral("_p%1_").arg(page);
        if (input.contains(dlg.m_strParam1)) {
            input.replace(dlg.m_strParam1, kPconlinePageMarker);
            return;
        }
    }
}

// Any other PConline address names its user first after the domain.
QString PconlineUserAddress(CGleanerEngine &dlg, QString input)
{
    CutThroughEach(input, {".cn/"});
    KeepBeforeEach(input, {"/"});
    dlg.m_strParam1 = input;
    return QStringLiteral("%1/%2/myphoto_dk1stp_n15.html").arg(HttpsRoot(hosts::kPconlinePhoto), input);
}

// ---- Hupu ----------------------------------------------------------------------

// The user part of a Hupu address.
QString HupuUser(QString input)
{
    CutThrough(input, HostName(hosts::kHupuDomain) + QLatin1Char('/'));
    KeepBeforeEach(input, {"/", "&", "*", "?", "#"});
    return input;
}

// An album's path on the personal-space host without its page suffix, from
// an album address or link: "alice/photo/a12" for ".../alice/photo/a12-2.html".
// Links that carry the host or a leading "/" give the same path.
QString HupuAlbumPath(QString link)
{
    CutThrough(link, QStringLiteral(".com/"));
    while (link.startsWith(QLatin1Char('/')))
        link.remove(0, 1);
    KeepBeforeEach(link, {"-", ".htm"});
    return link;
}

// False when the page could not be read or the site shows its maintenance
// page instead.
bool FetchHupuPage(const HttpRequest &settings, const QString &url, QString &text)
{
    return FetchPage(settings, url, text, kHupuReply) && !FoundAfterStart(text, kHupuMaintenance);
}

void AddHupuSingleAlbum(CGleanerEngine &dlg, const QString &input)
{
    QString text;
    if (!FetchHupuPage(FamilyRequest(), input, text))
        return;
    CutThrough(text, QStringLiteral("class=\"albumlist"));
    AlbumEntry album;
    album.m_strCoverUrl = Value(text, "src=\"", "\"");
    album.m_strName = Value(text, "alt=\"", "\"");
    album.m_strUrl = HupuAlbumPath(input);
    album.m_nPicCount = IntAtStart(Value(text, ">共", "张"));
    dlg.AddAlbum(album);
    dlg.m_strSaveSubDir = HupuUser(input);
}

// One album of a user's list (the text after one "<li"). A locked album has
// no title attribute; its link text names it.
AlbumEntry ReadHupuAlbum(QString piece)
{
    CutThrough(piece, QStringLiteral("login_pwd('"));
    AlbumEntry album;
    album.m_strUrl = HupuAlbumPath(Take(piece, "href=\"", "\""));
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strName = Take(piece, "title=\"", "\"");
    if (album.m_strName.isEmpty()) {
        album.m_strName = Take(piece, ">", "</");
        album.m_nKind = AK_PASSWORD;
    }
    album.m_nPicCount = IntAtStart(Take(piece, "(共", "张"));
    return album;
}

bool AddHupuAlbums(CGleanerEngine &dlg, QString page)
{
    CutThrough(page, QStringLiteral("class=\"album_list"));
    KeepBefore(page, QStringLiteral("</ul>"));
    for (const QString &piece : PiecesAfter(page, QStringLiteral("<li")))
        if (!AddListedAlbum(dlg, ReadHupuAlbum(piece)))
            return false;
    return true;
}

bool AddHupuPictures(CGleanerEngine &dlg, QString page, int albumIndex)
{
    CutThrough(page, QStringLiteral("class=\"albumlist_list"));
    KeepBefore(page, QStringLiteral("</ul>"));
    for (QString piece : PiecesAfter(page, QStringLiteral("<li"))) {
        QString picture = Take(piece, "src=\"", "\"");
        picture.replace(QLatin1String("small."), QLatin1String("big."));
        picture.replace(QLatin1String("https://"), QLatin1String("http://"));
        if (!AddListedPicture(dlg, picture, Take(piece, "title=\"", "\""), albumIndex))
            return false;
    }
    return true;
}

} // namespace

// ---- Babytree ----------------------------------------------------------------

void FetchBabytreeAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    dlg.m_nSubType = 0;
    CutThroughEach(input, {"om/"});
    KeepBeforeEach(input, {"&", "/"});
    ListBabytreeAlbums(dlg, input);
    if (dlg.m_pAlbums->Count() == 0) {
        ListBabytreeAlbumsOld(dlg, input);
        dlg.m_nSubType = 1;
    }
}

void ListBabytreeAlbums(CGleanerEngine &dlg, const QString &code)
{
    ListBabytreeForm(dlg, code, {BabytreeListAddress, HasBabytreeNext, AddBabytreeAlbums});
}

void ListBabytreeAlbumsOld(CGleanerEngine &dlg, const QString &code)
{
    ListBabytreeForm(dlg, code, {BabytreeOldListAddress, HasBabytreeOldNext, AddBabytreeOldAlbums});
}

void ListBabytreePhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString albumUrl = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    const HttpRequest request = FamilyRequest(kBabytreePhotoEnd);
    // The pages have no next-page mark; a page past the end that repeats
    // the one before ends the album as an empty one does.
    QStringList previous;
    for (int page = 1; !DownStopped(dlg); ++page) {
        QString text;
        if (!FetchPage(request, BabytreeAjaxAddress(albumUrl, page), text))
            return;
        const QStringList pieces = PiecesAfter(text, QStringLiteral("\"href\""));
        if (pieces.isEmpty() || pieces == previous)
            return;
        previous = pieces;
        for (const QString &piece : pieces)
            if (!AddBabytreePicture(dlg, request, piece, albumIndex))
                return;
    }
}

void ListBabytreePhotosOld(CGleanerEngine &dlg, int albumIndex)
{
    const QString albumPath = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    const HttpRequest request = FamilyRequest(kBabytreeOldPhotoEnd);
    for (int page = 1; !DownStopped(dlg); ++page) {
        QString text;
        const QString url =
            HttpsRoot(hosts::kBabytreeMain) + albumPath + QStringLiteral("&pg=") + QString::number(page);
        if (!FetchPage(request, url, text))
            return;
        for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"thumb\">")))
            if (!AddBabytreeOldPicture(dlg, request, piece, albumIndex))
                return;
        if (!HasBabytreeOldNext(text))
            return;
    }
}

// ---- PConline ----------------------------------------------------------------

void FetchPconlineAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("_p")))
        MarkPconlinePage(dlg, input);
    else if (!input.contains(HostName(hosts::kPconlinePhoto)))
        input = PconlineUserAddress(dlg, input);
    else
        input.replace(QLatin1String(".html"), QLatin1String("_dk1stp_n15.html"));
    ListPconlineAlbums(dlg, input);
}

void ListPconlineAlbums(CGleanerEngine &dlg, const QString &address)
{
    const HttpRequest request = FamilyRequest();
    for (int page = 1; !ListStopped(dlg); ++page) {
        QString url = address;
        url.replace(kPconlinePageMarker, QStringLiteral("_p%1_").arg(page));
        QString text;
        if (!FetchPage(request, url, text))
            return;
        // Without the marker every page would be this one again.
        const bool more = text.contains(QStringLiteral(">下一页</a>")) && url != address;
        if (page == 1)
            dlg.m_strSaveSubDir = PconlineOwner(text, address);
        if (!AddPconlineAlbums(dlg, text) || !more)
            return;
    }
}

void ListPconlinePhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    QString text;
    if (!FetchPage(FamilyRequest(kPconlineAlbumEnd), album.m_strUrl, text))
        return;
    int position = 0;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"picture"))) {
        QString picture = Take(piece, "src=\"", "\"").remove(QLatin1String("_mthumb"));
        const QString description =
            QStringLiteral("%1 (%2)").arg(album.m_strName, QString::number(++position));
        if (!AddListedPicture(dlg, picture, description, albumIndex))
            return;
    }
}

// ---- Hupu ----------------------------------------------------------------------

void FetchHupuAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    ListHupuAlbums(dlg, input);
    TellNothingFound(dlg, kHupuNothingFound);
}

void ListHupuAlbums(CGleanerEngine &dlg, const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("/photo/a"))) {
        AddHupuSingleAlbum(dlg, input);
        return;
    }
    const QString user = HupuUser(input);
    dlg.m_strSaveSubDir = user;
    const HttpRequest request = FamilyRequest();
    for (int page = 1; !ListStopped(dlg); ++page) {
        QString text;
        const QString url =
            QStringLiteral("%1/%2/photo-%3").arg(HttpsRoot(hosts::kHupuSpace), user, QString::number(page));
        if (!FetchHupuPage(request, url, text))
            return;
        const bool more = text.contains(QStringLiteral("id=\"j_next"));
        if (!AddHupuAlbums(dlg, text) || !more)
            return;
    }
}

void ListHupuPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    const HttpRequest request = FamilyRequest();
    for (int page = 1; !DownStopped(dlg); ++page) {
        QString text;
        const QString url = QStringLiteral("%1/%2-%3.html")
                                .arg(HttpsRoot(hosts::kHupuSpace), album.m_strUrl, QString::number(page));
        if (!FetchPage(request, url, text, kHupuReply))
            return;
        if ((album.m_nKind & AK_PASSWORD) && FoundAfterStart(text, kHupuWrongPassword)) {
            dlg.Host().MessageBox(kHupuPasswordMessage);
            return;
        }
        const bool more = text.contains(QStringLiteral("class=\"next"));
        if (!AddHupuPictures(dlg, text, albumIndex) || !more)
            return;
    }
}
