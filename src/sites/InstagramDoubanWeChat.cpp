// Instagram users (site 5), Douban albums and film photos (site 10, sub-types
// 1 and 2) and WeChat-business albums (site 17). Each is read with a handful
// of requests: Instagram through its GraphQL query interface, Douban through
// the album pages, WeChat-business shops through their JSON album interface.
#include "InstagramDoubanWeChat.h"

#include "GleanerEngine.h"
#include "ListDispatch.h"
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

// ---- Instagram -------------------------------------------------------------

constexpr int kInstagramPagePauseMs = 3000;
// The saved query that lists a user's posts, twelve at a time.
const QString kInstagramPostsQuery = QStringLiteral("17991233890457762");

QString InstagramPostsAddress(const QString &profileId, const QString &cursor)
{
    // The variables go out as the site's own pages write them, braces and
    // quotes unescaped.
    return HttpsRoot(hosts::kInstagram) + QStringLiteral("/graphql/query/?doc_id=") + kInstagramPostsQuery
           + QStringLiteral("&variables={\"id\":\"") + profileId + QStringLiteral("\",\"after\":\"") + cursor
           + QStringLiteral("\",\"first\":12}");
}

// ---- Douban ----------------------------------------------------------------

const QString kDoubanInputHelp = QStringLiteral(
    "请输入豆瓣相册或电影图片的网址（网址里要有/photos），例如：\r\n"
    "https://www.douban.com/photos/album/12345678/\r\n"
    "https://movie.douban.com/subject/1234567/photos?type=S");
const QString kDoubanNoAlbum = QStringLiteral(
    "没有从这个网页读到豆瓣相册，请确认网址是相册或电影图片页的网址，并且在浏览器里能打开");
const QString kDoubanFilmFolder = QStringLiteral("豆瓣电影");
constexpr int kDoubanPagePauseMs = 2000;

HttpRequest DoubanRequest(const QString &referer)
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + QStringLiteral("\r\nReferer: ") + referer;
    return request;
}

// The picture count of an album page: the number between "共" and "张", or
// the next one when the first reads 0.
int DoubanPictureCount(QString &text)
{
    const int count = IntAtStart(Take(text, "共", "张"));
    return count != 0 ? count : IntAtStart(Take(text, "共", "张"));
}

// The album or film page: film pages take their name from the title and go
// into one folder for all films.
void ListDoubanPage(CGleanerEngine &dlg, const QString &input, bool film)
{
    dlg.m_strParam1.clear();
    HttpRequest request = DoubanRequest(input);
    request.m_strUrl = input;
    QString page;
    if (!FetchText(request, page))
        return;
    QString text = page;

    AlbumEntry album;
    if (film) {
        album.m_strName = Value(text, "<title>", "</title>");
        dlg.m_strSaveSubDir = kDoubanFilmFolder;
    } else {
        album.m_strName = Value(text, "的相册-", "</title>");
        dlg.m_strSaveSubDir = Value(text, "<title>", "的相册");
        if (dlg.m_strSaveSubDir.isEmpty()) {
            dlg.m_strSaveSubDir = Value(text, "title>", "图片").trimmed();
            album.m_strName = dlg.m_strSaveSubDir;
        }
        if (dlg.m_strSaveSubDir.isEmpty()) {
            dlg.Host().MessageBox(kDoubanNoAlbum);
            return;
        }
        CleanFileName(dlg.m_strSaveSubDir, kNoFallbackNumber, true);
    }
    CutThrough(text, QStringLiteral("pl photitle"), true);

    album.m_strUrl = input;
    album.m_nKind = 0;
    album.m_nPicCount = DoubanPictureCount(text);
    dlg.AddAlbum(album);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = page; // the photo listing starts from this page
}

// The picture of one piece of a Douban page; the extractions consume the
// piece in the page's order, so what is left holds the paging links.
void AddDoubanPicture(CGleanerEngine &dlg, QString &piece, int albumIndex)
{
    const QString href = Take(piece, "href=\"", "\"");
    const QString header = QStringLiteral("Referer: ") + href;
    QString description = Take(piece, "title=\"", "\"");
    // Thumbnail addresses name the large picture by their size part.
    QString address = Take(piece, "src=\"", "\"")
                          .replace(QLatin1String("/lthumb/"), QLatin1String("/large/"))
                          .replace(QLatin1String("/m/"), QLatin1String("/raw/"))
                          .replace(QLatin1String(".webp"), QLatin1String(".jpg"));
    if (description.isEmpty())
        description = Take(piece, "class=\"name\">", "<");
    if (address.isEmpty())
        return; // nothing to download; "http:" alone would only fail
    dlg.AddPicture(address, description, header, albumIndex);
}

// ---- WeChat-business albums ------------------------------------------------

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
    QString address = QStringLiteral("https://") + host + QStringLiteral("/album/personal/all?&albumId=") + shopId
                      + QStringLiteral("&searchValue=&searchImg=&startDate=&endDate=&sourceId=");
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

} // namespace

// ---- List-fetch cases --------------------------------------------------------

void FetchInstagramAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    // Without a path after the host the input names no user.
    if (!input.contains(HostName(hosts::kInstagramDomain)) || !input.contains(QLatin1String(".com/")))
        return;
    dlg.m_strParam1 = input;
    KeepBefore(dlg.m_strParam1, QStringLiteral(".com/"));
    CutThroughEach(input, {"com/"});
    KeepBeforeEach(input, {"/", "?", "#"});
    // The site's own pages ("https://www.instagram.com/") name no user.
    if (input.isEmpty())
        return;
    ListInstagramUser(dlg, input);
    autoDownload = true;
    dlg.m_nSubType = 0;
}

void FetchDoubanAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (!input.contains(QLatin1String("/photos"))) {
        dlg.Host().MessageBox(kDoubanInputHelp);
        return;
    }
    KeepBeforeEach(input, {"&", "*", "?"});
    if (!input.endsWith(QLatin1Char('/')))
        input += QLatin1Char('/');
    if (input.contains(HostName(hosts::kDoubanFilm))) {
        ListDoubanFilm(dlg, input);
        dlg.m_nSubType = 2;
    } else {
        ListDoubanAlbum(dlg, input);
        dlg.m_nSubType = 1;
    }
    autoDownload = true;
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

// ---- Album lists -------------------------------------------------------------

void ListInstagramUser(CGleanerEngine &dlg, const QString &user)
{
    HttpRequest request(dlg.m_strParam1 + QStringLiteral(".com/") + user);
    const unsigned flags = AddBrowserCookies(dlg, request.m_strUrl, request.m_strHeaders);
    QString text;
    if (!FetchText(request, text, kTextReply, flags))
        return;
    dlg.m_strParam3 = Take(text, "\"profile_id\":\"", "\"");
    dlg.m_strSaveSubDir.clear();

    AlbumEntry album;
    album.m_strUrl = request.m_strUrl;
    album.m_strName = user;
    album.m_nKind = 0;
    album.m_nPicCount = -1;
    dlg.m_strParam2 = user;
    dlg.AddAlbum(album);
}

void ListDoubanAlbum(CGleanerEngine &dlg, const QString &input)
{
    ListDoubanPage(dlg, input, false);
}

void ListDoubanFilm(CGleanerEngine &dlg, const QString &input)
{
    ListDoubanPage(dlg, input, true);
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

// ---- Photo listing -------------------------------------------------------------

void ListInstagramPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request;
    request.m_strHeaders =
        QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/30.0.1599.101 Safari/537.36\r\nAccept-Encoding: gzip, deflate\r\n"
                       "Accept-Language:zh-CN,zh;q=0.8\r\nX-IG-App-ID: ")
        + dlg.m_strParam3 + QStringLiteral("\r\nReferer: ") + album.m_strUrl;
    const unsigned flags = AddBrowserCookies(dlg, album.m_strUrl, request.m_strHeaders);

    QString cursor;
    QString lastAdded;
    for (;;) {
        request.m_strUrl = InstagramPostsAddress(dlg.m_strParam3, cursor);
        QString text;
        if (!FetchText(request, text, kTextReply, flags))
            return;
        const QString next = Value(text, "\"end_cursor\":\"", "\"");
        // A cursor that does not move would ask for this page again.
        const bool more = !next.isEmpty() && next != cursor;
        cursor = next;

        const QStringList nodes = PiecesAfter(text, QStringLiteral("\"__typename\":"));
        if (nodes.isEmpty())
            return;
        for (QString node : nodes) {
            QString description = UnescapeUnicode(Value(node, "\"id\":\"", "\""));
            QString address = Value(node, "\"video_url\":\"", "\"");
            if (!address.isEmpty())
                description += QStringLiteral(".mp4");
            else
                address = Value(node, "\"display_url\":\"", "\"");
            // A post with several pictures names its first one twice.
            if (address.isEmpty() || address == lastAdded)
                continue;
            lastAdded = address;
            address.replace(QLatin1String("\\u0026"), QLatin1String("&"));
            dlg.AddPicture(address, description, QString(), albumIndex);
            if (DownStopped(dlg))
                return;
        }
        SleepMs(kInstagramPagePauseMs);
        if (!more || DownStopped(dlg))
            return;
    }
}

void ListDoubanPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request(DoubanRequest(album.m_strUrl));
    QString marker = QStringLiteral("class=\"photo_wrap\">");
    int pagesRead = 0;
    QString address;
    QStringList asked;
    for (;;) {
        QString text;
        if (pagesRead == 0) {
            text = dlg.m_strParam1;
        } else {
            request.m_strUrl = address;
            if (!FetchText(request, text))
                return;
        }
        ++pagesRead;
        // Film pages and some album layouts frame their pictures as covers.
        if (!text.contains(marker))
            marker = QStringLiteral("class=\"cover\">");
        QStringList pieces = PiecesAfter(text, marker);
        if (pieces.isEmpty())
            return;
        for (QString &piece : pieces) {
            AddDoubanPicture(dlg, piece, albumIndex);
            if (DownStopped(dlg))
                return;
        }

        QString rest = pieces.last();
        CutThrough(rest, QStringLiteral("class=\"next\">"), true);
        KeepBefore(rest, QStringLiteral("</span"));
        address = Take(rest, "href=\"", "\"");
        SleepMs(kDoubanPagePauseMs);
        // A page that links to itself or an earlier page is not read again.
        if (address.isEmpty() || asked.contains(address) || DownStopped(dlg))
            return;
        asked.append(address);
    }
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
            QString address =
                QString(piece).remove(QLatin1Char('"')).remove(QLatin1Char('\\')).trimmed();
            if (address.isEmpty())
                continue;
            dlg.AddPicture(address, JobNumberedName(dlg, ".jpg"), QString(), albumIndex);
            if (DownStopped(dlg))
                break;
        }
    }
    if (!album.m_strCreateTime.isEmpty())
        WriteUtf16TextFile(dlg.m_job.m_strFolder + kWeChatShopDescriptionFile, Utf16Bytes(album.m_strCreateTime));
}
