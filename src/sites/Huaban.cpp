// Huaban boards (site 18 with Duitang): the board of a board address, read
// from its page, and its pins page after page from the JSON interface.
#include "Huaban.h"

#include "CookieStore.h"
#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kHuabanInputHelp =
    QT_TRANSLATE_NOOP("Huaban",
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

// A page of pins, asked for up to three times in a row. A failed reply or
// the gateway's time-out page empties the board's cookie, the site's cure
// for a stuck session (the store takes no empty cookie, which is harmless),
// and waits before the next try.
bool FetchPins(SiteContext &site, const PageRequest &request, const QString &boardUrl, QString &text)
{
    for (int failures = 0; failures < kHuabanFailuresToGiveUp && !site.DownStopped(); ++failures) {
        if (request.Fetch(text) && !FoundAfterStart(text, kHuabanGatewayTimeout))
            return true;
        SetUrlCookie(boardUrl, QString());
        SleepMs(kHuabanFailurePauseMs);
    }
    return false;
}

} // namespace

void FetchHuabanBoard(SiteContext &site, QString &input, bool &autoDownload)
{
    if (!input.contains(QLatin1String("/boards/"))) {
        site.Tell(Translate("Huaban", kHuabanInputHelp));
        return;
    }
    ListHuabanBoard(site, input);
    autoDownload = true;
}

void ListHuabanBoard(SiteContext &site, const QString &input)
{
    HuabanState &state = site.Family<HuabanState>();
    state.m_strSiteRoot = Before(input, "boards/");
    state.m_strBoardPage.clear();
    PageRequest request = PageRequest(Before(input, "?")).Gzip().Attempts(4, 4).BrowserCookies(site, input);
    request.Http().m_nMinReplyLength = 100;
    QString reply;
    if (!request.Fetch(reply))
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
    site.SetOwnerFolder(CleanedName(Value(text, "username\":\"", "\"")));
    site.AddAlbum(board);
    state.m_strBoardPage = reply;
}

void ListHuabanPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    site.Family<HuabanState>().m_strCursor.clear();
    Paging paging;
    paging.m_request.Gzip().Referer(album.m_strUrl);
    paging.m_adds = Paging::PICTURES;
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int, const QString &cursor) { return HuabanPinsAddress(album.m_strUrl, cursor); };
    paging.m_fetch = [&](const QString &address, QString &text) {
        return FetchPins(site, PageRequest(paging.m_request).Url(address), album.m_strUrl, text);
    };
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        if (AddHuabanPins(site, text, album, albumIndex) == PinPage::Done)
            return {false};
        SleepMs(kHuabanPagePauseMs);
        return {true, site.Family<HuabanState>().m_strCursor};
    };
    ReadPages(site, paging);
}
