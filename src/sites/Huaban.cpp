// Huaban boards (site 18, sub-type 1): the board of a board address, read
// from its page, and its pins page after page from the JSON interface.
#include "Huaban.h"

#include "CookieStore.h"
#include "GleanerEngine.h"
#include "ListDispatch.h"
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

} // namespace

void FetchHuabanBoard(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    dlg.m_nSubType = 1;
    if (!input.contains(QLatin1String("/boards/"))) {
        dlg.Host().MessageBox(kHuabanInputHelp);
        return;
    }
    ListHuabanBoard(dlg, input);
    autoDownload = true;
}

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
