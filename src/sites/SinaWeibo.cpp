// Sina blog photo categories, Sina blog articles and Weibo albums, their
// pictures, and site 4's case of the list fetch.
#include "SinaWeibo.h"

#include "GleanerEngine.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kNothingFound =
    QStringLiteral("没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");
// The end of the link to a blog's next page.
const QString kNextPageLink = QStringLiteral(R"(">下一页)");
// Article links of an article list, in the older and the newer page style.
const QString kArticleMarker = QStringLiteral(R"(class="atc_title">)");
const QString kArticleLineMarker = QStringLiteral(R"(class="SG_j_linedot)");
const QString kPostPicturesAlbum = QStringLiteral("博文配图");

constexpr int kBlogPageRetries = 3;
constexpr int kBlogRetryPauseMs = 4000;
constexpr int kBlogPagePauseMs = 2000;
constexpr int kWeiboPagePauseMs = 600;
constexpr int kWeiboImageHosts = 3;

// ---- Sina blog --------------------------------------------------------

// The blog's title from a blog page, without the portal's "_新浪..." tail;
// text moves past the title's start.
QString BlogTitle(QString &text)
{
    QString title = StripTags(Take(text, "<title>", "</"));
    KeepBefore(title, QStringLiteral("_新浪"));
    return title;
}

// One category (the text after one `"category":"`); false when it has no
// name.
bool ReadBlogCategory(QString piece, AlbumEntry &album)
{
    const qsizetype end = piece.indexOf(QLatin1String("\","));
    if (end < 0)
        return false;
    album.m_strName = UnescapeUnicode(piece.left(end));
    if (album.m_strName.isEmpty())
        return false;
    album.m_nPicCount = LeadingNumber(Take(piece, R"(pic_cnt":")", R"(")"));
    album.m_strUrl = Unslashed(Take(piece, R"(ctg_url":")", R"(")"));
    album.m_strCoverUrl = Unslashed(Take(piece, R"(big_url":")", R"(")"));
    return true;
}

// The original-size address of a thumbnail. The page escapes the "&" before
// the size suffix; an escape that survived decoding is undone here.
QString BlogPhotoAddress(QString &piece)
{
    QString address = Take(piece, R"(src=")", R"(")");
    address.replace(QLatin1String("/small/"), QLatin1String("/orignal/"));
    while (address.contains(QLatin1String("&amp;")))
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return address;
}

// The pictures of one category page; false when the download was stopped.
bool AddBlogPhotoPage(CGleanerEngine &dlg, const QString &text, int albumIndex)
{
    for (QString piece : PiecesAfter(text, QStringLiteral(R"(class="pt_border")"))) {
        QString address = BlogPhotoAddress(piece);
        const QString title = Take(piece, R"(title=")", R"(")");
        dlg.AddPicture(address, title, QString(), albumIndex, QString(), QStringLiteral(".jpg"));
        if (DownStopped(dlg))
            return false;
    }
    return true;
}

// One article link (the text after one separator); false when it has no
// title and no text.
bool ReadArticleLink(QString piece, AlbumEntry &album)
{
    album.m_strName = Value(piece, R"(title=")", R"(")");
    album.m_strUrl = Value(piece, R"(href=")", R"(")");
    if (album.m_strName.isEmpty())
        album.m_strName = Value(piece, ">", "</");
    return !album.m_strName.isEmpty();
}

// Adds the articles of one list page; false when the list fetch was asked
// to stop.
bool AddArticlePage(CGleanerEngine &dlg, const QString &text, const QString &separator)
{
    for (const QString &piece : PiecesAfter(text, separator)) {
        AlbumEntry album;
        if (!ReadArticleLink(piece, album))
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return false;
    }
    return true;
}

// The article's own title, cleaned into one name component; text moves past
// it.
QString ArticleTitle(QString &text, int albumIndex)
{
    QString title = Take(text, R"(class="titName)", "</");
    CutThrough(title, QStringLiteral(">"));
    CleanFileName(title, albumIndex, false);
    return title;
}

// Names the album after its article, before its folder is made, unless
// another album of the list has that name: two albums must never share a
// folder, or the second would overwrite the first one's pictures.
void RenameAlbum(CGleanerEngine &dlg, int albumIndex, const QString &name)
{
    for (int i = 0; i < dlg.m_pAlbums->Count(); ++i)
        if (i != albumIndex && dlg.m_pAlbums->At(i).m_strName == name)
            return;
    dlg.m_pAlbums->At(albumIndex).m_strName = name;
}

// The original-size address of the article's first picture, or "" when the
// article shows none. The picture links carry the address after "&url=";
// when not every picture has such a link, the lazy-load source is read.
QString FirstArticlePicture(QString text)
{
    CutThrough(text, QStringLiteral(R"(class="articalContent)"));
    const QString link = QStringLiteral("&url=");
    const QString source = QStringLiteral(R"(real_src =")");
    const QString &separator =
        CountOccurrences(text, link) == CountOccurrences(text, source) ? link : source;
    QStringList pieces;
    if (SplitText(text, separator, pieces) < 1)
        return QString();
    QString address = pieces[1].left(pieces[1].indexOf(QLatin1Char('"')));
    for (const char *size : {"/middle/", "/bmiddle/", "/mw690/"})
        address.replace(QLatin1String(size), QLatin1String("/orignal/"));
    return address;
}

// ---- Weibo ------------------------------------------------------------

QString WeiboRoot()
{
    return QStringLiteral("https://%1/").arg(HostName(hosts::kWeibo));
}

// The user part of a Weibo address: the number after "/u/", or the
// personal name after the domain.
QString WeiboUser(QString address)
{
    CutThrough(address, QStringLiteral("/u/"));
    CutThrough(address, QStringLiteral(".com/"));
    KeepBefore(address, QStringLiteral("?"));
    KeepBefore(address, QStringLiteral("#"));
    return address.trimmed();
}

// The embedded browser holds the Weibo login: its cookies for address go on
// the header text, and the fetch flags returned keep the cookie store from
// adding its own.
unsigned AddBrowserCookies(CGleanerEngine &dlg, const QString &address, QString &headers)
{
    const QString cookies = dlg.GetEdgeCookies(address);
    if (cookies.isEmpty())
        return 0;
    headers += kCrLf + QStringLiteral("Cookie:") + cookies;
    return HF_NO_COOKIES;
}

// One album (the text after one `"pic_title"`).
AlbumEntry ReadWeiboAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strName = Value(piece, R"(:")", R"(")");
    album.m_strUrl = Value(piece, R"(containerid":")", R"(")");
    album.m_strCoverUrl = Unslashed(Value(piece, R"(pic":")", R"(")"));
    return album;
}

// The pictures of the user's posts: the image wall without its paging.
void AddPostPicturesAlbum(CGleanerEngine &dlg, const QString &uid)
{
    AlbumEntry album;
    album.m_strName = kPostPicturesAlbum;
    album.m_strUrl = WeiboRoot() + QStringLiteral("ajax/profile/getImageWall?uid=") + uid;
    dlg.AddAlbum(album);
}

// An image-wall album is a whole address; any other album is a container id.
QString WeiboPhotoPageAddress(const QString &albumUrl, const QString &since)
{
    if (albumUrl.contains(QLatin1String("https://")))
        return albumUrl + QStringLiteral("&sinceid=") + since;
    return WeiboRoot() + QStringLiteral("ajax/profile/getAlbumDetail?containerid=") + albumUrl
           + QStringLiteral("&since_id=") + since;
}

// The paging value for the next page, quoted or not in the reply.
QString NextSinceId(QString &text)
{
    QString since = Value(text, R"(since_id":)", "}");
    KeepBefore(since, QStringLiteral(","));
    since.remove(QLatin1Char('"'));
    return since;
}

// Pictures go round the numbered image hosts, starting with the second.
QString WeiboPictureAddress(const QString &pid, int counter)
{
    return QStringLiteral("https://%1%2%3/large/%4.jpg")
        .arg(HostName(hosts::kWeiboImagePrefix), QString::number(counter % kWeiboImageHosts + 1),
             HostName(hosts::kWeiboImageDomain), pid);
}

// The pictures of one page. The piece before the second "pid" is no picture
// of the list. False when the download was stopped.
bool AddWeiboPage(CGleanerEngine &dlg, const QString &text, int albumIndex,
                  const QString &pictureHeaders, int &counter)
{
    QStringList pieces;
    SplitText(text, QStringLiteral(R"("pid")"), pieces);
    for (qsizetype i = 2; i < pieces.size(); ++i) {
        const QString pid = Value(pieces[i], R"(")", R"(")");
        QString address = Unslashed(Value(pieces[i], R"(video":")", R"(")"));
        QString title = pid;
        if (address.isEmpty())
            address = WeiboPictureAddress(pid, ++counter);
        else
            title += QStringLiteral(".mov");
        dlg.AddPicture(address, title, pictureHeaders, albumIndex, QString(), QString());
        if (DownStopped(dlg))
            return false;
    }
    return true;
}

} // namespace

void ListSinaBlogAlbums(CGleanerEngine &dlg, const QString &address)
{
    HttpRequest request(address);
    request.m_strHeaders = kGzipHeader;
    HttpResponse response;
    QString text;
    if (!FetchText(request, response, text))
        return;
    dlg.m_strSaveSubDir = BlogTitle(text);
    const QString uid = Take(text, "articlelist_", "_");
    dlg.m_strParam1 = uid;
    request.m_strUrl = QStringLiteral("http://%1/services/ctg_list_ctg.php?format=gsonv&uid=")
                           .arg(HostName(hosts::kSinaBlogPhoto))
                       + uid;
    if (!FetchText(request, response, text))
        return;
    for (const QString &piece : PiecesAfter(text, QStringLiteral(R"("category":")"))) {
        AlbumEntry album;
        if (!ReadBlogCategory(piece, album))
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return;
    }
}

void ListSinaBlogPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString category = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    HttpRequest request;
    HttpResponse response;
    int failures = 0;
    for (int page = 1; !DownStopped(dlg);) {
        request.m_strUrl = category + QStringLiteral("/page") + QString::number(page);
        request.m_strHeaders = kGzipHeader + kCrLf + QStringLiteral("Referer: ") + request.m_strUrl;
        if (!HttpFetch(response, request, 0)) {
            if (++failures > kBlogPageRetries)
                return;
            SleepMs(kBlogRetryPauseMs);
            continue;
        }
        failures = 0;
        QString text;
        DecodeReply(response, text, kTextReply);
        if (text.isEmpty())
            return;
        const bool more = text.contains(kNextPageLink);
        if (!AddBlogPhotoPage(dlg, text, albumIndex))
            return;
        SleepMs(kBlogPagePauseMs);
        if (!more)
            return;
        ++page;
    }
}

void ListSinaArticleAlbums(CGleanerEngine &dlg, const QString &listAddress)
{
    // An address without "_" names no list page.
    if (listAddress.isEmpty())
        return;
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    HttpResponse response;
    QString separator = kArticleMarker;
    for (int page = 1; !ListStopped(dlg); ++page) {
        request.m_strUrl =
            listAddress + QLatin1Char('_') + QString::number(page) + QStringLiteral(".html");
        QString text;
        if (!FetchText(request, response, text))
            return;
        const bool more = text.contains(kNextPageLink);
        if (page == 1) {
            dlg.m_strSaveSubDir = BlogTitle(text);
            // The newer page style decides for every later page too.
            if (!text.contains(separator))
                separator = kArticleLineMarker;
        }
        if (!AddArticlePage(dlg, text, separator) || !more)
            return;
    }
}

void ListSinaArticlePhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString articleUrl = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    HttpRequest request(articleUrl);
    request.m_strHeaders = kGzipHeader;
    // Comments and the rest of the page hold no picture of the article.
    request.m_strStopAt = QByteArrayLiteral(R"(class="shareUp">)");
    HttpResponse response;
    QString text;
    if (!FetchText(request, response, text))
        return;
    const QString pictureHeaders = QStringLiteral("Referer:") + articleUrl;
    QString title = ArticleTitle(text, albumIndex);
    if (title.isEmpty())
        title = dlg.m_pAlbums->At(albumIndex).m_strName;
    else
        RenameAlbum(dlg, albumIndex, title);
    // One picture per article: the first.
    QString address = FirstArticlePicture(text);
    if (!address.isEmpty())
        dlg.AddPicture(address, title, pictureHeaders, albumIndex, QString(),
                       QStringLiteral(".jpg"));
}

void ListWeiboAlbums(CGleanerEngine &dlg, const QString &address)
{
    dlg.m_strParam2 = address;
    const QString user = WeiboUser(address);
    if (user.isEmpty())
        return;
    HttpRequest request(WeiboRoot() + QStringLiteral("ajax/profile/info?custom=") + user);
    request.m_strHeaders = kGzipHeader;
    const unsigned flags = AddBrowserCookies(dlg, address, request.m_strHeaders);
    HttpResponse response;
    QString text;
    if (!FetchText(request, response, text, kTextReply, flags))
        return;
    const QString uid = Take(text, R"("id":)", ",").trimmed();
    dlg.m_strParam1 = uid;
    QString name = Take(text, R"(screen_name":")", R"(")");
    if (name.isEmpty())
        name = uid;
    CleanFileName(name, kNoFallbackNumber, true);
    dlg.m_strSaveSubDir = name;
    if (uid.isEmpty())
        return;
    request.m_strUrl = WeiboRoot() + QStringLiteral("ajax/profile/getImageWall?uid=") + uid
                       + QStringLiteral("&sinceid=0&has_album=true");
    if (!FetchText(request, response, text, kTextReply, flags))
        return;
    for (const QString &piece : PiecesAfter(text, QStringLiteral(R"("pic_title")"))) {
        dlg.AddAlbum(ReadWeiboAlbum(piece));
        if (ListStopped(dlg))
            return;
    }
    AddPostPicturesAlbum(dlg, uid);
}

void ListWeiboPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const QString albumUrl = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + kCrLf + QStringLiteral("Referer: ") + dlg.m_strParam2;
    request.m_nAttempts = 3;
    request.m_nRetryDelay = 4;
    const unsigned flags = AddBrowserCookies(dlg, WeiboRoot(), request.m_strHeaders);
    const QString pictureHeaders = QStringLiteral("Referer: ") + WeiboRoot();
    HttpResponse response;
    QString since = QStringLiteral("0");
    int counter = 0;
    for (bool more = true; more && !DownStopped(dlg);) {
        SleepMs(kWeiboPagePauseMs);
        request.m_strUrl = WeiboPhotoPageAddress(albumUrl, since);
        QString text;
        if (!FetchText(request, response, text, kTextReply, flags))
            return;
        // A value too short to be real, or one that repeats, ends the paging.
        const QString next = NextSinceId(text);
        more = next.size() >= 2 && next != since;
        since = next;
        if (!AddWeiboPage(dlg, text, albumIndex, pictureHeaders, counter))
            return;
    }
}

void FetchSinaAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("/s/"))) {
        dlg.m_nSubType = 1;
        const qsizetype last = input.lastIndexOf(QLatin1Char('_'));
        input = last < 0 ? QString() : input.left(last);
        ListSinaArticleAlbums(dlg, input);
    } else if (FoundAfterStart(input, HostName(hosts::kWeibo) + QLatin1Char('/'))) {
        dlg.m_nSubType = 2;
        ListWeiboAlbums(dlg, input);
    } else {
        dlg.m_nSubType = 0;
        ListSinaBlogAlbums(dlg, input);
    }
    TellNothingFound(dlg, kNothingFound);
}
