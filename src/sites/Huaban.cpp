// Huaban boards (site 18 with Duitang): the board of a board address, read
// from its page, and its pins page after page from the JSON interface.
#include "Huaban.h"

#include "CookieStore.h"
#include "ListDispatch.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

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

bool HoldsAllPins(const SiteContext &site, const AlbumEntry &album)
{
    return site.PictureCount() >= album.m_nPicCount;
}

enum class PinPage { More, Done };

// Adds the pins of one reply; Done when the listing ends here.
PinPage AddHuabanPins(SiteContext &site, QString text, const AlbumEntry &album, int albumIndex)
{
    // The first pin follows the list's bracket; given the separator's brace it
    // is read like every other.
    text.replace(QLatin1String("\"pins\":[{"), QLatin1String("\"pins\":[},{"));
    if (HoldsAllPins(site, album))
        return PinPage::Done;
    const QStringList pieces = PiecesAfter(text, QStringLiteral("},{\"pin_id\""));
    if (pieces.isEmpty())
        return PinPage::Done;
    QString &lastPin = site.Family<HuabanState>().m_strCursor;
    const QString cursor = lastPin;
    for (QString piece : pieces) {
        const QString pinId = Take(piece, ":", ",");
        if (pinId.isEmpty() || pinId == lastPin)
            continue;
        lastPin = pinId;
        const QString key = Value(piece, "key\":\"", "\"");
        const QString bucket = Value(piece, "bucket\":\"", "\"");
        QString address = QStringLiteral("https://") + bucket + QLatin1Char('.')
                          + HostName(hosts::kHuabanDomain) + QLatin1Char('/') + key;
        const QString description = Take(piece, "raw_text\":\"", "\"");
        if (!site.AddPicture(address, description, QString(), albumIndex) || HoldsAllPins(site, album))
            return PinPage::Done;
    }
    // A cursor that did not move would ask for this very page again.
    return lastPin == cursor ? PinPage::Done : PinPage::More;
}

} // namespace

void FetchHuabanBoard(SiteContext &site, QString &input, bool &autoDownload)
{
    if (!input.contains(QLatin1String("/boards/"))) {
        site.Tell(kHuabanInputHelp);
        return;
    }
    ListHuabanBoard(site, input);
    autoDownload = true;
}

void ListHuabanBoard(SiteContext &site, const QString &input)
{
    HuabanState &state = site.Family<HuabanState>();
    state.m_strSiteRoot = input;
    KeepBefore(state.m_strSiteRoot, QStringLiteral("boards/"));
    state.m_strBoardPage.clear();
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    request.m_nMinReplyLength = 100;
    request.m_nAttempts = 4;
    request.m_nRetryDelay = 4;
    request.m_nWaitTimeout = 20000;
    unsigned flags = 0;
    const QString cookies = site.BrowserCookies(input);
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
    state.m_strBoardPage = reply;
    QString text = reply;
    CutThrough(text, QStringLiteral("app.page[\""));
    const QString boardId = Take(text, "board_id\":", ",");
    // Without its number the board has no pin list to ask for.
    if (boardId.isEmpty())
        return;
    AlbumEntry board;
    board.m_strUrl = state.m_strSiteRoot + boardId + QLatin1Char('/');
    board.m_strName = Value(text, "title\":\"", "\"");
    board.m_nPicCount = IntAtStart(Value(text, "pin_count\":", ","));
    board.m_nKind = 0;
    QString owner = Value(text, "username\":\"", "\"");
    CleanFileName(owner, 0, false);
    site.SetOwnerFolder(owner);
    site.AddAlbum(board);
    state.m_strBoardPage = reply;
}

void ListHuabanPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + QStringLiteral("\r\nReferer: ") + album.m_strUrl;
    QString &lastPin = site.Family<HuabanState>().m_strCursor;
    lastPin.clear();
    int failures = 0;
    int pages = 0;
    while (failures < kHuabanFailuresToGiveUp && !site.DownStopped()) {
        request.m_strUrl = HuabanPinsAddress(album.m_strUrl, pages == 0 ? QString() : lastPin);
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
        if (AddHuabanPins(site, text, album, albumIndex) == PinPage::Done)
            return;
        SleepMs(kHuabanPagePauseMs);
    }
}
