#include "WeChatShop.h"

#include "Instagram.h"
#include "ListDispatch.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

// Appends the embedded browser's cookies for url to headers; the fetch flags
// that go with them (the engine's own store must not add a second line).
unsigned AddBrowserCookies(SiteContext &site, const QString &url, QString &headers)
{
    const QString cookies = site.BrowserCookies(url);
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
PostPage AddWeChatShopPosts(SiteContext &site, const QString &text)
{
    const QStringList posts = PiecesAfter(text, QStringLiteral("\"digital_watermark\":"));
    if (posts.isEmpty())
        return PostPage::Done;
    for (QString post : posts) {
        AlbumEntry album;
        album.m_nKind = 0;
        album.m_strUrl = Value(post, "\"imgsSrc\":[", "]");
        if (album.m_strUrl.isEmpty()) {
            if (site.ListStopped())
                return PostPage::Done;
            continue;
        }
        album.m_strCoverUrl = Value(post, "imgs\":[\"", "\"");
        album.m_nPicCount = -1;
        const QString title = Value(post, "\"title\":\"", "\"").replace(QLatin1String("\\n"), kCrLf);
        album.m_strCreateTime = title;
        album.m_strExtra = Value(post, "videoUrl\":\"", "\"");
        site.Family<WeChatShopState>().m_strStamp = Value(post, "time_stamp\":", ",").trimmed();
        album.m_strName = title;
        if (!site.AddAlbum(album))
            return PostPage::Done;
    }
    return PostPage::More;
}

QString JobNumberedName(const SiteContext &site, const char *extension)
{
    return QString::number(site.PictureCount() + 1) + QLatin1String(extension);
}

void ListWeChatShopPosts(SiteContext &site, const QString &shopId)
{
    WeChatShopState &state = site.Family<WeChatShopState>();
    QString referer = state.m_strShop;
    KeepBefore(referer, QStringLiteral("#"));
    site.SetOwnerFolder(shopId);
    QString source = state.m_strShop;
    const QString host = Value(source, "://", "/");

    HttpRequest request;
    request.m_strHeaders = WeChatShopHeaders(referer);
    unsigned flags = AddBrowserCookies(site, state.m_strShop, request.m_strHeaders);

    int pages = 0;
    bool asked = false;
    QString lastAddress;
    for (;;) {
        request.m_strUrl = WeChatShopPostsAddress(host, shopId, pages, state.m_strStamp);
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
            site.OpenPageWindow(state.m_strShop, kWeChatShopCheckWindowSeconds);
            // What the check left in the browser goes with the next request.
            request.m_strHeaders = WeChatShopHeaders(referer);
            flags = AddBrowserCookies(site, state.m_strShop, request.m_strHeaders);
            lastAddress.clear();
            continue;
        }
        ++pages;
        if (AddWeChatShopPosts(site, text) == PostPage::Done)
            return;
    }
}

void FetchWeChatShopAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (input.contains(HostName(hosts::kInstagramDomain))) {
        FetchInstagramAlbumList(site, input, autoDownload);
        return;
    }
    site.Family<WeChatShopState>().m_strShop = input;
    // The shop page sets the cookies its album interface wants.
    if (!RequireBrowser(site))
        return;
    site.CaptureBrowserPage(input, QStringLiteral("s"), QString(), 0);
    if (!FoundAfterStart(input, QStringLiteral("shop_detail/")))
        return;
    CutThroughEach(input, {"shop_detail/"});
    KeepBeforeEach(input, {"/"});
    input = input.trimmed();
    ListWeChatShopPosts(site, input);
    site.SetSubType(WECHAT_SHOP_POSTS);
}

void ListWeChatShopPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    if (!album.m_strExtra.isEmpty()) {
        QString address = QString(album.m_strExtra).remove(QLatin1Char('"')).trimmed();
        site.AddPicture(address, JobNumberedName(site, ".mp4"), QString(), albumIndex);
    } else {
        QStringList pieces;
        SplitText(album.m_strUrl + QLatin1Char(','), QStringLiteral(","), pieces);
        for (const QString &piece : pieces) {
            QString address = QString(piece).remove(QLatin1Char('"')).remove(QLatin1Char('\\')).trimmed();
            if (address.isEmpty())
                continue;
            if (!site.AddPicture(address, JobNumberedName(site, ".jpg"), QString(), albumIndex))
                break;
        }
    }
    if (!album.m_strCreateTime.isEmpty())
        WriteUtf16TextFile(site.AlbumFolder() + kWeChatShopDescriptionFile,
                           Utf16Bytes(album.m_strCreateTime));
}

} // namespace

const SiteFamily kWeChatShop{
    .m_site = Site::WeChatShop,
    .m_pName = "微商相册",
    .m_domains = {"szwego.com"},
    .m_fnListCase = FetchWeChatShopAlbumList,
    // Instagram addresses listed here keep their own photo listing
    // (sub-type 0); WeChat-business albums are sub-type 1.
    .m_photoRows = {{INSTAGRAM_USER, {ListInstagramPhotos}}, {SUB_ANY, {ListWeChatShopPhotos}}},
    .m_logins = {{CMD_LOGIN_WECHAT_SHOP, 3, "微商相册", LoginWindow::Browser, "", true}},
    .m_strUnknownContentExt = QStringLiteral(".mp4"),
    .m_pSourceFile = __FILE__,
};
