// Duitang albums and Huaban boards (site 18: sub-type 0 Duitang, 1 Huaban)
// and the 51 community (site 8). Duitang and Huaban are read through their
// JSON interfaces, 51 through its pages and one JSON data view.
#include "Duitang.h"

#include "CookieStore.h"
#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

#include <QDateTime>
#include <QSet>

namespace {

// ---- Duitang ---------------------------------------------------------------

const QString kDuitangInputHelp = QStringLiteral(
    "没有找到堆糖用户，请输入堆糖用户主页或专辑的网址，例如：\r\n"
    "https://www.duitang.com/people/?user_id=12345678\r\n"
    "https://www.duitang.com/album/?id=12345678");
const QString kDuitangSubDirPrefix = QStringLiteral("堆糖_");

constexpr int kDuitangAlbumsPerPage = 10;
constexpr int kDuitangPicturesPerPage = 24;
constexpr int kDuitangAlbumPauseMs = 1500;
constexpr int kDuitangPicturePauseMs = 2500;
constexpr int kDuitangSingleAlbumPauseMs = 2000;
// The interface's cache-busting stamp ends in a counter started from the
// clock below this value.
constexpr qint64 kDuitangStampCounterRange = 800;

HttpRequest DuitangRequest(const QString &referer)
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + QStringLiteral("\r\nReferer: ") + referer;
    return request;
}

// The one album of an album address, from the page the list fetch read.
void AddDuitangSingleAlbum(CGleanerEngine &dlg)
{
    QString page = dlg.m_strParam1;
    AlbumEntry album;
    album.m_strUrl = dlg.m_strParam2;
    album.m_strName = Take(page, "album-title\">", "</");
    album.m_nPicCount = IntAtStart(Take(page, "count\">", "张"));
    album.m_nKind = 0;
    dlg.AddAlbum(album);
    SleepMs(kDuitangSingleAlbumPauseMs);
}

AlbumEntry ReadDuitangAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, ":", ",");
    album.m_strName = Take(piece, "name\":\"", "\"");
    album.m_nPicCount = IntAtStart(Take(piece, "count\":", ","));
    album.m_strCoverUrl = Take(piece, "covers\":[\"", "\"");
    album.m_nKind = 0;
    return album;
}

// Adds the albums of one list page; false when the paging ends here: the
// page held no album, brought none that an earlier page had not (the same
// page again would follow it forever), or the list fetch was asked to stop.
bool AddDuitangAlbums(CGleanerEngine &dlg, QString text, QSet<QString> &seenIds)
{
    // User objects carry an "id" too; renamed, they do not look like albums.
    text.replace(QLatin1String("\"user\":{\"id\":"), QLatin1String("\"user\":{\"user_id\":"));
    QList<AlbumEntry> albums;
    bool anyNew = false;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("{\"id\""))) {
        albums.append(ReadDuitangAlbum(piece));
        if (!seenIds.contains(albums.last().m_strUrl)) {
            anyNew = true;
            seenIds.insert(albums.last().m_strUrl);
        }
    }
    if (!anyNew)
        return false;
    for (const AlbumEntry &album : albums) {
        if (album.m_strName.isEmpty())
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return false;
    }
    return true;
}

// Joined as plain text: the escaped commas ("%2C") and an id from a page
// would read as placeholders of arg().
QString DuitangPicturesAddress(const QString &albumId, int start, qint64 seconds, qint64 counter)
{
    return HttpsRoot(hosts::kDuitang) + QStringLiteral("/napi/blog/list/by_album/?album_id=") + albumId
           + QStringLiteral("&limit=") + QString::number(kDuitangPicturesPerPage)
           + QStringLiteral("&include_fields=top_comments%2Cis_root%2Csource_link%2Cbuyable"
                            "%2Croot_id%2Cstatus%2Clike_count%2Csender%2Creply_count&start=")
           + QString::number(start) + QStringLiteral("&_=") + QString::number(seconds)
           + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

struct DuitangPicture {
    QString m_strAddress;
    QString m_strDescription;
};

// The pictures of one page, the part before "has_next" already cut off.
QList<DuitangPicture> ReadDuitangPictures(const QString &text)
{
    QList<DuitangPicture> pictures;
    for (QString piece : PiecesAfter(text, QStringLiteral("\"photo\""))) {
        DuitangPicture picture;
        // The list names thumbnails; without the size part it is the original.
        picture.m_strAddress = Take(piece, "path\":\"", "\"")
                                   .replace(QLatin1String(".thumb.224_0."), QLatin1String("."))
                                   .replace(QLatin1String(".thumb.700_0."), QLatin1String("."));
        if (picture.m_strAddress.size() < 8)
            continue;
        picture.m_strDescription = Take(piece, "msg\":\"", "\"");
        pictures.append(picture);
    }
    return pictures;
}

// ---- Huaban ----------------------------------------------------------------

const QString kHuabanInputHelp = QStringLiteral(
    "请输入花瓣画板的网址（网址里要有/boards/），例如：\r\n"
    "https://huaban.com/boards/12345678/\r\n\r\n"
    "打开要下载的画板，复制浏览器地址栏里的网址即可");
const QString kHuabanGatewayTimeout = QStringLiteral("504 Gateway Time-out");

constexpr int kHuabanPagePauseMs = 2000;
constexpr int kHuabanFailurePauseMs = 6000;
constexpr int kHuabanFailuresToGiveUp = 3;

// "api.": the label that puts a board address on the interface host.
QString HuabanApiLabel()
{
    QString label = HostName(hosts::kHuabanApi);
    label.chop(qsizetype(qstrlen(hosts::kHuabanDomain)));
    return label;
}

// The pin list of a board address ("https://huaban.com/<board>/") on the
// interface host, from the pin before cursor on (from the newest without one).
QString HuabanPinsAddress(const QString &boardUrl, const QString &cursor)
{
    QString address = boardUrl + QStringLiteral("pins?limit=20");
    if (!cursor.isEmpty())
        address += QStringLiteral("&max=") + cursor;
    address.replace(QLatin1String(".com/"), QLatin1String(".com/boards/"));
    address.replace(QLatin1String("://"), QStringLiteral("://") + HuabanApiLabel());
    return address;
}

bool HoldsAllPins(const CGleanerEngine &dlg, const AlbumEntry &album)
{
    return dlg.m_job.Count() >= album.m_nPicCount;
}

enum class PinPage { More, Done };

// Adds the pins of one reply; Done when the listing ends here.
PinPage AddHuabanPins(CGleanerEngine &dlg, QString text, const AlbumEntry &album, int albumIndex)
{
    // The first pin follows the list's bracket; given the separator's brace it
    // is read like every other.
    text.replace(QLatin1String("\"pins\":[{"), QLatin1String("\"pins\":[},{"));
    if (HoldsAllPins(dlg, album))
        return PinPage::Done;
    const QStringList pieces = PiecesAfter(text, QStringLiteral("},{\"pin_id\""));
    if (pieces.isEmpty())
        return PinPage::Done;
    const QString cursor = dlg.m_strParam2;
    for (QString piece : pieces) {
        const QString pinId = Take(piece, ":", ",");
        if (pinId.isEmpty() || pinId == dlg.m_strParam2)
            continue;
        dlg.m_strParam2 = pinId;
        const QString key = Value(piece, "key\":\"", "\"");
        const QString bucket = Value(piece, "bucket\":\"", "\"");
        QString address = QStringLiteral("https://") + bucket + QLatin1Char('.')
                          + HostName(hosts::kHuabanDomain) + QLatin1Char('/') + key;
        const QString description = Take(piece, "raw_text\":\"", "\"");
        dlg.AddPicture(address, description, QString(), albumIndex);
        if (DownStopped(dlg) || HoldsAllPins(dlg, album))
            return PinPage::Done;
    }
    // A cursor that did not move would ask for this very page again.
    return dlg.m_strParam2 == cursor ? PinPage::Done : PinPage::More;
}

// ---- 51 --------------------------------------------------------------------

// The site's busy page; a reply holding it is asked for again.
const QString k51BusyText = QStringLiteral("请稍候再试");

HttpRequest Request51()
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    request.m_strRetryIfContains = TextToGbk(k51BusyText);
    request.m_nAttempts = 3;
    request.m_nRetryDelay = 10;
    request.m_nWaitTimeout = 15000;
    return request;
}

QString Home51Root()
{
    return QStringLiteral("http://") + HostName(hosts::k51Home) + QLatin1Char('/');
}

AlbumEntry Read51Album(QString piece)
{
    AlbumEntry album;
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strName = Take(piece, ">", "</");
    if (!album.m_strName.isEmpty())
        album.m_nPicCount = IntAtStart(Take(piece, "(共", "张"));
    album.m_nKind = 0;
    return album;
}

} // namespace

// ---- list-fetch cases ------------------------------------------------------

void FetchDuitangAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (!FoundAfterStart(input, HostName(hosts::kDuitangDomain))) {
        dlg.m_nSubType = 1;
        if (!input.contains(QLatin1String("/boards/"))) {
            dlg.Host().MessageBox(kHuabanInputHelp);
            return;
        }
        ListHuabanBoard(dlg, input);
        autoDownload = true;
        return;
    }

    dlg.m_strParam1.clear();
    dlg.m_nSubType = 0;
    HttpRequest request(input);
    request.m_strHeaders = kGzipHeader;
    QString page;
    if (!FetchText(request, page))
        return;
    if (FoundAfterStart(input, QStringLiteral("/album/"))) {
        dlg.m_strParam1 = page;
        QString number = input;
        number.replace(QLatin1String("/album/?id="), QLatin1String("/album/"));
        CutThroughEach(number, {"album/"});
        KeepBeforeEach(number, {"?", "#", "/", "&"});
        dlg.m_strParam2 = number;
        autoDownload = true;
    }
    QString userId = Value(page, "/people/?id=", "\"");
    if (userId.isEmpty()) {
        dlg.Host().MessageBox(kDuitangInputHelp);
        return;
    }
    CutThroughEach(userId, {"user_id="});
    KeepBeforeEach(userId, {"?", "#"});
    dlg.m_strSaveSubDir = kDuitangSubDirPrefix + userId;
    ListDuitangAlbums(dlg, userId);
}

void Fetch51AlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    // The user is the first path segment of the address, whichever scheme
    // it came with.
    if (HasWebAddress(input)) {
        CutThroughEach(input, {"com/"});
        KeepBeforeEach(input, {"/"});
    }
    dlg.m_strSaveSubDir = input;
    List51Albums(dlg, input);
}

// ---- Duitang ---------------------------------------------------------------

void ListDuitangAlbums(CGleanerEngine &dlg, const QString &userId)
{
    if (!dlg.m_strParam1.isEmpty()) {
        AddDuitangSingleAlbum(dlg);
        return;
    }
    HttpRequest request =
        DuitangRequest(HttpsRoot(hosts::kDuitang) + QStringLiteral("/people/?user_id=") + userId);
    QSet<QString> seenIds;
    for (int start = 0;; start += kDuitangAlbumsPerPage) {
        SleepMs(kDuitangAlbumPauseMs);
        if (ListStopped(dlg))
            return;
        request.m_strUrl = HttpsRoot(hosts::kDuitang) + QStringLiteral("/napi/album/list/by_user/?user_id=")
                           + userId + QStringLiteral("&start=") + QString::number(start)
                           + QStringLiteral("&limit=") + QString::number(kDuitangAlbumsPerPage);
        QString text;
        if (!FetchText(request, text) || !AddDuitangAlbums(dlg, text, seenIds))
            return;
    }
}

void ListDuitangPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request =
        DuitangRequest(HttpsRoot(hosts::kDuitang) + QStringLiteral("/album/?id=") + album.m_strUrl);
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    qint64 counter = RunTimeClockMs() % kDuitangStampCounterRange;
    QSet<QString> seenAddresses;
    for (int start = 0; !DownStopped(dlg); start += kDuitangPicturesPerPage, ++counter) {
        request.m_strUrl = DuitangPicturesAddress(album.m_strUrl, start, seconds, counter);
        QString text;
        if (!FetchText(request, text))
            return;
        const bool more = text.contains(QLatin1String("more\":1"));
        KeepBefore(text, QStringLiteral("has_next\":"));
        const QList<DuitangPicture> pictures = ReadDuitangPictures(text);
        bool anyNew = false;
        for (DuitangPicture picture : pictures) {
            if (!seenAddresses.contains(picture.m_strAddress)) {
                anyNew = true;
                seenAddresses.insert(picture.m_strAddress);
            }
            dlg.AddPicture(picture.m_strAddress, picture.m_strDescription, QString(), albumIndex);
            if (DownStopped(dlg))
                return;
        }
        SleepMs(kDuitangPicturePauseMs);
        // A page that brought nothing new would be followed by the same
        // again, however long the reply keeps saying there is more.
        if (!more || !anyNew)
            return;
    }
}

// ---- Huaban ----------------------------------------------------------------

void ListHuabanBoard(CGleanerEngine &dlg, const QString &input)
{
    dlg.m_strParam3 = input;
    KeepBefore(dlg.m_strParam3, QStringLiteral("boards/"));
    dlg.m_strParam1.clear();
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    request.m_nMinReplyLength = 100;
    request.m_nAttempts = 4;
    request.m_nRetryDelay = 4;
    request.m_nWaitTimeout = 20000;
    unsigned flags = 0;
    const QString cookies = dlg.GetEdgeCookies(input);
    if (!cookies.isEmpty()) {
        request.m_strHeaders += QStringLiteral("\r\nCookie:") + cookies;
        flags = HF_NO_COOKIES;
    }
    if (!input.contains(QLatin1String("/boards/")))
        return;
    request.m_strUrl = input;
    KeepBefore(request.m_strUrl, QStringLiteral("?"));
    QString reply;
    if (!FetchText(request, reply, kTextReply, flags))
        return;
    dlg.m_strParam1 = reply;
    QString text = reply;
    CutThrough(text, QStringLiteral("app.page[\""));
    const QString boardId = Take(text, "board_id\":", ",");
    // Without its number the board has no pin list to ask for.
    if (boardId.isEmpty())
        return;
    AlbumEntry board;
    board.m_strUrl = dlg.m_strParam3 + boardId + QLatin1Char('/');
    board.m_strName = Value(text, "title\":\"", "\"");
    board.m_nPicCount = IntAtStart(Value(text, "pin_count\":", ","));
    board.m_nKind = 0;
    QString owner = Value(text, "username\":\"", "\"");
    CleanFileName(owner, 0, false);
    dlg.m_strSaveSubDir = owner;
    dlg.AddAlbum(board);
    dlg.m_strParam1 = reply;
}

void ListHuabanPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + QStringLiteral("\r\nReferer: ") + album.m_strUrl;
    dlg.m_strParam2.clear();
    int failures = 0;
    int pages = 0;
    while (failures < kHuabanFailuresToGiveUp && !DownStopped(dlg)) {
        request.m_strUrl = HuabanPinsAddress(album.m_strUrl, pages == 0 ? QString() : dlg.m_strParam2);
        QString text;
        if (!FetchText(request, text) || FoundAfterStart(text, kHuabanGatewayTimeout)) {
            // Emptying the board's cookie is the site's cure for a stuck
            // session; the store takes no empty cookie, which is harmless.
            SetUrlCookie(album.m_strUrl, QString());
            ++failures;
            SleepMs(kHuabanFailurePauseMs);
            continue;
        }
        failures = 0;
        ++pages;
        if (AddHuabanPins(dlg, text, album, albumIndex) == PinPage::Done)
            return;
        SleepMs(kHuabanPagePauseMs);
    }
}

// ---- 51 --------------------------------------------------------------------

void List51Albums(CGleanerEngine &dlg, const QString &userId)
{
    dlg.m_strParam1 = userId;
    HttpRequest request = Request51();
    request.m_strUrl = Home51Root() + userId + QStringLiteral("/photo");
    QString text;
    if (!FetchText(request, text))
        return;
    CutThrough(text, QStringLiteral("class=\"p_main"));
    for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"pic"))) {
        const AlbumEntry album = Read51Album(piece);
        if (album.m_strName.isEmpty())
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return;
    }
}

void List51Photos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request = Request51();
    const QString albumPage = Home51Root() + album.m_strUrl;
    request.m_strUrl = albumPage;
    QString text;
    if (!FetchText(request, text))
        return;
    // Album links that start with "/" give the page address a double slash,
    // which the site does not accept in a Referer.
    QString headerLine = QStringLiteral("Referer: ") + albumPage;
    headerLine.replace(QLatin1String("com//"), QLatin1String("com/"));
    if (CutThrough(text, QStringLiteral("class=\"photo_item_list")) < 0)
        return;
    const QString firstPhotoId = Value(text, "/item/", ".htm");

    request.m_strUrl = Home51Root() + dlg.m_strParam1
                       + QStringLiteral("/photo/getdataview/?id=") + firstPhotoId;
    QString reply;
    if (!FetchText(request, reply))
        return;
    QString rows = reply;
    if (CutThrough(rows, QStringLiteral("rows\":")) < 0)
        return;
    const QStringList pieces = PiecesAfter(rows, QStringLiteral("\"photo_id\""));
    if (pieces.isEmpty()) {
        if (FoundAfterStart(rows, k51BusyText))
            dlg.Host().MessageBox(reply);
        return;
    }
    for (QString piece : pieces) {
        const QString description = UnescapeUnicode(Value(piece, "photo_name\":\"", "\""));
        QString address = Unslashed(Value(piece, "big_photo\":\"", "\""));
        if (address.isEmpty())
            continue;
        if (!address.contains(QLatin1String("http")))
            address.prepend(QStringLiteral("http:"));
        dlg.AddPicture(address, description, headerLine, albumIndex);
        if (DownStopped(dlg))
            return;
    }
}
