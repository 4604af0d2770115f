// The rest of the QQ family: the pictures of the QQ Zone moods album, QQ
// group albums and their pictures, Tencent Weibo albums and their pictures.
#include "QqGroup.h"

#include "CookieStore.h"
#include "GleanerEngine.h"
#include "Qzone.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "SiteTokens.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kMoodLoginMessage =
    QStringLiteral("请先在下载器的登录菜单里登录QQ号后再下载说说里的图片");

constexpr int kMoodsPerPage = 20;
constexpr int kMoodPagesByDefault = 5;
constexpr int kAllMoodPages = 123; // "下载方式" value that reads every page
constexpr int kGroupAlbumsPerPage = 1000;
constexpr int kGroupPhotosPerPage = 500;
// The album-content service accepts this fixed token in place of a hash of
// the login cookie.
constexpr char kWeiboContentGtk[] = "7260918";

QString WithGzip(const QString &refererLine)
{
    return QStringLiteral("Accept-Encoding: gzip, deflate\r\n") + refererLine;
}

// An address as a query value: ":" and "/" percent-encoded.
QString EncodedAddress(QString address)
{
    address.replace(QLatin1Char(':'), QLatin1String("%3A"));
    address.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return address;
}

void AddPlainPicture(CGleanerEngine &dlg, QString address, const QString &title, int albumIndex)
{
    dlg.AddPicture(address, title, QString(), albumIndex);
}

// ---- QQ Zone moods ----------------------------------------------------

QString MoodPageAddress(const AlbumEntry &album, int pos, quint32 gtk)
{
    const QString service = QStringLiteral("http://%1/cgi-bin/emotion_cgi_msglist_v6")
                                .arg(HostName(hosts::kQzoneMood));
    return album.m_strUrl + QStringLiteral("&pos=") + QString::number(pos)
           + QStringLiteral("&num=20&cgi_host=") + EncodedAddress(service)
           + QStringLiteral("&code_version=1&format=jsonp&need_private_comment=1&g_tk=")
           + QString::number(gtk);
}

// A reply that the service refused with its own text: shows the text.
bool MoodPageRefused(CGleanerEngine &dlg, QString &text)
{
    if (!FoundAfterStart(text, QStringLiteral(R"("message":")"))
        || !FoundAfterStart(text, QStringLiteral(R"("code":-3000)")))
        return false;
    dlg.Host().MessageBox(Take(text, R"("message":")", R"(")"));
    return true;
}

// One mood (the text after one "certified"): its text is the title of each
// of its pictures. False when the download was stopped.
bool AddMoodPictures(CGleanerEngine &dlg, QString mood, int albumIndex)
{
    CutThrough(mood, QStringLiteral(R"(conlist")"));
    const QString title = Take(mood, R"("content":")", R"(")");
    for (QString &picture : PiecesAfter(mood, R"("pic_id")")) {
        QString address = Unslashed(Take(picture, R"(smallurl":")", R"(")"));
        address.replace(QLatin1String("/a/"), QLatin1String("/b/"));
        AddPlainPicture(dlg, address, title, albumIndex);
        if (DownStopped(dlg))
            return false;
    }
    return !DownStopped(dlg);
}

// The pictures of one page of moods. False when the listing ends here; full
// tells whether the page held a whole page of moods.
bool AddMoodPage(CGleanerEngine &dlg, QString &text, int albumIndex, bool &full)
{
    if (MoodPageRefused(dlg, text))
        return false;
    const QStringList moods = PiecesAfter(text, R"("certified")");
    if (moods.isEmpty())
        return false;
    for (const QString &mood : moods)
        if (!AddMoodPictures(dlg, mood, albumIndex))
            return false;
    full = moods.size() == kMoodsPerPage;
    return true;
}

// ---- QQ groups --------------------------------------------------------

struct GroupLogin {
    quint32 m_nGtk = 0;
    QString m_strUin;
};

// The proxied address of one group-photo service program.
QString GroupServiceAddress(const QString &program)
{
    return QStringLiteral("https://%1/proxy/domain/%2/cgi-bin/upp/%3")
        .arg(HostName(hosts::kQzoneMobile), HostName(hosts::kQqGroupPhoto), program);
}

GroupLogin ReadGroupLogin()
{
    const QString root = QStringLiteral("https://%1/").arg(HostName(hosts::kQzoneMobile));
    QString cookies = GetUrlCookies(root) + QLatin1Char(';');
    GroupLogin login;
    login.m_nGtk = GtkFromCookies(cookies);
    QString uin = Take(cookies, "guin=o", ";");
    if (uin.isEmpty())
        uin = Take(cookies, "p_uin=o", ";");
    // The cookie pads the number with one zero.
    if (uin.startsWith(QLatin1Char('0')))
        uin.remove(0, 1);
    login.m_strUin = uin;
    return login;
}

QString GroupAlbumPageAddress(const QString &group, const GroupLogin &login,
                              const QString &token, int start)
{
    return GroupServiceAddress(QStringLiteral("qun_list_album_v2"))
        + QStringLiteral("?g_tk=%1&qzonetoken=%2&callback=shine7_Callback&t=947098911&qunId=%3"
                         "&uin=%4&start=%5&num=1000&getMemberRole=1&format=jsonp&platform=qzone"
                         "&inCharset=utf-8&outCharset=utf-8&source=qzone&cmd=qunGetAlbumList"
                         "&qunid=%3&attach_info=&callbackFun=shine2&_=%6")
              .arg(QString::number(login.m_nGtk), token, group, login.m_strUin,
                   QString::number(start), RandomStamp());
}

// One album piece (the text after one `"coverurl" : "`); false when it has
// no title.
bool ReadGroupAlbum(QString piece, const QString &group, const GroupLogin &login,
                    const QString &token, AlbumEntry &album)
{
    album.m_strCreateTime = Value(piece, R"(createtime" : ")", R"(")");
    // Full-width colons, so that the time can stand in a folder name.
    album.m_strCreateTime.replace(QLatin1Char(':'), QStringLiteral("："));
    album.m_strCoverUrl = Unslashed(piece.left(piece.indexOf(QLatin1Char('"'))));
    const QString id = Value(piece, R"("id" : ")", R"(")");
    album.m_strUrl = QStringLiteral("qzonetoken=%1&qunId=%2&albumId=%3&uin=%4&hostUin=%4&g_tk=%5")
                         .arg(token, group, id, login.m_strUin, QString::number(login.m_nGtk));
    album.m_strName = Value(piece, R"("title" : ")", R"(")");
    if (album.m_strName.isEmpty())
        return false;
    album.m_nPicCount = IntAtStart(Take(piece, R"("photocnt" :)", ","));
    return true;
}

QString GroupPhotoPageAddress(const AlbumEntry &album, int start)
{
    return GroupServiceAddress(QStringLiteral("qun_list_photo_v2"))
        + QStringLiteral("?callback=shine4_Callback&t=507118553&getCommentCnt=0&getMemberRole=1"
                         "&getalbum=1&format=jsonp&platform=qzone&inCharset=utf-8&outCharset=utf-8"
                         "&source=qzone&callbackFun=shine4&%1&_=%2&start=%3&num=500")
              .arg(album.m_strUrl, RandomStamp(), QString::number(start));
}

// The best address of one picture piece (the text after one "bheight").
QString GroupPhotoAddress(QString &piece)
{
    QString address = Value(piece, R"("rawurl" : ")", R"(")");
    if (address.isEmpty())
        address = Value(piece, R"("hdurl" : ")", R"(")");
    if (address.isEmpty())
        address = Value(piece, R"("burl" : ")", R"(")") + QStringLiteral("/800");
    address = Unslashed(address);
    address.replace(QLatin1String("/200/"), QLatin1String("/"));
    address.replace(QLatin1String("/200?"), QLatin1String("/800?"));
    return address;
}

// The picture's "name" first with name mode 1, otherwise its "desc" first;
// the first choice is trimmed, the second is taken as it stands.
QString GroupPhotoTitle(QString &piece, int nameMode)
{
    const char *name = R"("name" : ")";
    const char *desc = R"("desc" : ")";
    const QString first = Value(piece, nameMode == 1 ? name : desc, R"(")").trimmed();
    return first.isEmpty() ? Value(piece, nameMode == 1 ? desc : name, R"(")") : first;
}

// ---- Tencent Weibo ----------------------------------------------------

QString WeiboHeaders()
{
    return WithGzip(
        QStringLiteral("Referer: http://%1/proxy.html").arg(HostName(hosts::kTencentWeiboApi)));
}

QString ClockText()
{
    return QString::number(quint32(RunTimeClockMs()));
}

QString WeiboApiAddress(const QString &query)
{
    return QStringLiteral("http://%1/asyn/gettopicalbum.php?").arg(HostName(hosts::kTencentWeiboApi))
           + query;
}

QString WeiboApiHostValue()
{
    return EncodedAddress(QStringLiteral("http://%1").arg(HostName(hosts::kTencentWeiboApi)));
}

QString WeiboAlbumPageAddress(const QString &uin, int page)
{
    return WeiboApiAddress(
        QStringLiteral("op=1&uin=%1&page=%2&n=12&apiType=14&apiHost=%3&_r=1382084292800&g_tk=%4")
            .arg(uin, QString::number(page), WeiboApiHostValue(), ClockText()));
}

QString WeiboPostPageAddress(const QString &uin, int page, const QString &topic)
{
    return WeiboApiAddress(
        QStringLiteral("op=2&uin=%1&page=%2&n=24&topicid=%3&apiType=14&apiHost=%4"
                       "&_r=1382325110273&g_tk=%5")
            .arg(uin, QString::number(page), topic, WeiboApiHostValue(),
                 QString::fromLatin1(kWeiboContentGtk)));
}

// Reads the user's uin from the user's album page; false when the page gave
// nothing.
bool ReadWeiboUin(HttpRequest &request, HttpResponse &response, const QString &user, QString &uin)
{
    request.m_strUrl =
        QStringLiteral("http://%1/app/qzphoto/%2?preview").arg(HostName(hosts::kTencentWeibo), user);
    QString text;
    if (!FetchText(request, response, text))
        return false;
    CutThrough(text, QStringLiteral("MI.App.guest"));
    uin = Take(text, R"(uin":")", R"(")");
    return true;
}

// One album piece (the text after one "num"); false when it has no name or
// no address.
bool ReadWeiboAlbum(QString piece, AlbumEntry &album)
{
    album.m_nPicCount = IntAtStart(Take(piece, ":", ","));
    album.m_strName = UnescapeUnicode(Take(piece, R"(name":")", R"(",")"));
    const QString type = Take(piece, R"("type":")", R"(")");
    if (!type.isEmpty()) {
        album.m_strUrl = type;
        album.m_nPicCount = -1;
    } else {
        album.m_strUrl = Take(piece, R"("topicid":")", R"(")");
    }
    if (album.m_strUrl.isEmpty() || album.m_strName.isEmpty())
        return false;
    album.m_strCoverUrl = Unslashed(Take(piece, R"(image":[")", R"(")")) + QStringLiteral("/240");
    return true;
}

// The next post text of a piece, tags and escapes removed.
QString NextWeiboContent(QString &post)
{
    return Unslashed(StripTags(UnescapeUnicode(Take(post, R"(content":")", R"(",")"))));
}

// One post (the text after one {"id":"): adds its pictures and leaves in
// tail what the next page must carry. False when the download was stopped.
bool AddWeiboPost(CGleanerEngine &dlg, QString post, int albumIndex, QString &tail)
{
    QString title = NextWeiboContent(post);
    const QStringList pictures = PiecesAfter(post, R"({"url")");
    tail = QStringLiteral("&time=%1&r=%2&u=%3")
               .arg(Take(post, R"(realtime":)", ","), ClockText(), dlg.m_strParam2);
    if (title.isEmpty())
        title = NextWeiboContent(post); // the quoted post
    if (title.isEmpty())
        title = dlg.m_pAlbums->At(albumIndex).m_strName;
    for (QString picture : pictures) {
        const QString address = Unslashed(Value(picture, R"(")", R"(")"));
        AddPlainPicture(dlg, address + QStringLiteral("/2000"), title, albumIndex);
        if (DownStopped(dlg))
            return false;
    }
    return true;
}

} // namespace

void ListQzoneMoodPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry &album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request;
    request.m_strHeaders =
        WithGzip(QStringLiteral("referer:http://%1/qzone/app/mood_v6/html/index.html")
                     .arg(HostName(hosts::kQzoneStatic)));
    HttpResponse response;
    const QString cookieAddress = QStringLiteral("http://%1/").arg(HostName(hosts::kQzoneUser));
    for (int page = 0;;) {
        const quint32 gtk = ReadQzoneLogin(cookieAddress, true, true).m_nGtk;
        if (gtk == ComputeGtk(QString())) { // no skey cookie: not logged in to QQ
            dlg.Host().MessageBox(kMoodLoginMessage);
            return;
        }
        request.m_strUrl = MoodPageAddress(album, page * kMoodsPerPage, gtk);
        ++page;
        QString text;
        bool full = false;
        if (!FetchText(request, response, text, RF_GUNZIP | RF_AUTO)
            || !AddMoodPage(dlg, text, albumIndex, full))
            return;
        if (page == kMoodPagesByDefault && dlg.m_ini.m_nMoodPaging != kAllMoodPages)
            return;
        SleepMs((page + 20) * 200);
        if (!full)
            return;
    }
}

void ListQqGroupAlbums(CGleanerEngine &dlg, const QString &group)
{
    HttpRequest request;
    request.m_strHeaders =
        WithGzip(QStringLiteral("Referer: https://%1/groupphoto/index?inqq=3&groupId=%2")
                     .arg(HostName(hosts::kQzoneMobile), group));
    request.m_nAttempts = 3;
    request.m_nRetryDelay = 5;
    HttpResponse response;
    const GroupLogin login = ReadGroupLogin();
    for (int start = 0;; start += kGroupAlbumsPerPage) {
        const QString token = g_strQzoneToken.Get();
        request.m_strUrl = GroupAlbumPageAddress(group, login, token, start);
        QString text;
        // A refusal ends silently: the list fetch says what to do next.
        if (!FetchText(request, response, text)
            || FoundAfterStart(text, QStringLiteral(R"(message":")")))
            return;
        const QStringList pieces = PiecesAfter(text, R"("coverurl" : ")");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces) {
            AlbumEntry album;
            if (!ReadGroupAlbum(piece, group, login, token, album))
                continue;
            dlg.AddAlbum(album);
            if (ListStopped(dlg))
                return;
        }
    }
}

void ListQqGroupPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry &album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request;
    request.m_strHeaders =
        WithGzip(QStringLiteral("Referer: http://%1/group").arg(HostName(hosts::kQqGroup)));
    request.m_nAttempts = 3;
    request.m_nRetryDelay = 5;
    HttpResponse response;
    for (int start = 0;; start += kGroupPhotosPerPage) {
        request.m_strUrl = GroupPhotoPageAddress(album, start);
        QString text;
        if (!FetchText(request, response, text))
            return;
        QStringList pieces = PiecesAfter(text, R"("bheight")");
        if (pieces.isEmpty())
            return;
        for (QString &piece : pieces) {
            const QString address = GroupPhotoAddress(piece);
            AddPlainPicture(dlg, address, GroupPhotoTitle(piece, dlg.m_ini.m_nQzoneNameMode),
                            albumIndex);
            if (DownStopped(dlg))
                return;
        }
    }
}

void ListTencentWeiboAlbums(CGleanerEngine &dlg, const QString &user)
{
    HttpRequest request;
    request.m_strHeaders = WeiboHeaders();
    HttpResponse response;
    if (!ReadWeiboUin(request, response, user, dlg.m_strParam1))
        return;
    for (int page = 1;; ++page) {
        request.m_strUrl = WeiboAlbumPageAddress(dlg.m_strParam1, page);
        QString text;
        if (!FetchText(request, response, text))
            return;
        const QStringList pieces = PiecesAfter(text, R"("num")");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces) {
            AlbumEntry album;
            if (!ReadWeiboAlbum(piece, album))
                continue;
            dlg.AddAlbum(album);
            if (ListStopped(dlg))
                return;
        }
    }
}

void ListTencentWeiboPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry &album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request;
    request.m_strHeaders = WeiboHeaders();
    HttpResponse response;
    QString tail;
    for (int page = 1;; ++page) {
        // From the second page on, the tail of the last post read.
        request.m_strUrl = WeiboPostPageAddress(dlg.m_strParam1, page, album.m_strUrl)
                           + (page > 1 ? tail : QString());
        QString text;
        if (!FetchText(request, response, text))
            return;
        const QStringList posts = PiecesAfter(text, R"({"id":")");
        if (posts.isEmpty())
            return;
        for (const QString &post : posts)
            if (!AddWeiboPost(dlg, post, albumIndex, tail))
                return;
    }
}
