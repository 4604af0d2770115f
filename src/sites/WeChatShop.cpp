// The list phase keeps the shop's address in m_strParam2 and the paging
// time stamp in m_strParam1.
#include "WeChatShop.h"

#include "EngineCalls.h"
#include "GleanerEngine.h"
#include "Instagram.h"
#include "ListDispatch.h"
#include "MenuCommands.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

// Appends the embedded browser's cookies for url to headers; the fetch flags
// that go with them (the engine's own store must not add a second line).
unsigned AddBrowserCookies(CGleanerEngine &dlg, const QString &url, QString &headers)
{
    const QString cookies = dlg.GetEdgeCookies(url);
    if (cookies.isEmpty())
        return 0;
    if (!headers.isEmpty())
        headers += kCrLf;
    headers += QStringLiteral("Cookie:") + cookies;
    return HF_NO_COOKIES;
}

// The reply that asks a person to pass the site's check first.
const QString kWeChatShopCheckPage = QStringLiteral("系统优化");
constexpr int kWeChatShopCheckWindowSeconds = 4;
constexpr int kWeChatShopPauseStepMs = 1000;
const QString kWeChatShopDescriptionFile = QStringLiteral("图片描述.txt");

QString WeChatShopHeaders(const QString &referer)
{
    return QStringLiteral(
               "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\nwego-channel: net\r\n"
               "wego-staging: 0\r\nX-Requested-With: XMLHttpRequest\r\n"
               "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,"
               "*/*;q=0.8\r\nAccept-Encoding: gzip, deflate\r\nReferer: ")
           + referer;
}

// The posts of a shop, newest first; after the first page, those older than
// the time stamp of the last post read.
QString WeChatShopPostsAddress(const QString &host, const QString &shopId, int pages, const QString &stamp)
{
    QString address = QStringLiteral("https://") + host + QStringLiteral("/album/personal/all?&albumId=")
                      + shopId + QStringLiteral("&searchValue=&searchImg=&startDate=&endDate=&sourceId=");
    if (pages > 0)
        address += QStringLiteral("&slipType=1&timestamp=") + stamp;
    return address + QStringLiteral("&requestDataType=");
}

enum class PostPage { More, Done };

// Adds the posts with pictures of one reply; the paging cursor follows the
// last post added.
PostPage AddWeChatShopPosts(CGleanerEngine &dlg, const QString &text)
{
    const QStringList posts = PiecesAfter(text, QStringLiteral("\"digital_watermark\":"));
    if (posts.isEmpty())
        return PostPage::Done;
    for (QString post : posts) {
        AlbumEntry album;
        album.m_nKind = 0;
        album.m_strUrl = Value(post, "\"imgsSrc\":[", "]");
        if (album.m_strUrl.isEmpty()) {
            if (ListStopped(dlg))
                return PostPage::Done;
            continue;
        }
        album.m_strCoverUrl = Value(post, "imgs\":[\"", "\"");
        album.m_nPicCount = -1;
        const QString title = Value(post, "\"title\":\"", "\"").replace(QLatin1String("\\n"), kCrLf);
        album.m_strCreateTime = title;
        album.m_strExtra = Value(post, "videoUrl\":\"", "\"");
        dlg.m_strParam1 = Value(post, "time_stamp\":", ",").trimmed();
        album.m_strName = title;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return PostPage::Done;
    }
    return PostPage::More;
}

QString JobNumberedName(const CGleanerEngine &dlg, const char *extension)
{
    return QString::number(dlg.m_job.Count() + 1) + QLatin1String(extension);
}

void ListWeChatShopPosts(CGleanerEngine &dlg, const QString &shopId)
{
    QString referer = dlg.m_strParam2;
    KeepBefore(referer, QStringLiteral("#"));
    dlg.m_strSaveSubDir = shopId;
    QString source = dlg.m_strParam2;
    const QString host = Value(source, "://", "/");

    HttpRequest request;
    request.m_strHeaders = WeChatShopHeaders(referer);
    unsigned flags = AddBrowserCookies(dlg, dlg.m_strParam2, request.m_strHeaders);

    int pages = 0;
    bool asked = false;
    QString lastAddress;
    for (;;) {
        request.m_strUrl = WeChatShopPostsAddress(host, shopId, pages, dlg.m_strParam1);
        // A page whose posts had no pictures leaves the stamp where it was:
        // the same request again would bring the same page forever.
        if (request.m_strUrl == lastAddress)
            return;
        lastAddress = request.m_strUrl;
        SleepMs((pages % 3) * kWeChatShopPauseStepMs);
        QString text;
        if (!FetchText(request, text, kTextReply, flags))
            return;
        if (pages == 0 && text.indexOf(kWeChatShopCheckPage) > 0) {
            if (asked)
                return;
            asked = true;
            dlg.Host().OpenPageWindow(dlg.m_strParam2, kWeChatShopCheckWindowSeconds);
            // What the check left in the browser goes with the next request.
            request.m_strHeaders = WeChatShopHeaders(referer);
            flags = AddBrowserCookies(dlg, dlg.m_strParam2, request.m_strHeaders);
            lastAddress.clear();
            continue;
        }
        ++pages;
        if (AddWeChatShopPosts(dlg, text) == PostPage::Done)
            return;
    }
}

void FetchWeChatShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (input.contains(HostName(hosts::kInstagramDomain))) {
        FetchInstagramAlbumList(dlg, input, autoDownload);
        return;
    }
    dlg.m_strParam2 = input;
    // The shop page sets the cookies its album interface wants.
    if (!RequireBrowser(dlg))
        return;
    dlg.Host().CaptureBrowserPage(input, QStringLiteral("s"), QString(), 0);
    if (!FoundAfterStart(input, QStringLiteral("shop_detail/")))
        return;
    CutThroughEach(input, {"shop_detail/"});
    KeepBeforeEach(input, {"/"});
    input = input.trimmed();
    ListWeChatShopPosts(dlg, input);
    dlg.m_nSubType = 1;
}

void ListWeChatShopPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    if (!album.m_strExtra.isEmpty()) {
        QString address = QString(album.m_strExtra).remove(QLatin1Char('"')).trimmed();
        dlg.AddPicture(address, JobNumberedName(dlg, ".mp4"), QString(), albumIndex);
    } else {
        QStringList pieces;
        SplitText(album.m_strUrl + QLatin1Char(','), QStringLiteral(","), pieces);
        for (const QString &piece : pieces) {
            QString address = QString(piece).remove(QLatin1Char('"')).remove(QLatin1Char('\\')).trimmed();
            if (address.isEmpty())
                continue;
            dlg.AddPicture(address, JobNumberedName(dlg, ".jpg"), QString(), albumIndex);
            if (DownStopped(dlg))
                break;
        }
    }
    if (!album.m_strCreateTime.isEmpty())
        WriteUtf16TextFile(dlg.m_job.m_strFolder + kWeChatShopDescriptionFile,
                           Utf16Bytes(album.m_strCreateTime));
}

} // namespace

const SiteFamily kWeChatShop{
    .m_site = Site::WeChatShop,
    .m_pName = "微商相册",
    .m_domains = {"szwego.com"},
    .m_fnListCase = EngineCase<FetchWeChatShopAlbumList>,
    // Instagram addresses listed here keep their own photo listing
    // (sub-type 0); WeChat-business albums are sub-type 1.
    .m_photoRows = {{0, {EngineList<ListInstagramPhotos>}}, {SUB_ANY, {EngineList<ListWeChatShopPhotos>}}},
    .m_logins = {{CMD_LOGIN_WECHAT_SHOP, 3, "微商相册", LoginWindow::Browser, "", true}},
    .m_strUnknownContentExt = QStringLiteral(".mp4"),
    .m_pSourceFile = __FILE__,
};
