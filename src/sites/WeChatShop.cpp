// The shop page, loaded in the hidden browser, sets the cookies the album
// interface wants; the interface then gives the posts page after page, each
// page after the time stamp of the last post with pictures.
#include "WeChatShop.h"

#include "InputText.h"
#include "Instagram.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"

namespace {

// The reply that asks a person to pass the site's check first.
const QString kWeChatShopCheckPage = QStringLiteral("系统优化");
constexpr int kWeChatShopCheckWindowSeconds = 4;
constexpr int kWeChatShopPauseStepMs = 1000;
const QString kWeChatShopDescriptionFile = QStringLiteral("图片描述.txt");

// The album interface's request, with the embedded browser's cookies for
// the shop.
PageRequest PostsRequest(SiteContext &site, const QString &shop)
{
    return PageRequest()
        .Header(QStringLiteral("Content-Type: application/x-www-form-urlencoded; charset=UTF-8"))
        .Header(QStringLiteral("wego-channel: net"))
        .Header(QStringLiteral("wego-staging: 0"))
        .Header(QStringLiteral("X-Requested-With: XMLHttpRequest"))
        .Header(QStringLiteral("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,"
                               "image/apng,*/*;q=0.8"))
        .Gzip()
        .Referer(Before(shop, "#"))
        .BrowserCookies(site, shop);
}

// The posts of a shop, newest first; after the first page, those older than
// the time stamp of the last post read.
QString PostsAddress(const QString &host, const QString &shopId, int page, const QString &stamp)
{
    QString address = QStringLiteral("https://") + host + QStringLiteral("/album/personal/all?&albumId=")
                      + shopId + QStringLiteral("&searchValue=&searchImg=&startDate=&endDate=&sourceId=");
    if (page > 0)
        address += QStringLiteral("&slipType=1&timestamp=") + stamp;
    return address + QStringLiteral("&requestDataType=");
}

// Adds the posts with pictures of one reply, and the paging stamp follows
// the last post added; false when the reply had no posts or the list fetch
// should end.
bool AddPosts(SiteContext &site, const QString &text)
{
    const QStringList posts = PiecesAfter(text, QStringLiteral("\"digital_watermark\":"));
    if (posts.isEmpty())
        return false;
    for (QString post : posts) {
        AlbumEntry album;
        album.m_nKind = 0;
        album.m_strUrl = Value(post, "\"imgsSrc\":[", "]");
        if (album.m_strUrl.isEmpty()) {
            if (site.ListStopped())
                return false;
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
            return false;
    }
    return true;
}

// Fetches the pages of posts: the pause grows with each page read, and the
// first page may be the check page, which opens the page window once and is
// then asked for again with what the check left in the browser.
struct PostsFetch {
    SiteContext &site;
    QString shop;
    PageRequest request;
    int pagesRead = 0;
    bool checked = false;

    bool Fetch(const QString &address, QString &text)
    {
        for (;;) {
            SleepMs((pagesRead % 3) * kWeChatShopPauseStepMs);
            if (!PageRequest(request).Url(address).Fetch(text))
                return false;
            if (pagesRead > 0 || text.indexOf(kWeChatShopCheckPage) <= 0)
                return true;
            if (checked)
                return false;
            checked = true;
            site.OpenPageWindow(shop, kWeChatShopCheckWindowSeconds);
            request = PostsRequest(site, shop);
        }
    }
};

void ListWeChatShopPosts(SiteContext &site, const QString &shopId)
{
    WeChatShopState &state = site.Family<WeChatShopState>();
    site.SetOwnerFolder(shopId);
    QString shop = state.m_strShop;
    const QString host = Value(shop, "://", "/");
    PostsFetch posts{site, state.m_strShop, PostsRequest(site, state.m_strShop)};

    Paging paging;
    paging.m_nFirstPage = 0;
    // A first page of posts without pictures still leads to the next one.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return PostsAddress(host, shopId, page, state.m_strStamp);
    };
    paging.m_fetch = [&posts](const QString &address, QString &text) { return posts.Fetch(address, text); };
    paging.m_read = [&](int page, QString &text) {
        const QString stamp = state.m_strStamp;
        posts.pagesRead = page + 1;
        if (!AddPosts(site, text))
            return PageVerdict{false};
        // A later page whose posts had no pictures leaves the stamp where it
        // was: the next page would be this one again.
        return PageVerdict{page == 0 || state.m_strStamp != stamp};
    };
    ReadPages(site, paging);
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

QString JobNumberedName(const SiteContext &site, const char *extension)
{
    return QString::number(site.PictureCount() + 1) + QLatin1String(extension);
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
    // Instagram addresses listed here keep their own photo listing; WeChat-
    // business albums have theirs.
    .m_photoRows = {{INSTAGRAM_USER, {ListInstagramPhotos}}, {SUB_ANY, {ListWeChatShopPhotos}}},
    .m_logins = {{CMD_LOGIN_WECHAT_SHOP, 3, QT_TRANSLATE_NOOP("LoginMenu", "微商相册"), LoginWindow::Browser,
                  "", true}},
    .m_strUnknownContentExt = QStringLiteral(".mp4"),
    .m_pSourceFile = __FILE__,
};
