// Tencent Weibo albums and their pictures.
#include "TencentWeibo.h"

#include "Qq.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QUrl>

namespace {

const char *const kWeiboNothingFound = QT_TRANSLATE_NOOP(
    "TencentWeibo",
    "没有获取到相册，可按以下步骤操作：\n\n1、请先在下载器的登录菜单里登录你的腾讯微博帐号(登录时勾上下次自动登录)"
    "\n\n2、输入你要下载的那个人的微博主页网址后，点获取相册列表");

// The album-content service accepts this fixed token in place of a hash of
// the login cookie.
constexpr char kWeiboContentGtk[] = "7260918";

// Every request of the family accepts compressed replies and comes from
// the API's proxy page.
PageRequest WeiboRequest(const QString &url)
{
    return PageRequest(url).Gzip().Referer(
        QStringLiteral("http://%1/proxy.html").arg(HostName(hosts::kTencentWeiboApi)));
}

QString ClockText()
{
    return QString::number(quint32(RunTimeClockMs()));
}

QString WeiboApiAddress(const QString &query)
{
    return QStringLiteral("http://%1/asyn/gettopicalbum.php?").arg(HostName(hosts::kTencentWeiboApi)) + query;
}

QString WeiboApiHostValue()
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(QStringLiteral("http://%1").arg(HostName(hosts::kTencentWeiboApi))));
}

QString WeiboAlbumPageAddress(const QString &uin, int page)
{
    return WeiboApiAddress(
        QStringLiteral("op=1&uin=%1&page=%2&n=12&apiType=14&apiHost=%3&_r=1382084292800&g_tk=%4")
            .arg(uin, QString::number(page), WeiboApiHostValue(), ClockText()));
}

QString WeiboPostPageAddress(const QString &uin, int page, const QString &topic)
{
    return WeiboApiAddress(QStringLiteral("op=2&uin=%1&page=%2&n=24&topicid=%3&apiType=14&apiHost=%4"
                                          "&_r=1382325110273&g_tk=%5")
                               .arg(uin, QString::number(page), topic, WeiboApiHostValue(),
                                    QString::fromLatin1(kWeiboContentGtk)));
}

// Reads the user's uin from the user's album page; false when the page gave
// nothing.
bool ReadWeiboUin(const QString &user, QString &uin)
{
    QString text;
    if (!WeiboRequest(
             QStringLiteral("http://%1/app/qzphoto/%2?preview").arg(HostName(hosts::kTencentWeibo), user))
             .Fetch(text))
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
bool AddWeiboPost(SiteContext &site, QString post, int albumIndex, QString &tail)
{
    QString title = NextWeiboContent(post);
    const QStringList pictures = PiecesAfter(post, R"({"url")");
    tail =
        QStringLiteral("&time=%1&r=%2&u=%3")
            .arg(Take(post, R"(realtime":)", ","), ClockText(), site.Family<TencentWeiboState>().m_strUser);
    if (title.isEmpty())
        title = NextWeiboContent(post); // the quoted post
    if (title.isEmpty())
        title = site.Album(albumIndex).m_strName;
    for (QString picture : pictures) {
        QString address = Unslashed(Value(picture, R"(")", R"(")")) + QStringLiteral("/2000");
        if (!site.AddPicture(address, title, QString(), albumIndex))
            return false;
    }
    return true;
}

// Adds the album of every piece of a reply; false when it has none (the
// normal end of the list) or the list fetch is asked to stop.
bool AddWeiboAlbums(SiteContext &site, const QString &text)
{
    const QStringList pieces = PiecesAfter(text, R"("num")");
    if (pieces.isEmpty())
        return false;
    for (const QString &piece : pieces) {
        AlbumEntry album;
        if (ReadWeiboAlbum(piece, album) && !site.AddAlbum(album))
            return false;
    }
    return true;
}

// Adds the pictures of every post of a reply; false when it has none (the
// normal end of the album) or the download is asked to stop.
bool AddWeiboPosts(SiteContext &site, const QString &text, int albumIndex, QString &tail)
{
    const QStringList posts = PiecesAfter(text, R"({"id":")");
    if (posts.isEmpty())
        return false;
    for (const QString &post : posts)
        if (!AddWeiboPost(site, post, albumIndex, tail))
            return false;
    return true;
}

void ListTencentWeiboAlbums(SiteContext &site, const QString &user)
{
    TencentWeiboState &state = site.Family<TencentWeiboState>();
    if (!ReadWeiboUin(user, state.m_strUin))
        return;
    QString previous;
    for (int page = 1;; ++page) {
        QString text;
        if (!WeiboRequest(WeiboAlbumPageAddress(state.m_strUin, page)).Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        if (!AddWeiboAlbums(site, text))
            return;
    }
}

} // namespace

void FetchTencentWeiboAlbumList(SiteContext &site, QString &input)
{
    CutThroughEach(input, {".com/", "hoto/"});
    KeepBeforeEach(input, {"/", "?"});
    site.Family<TencentWeiboState>().m_strUser = input;
    site.SetOwnerFolder(input);
    ListTencentWeiboAlbums(site, input);
    site.SetSubType(QQ_TENCENT_WEIBO);
    TellNothingFound(site, Translate("TencentWeibo", kWeiboNothingFound));
}

void ListTencentWeiboPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    QString tail, previous;
    for (int page = 1;; ++page) {
        // From the second page on, the tail of the last post read.
        const QString address =
            WeiboPostPageAddress(site.Family<TencentWeiboState>().m_strUin, page, album.m_strUrl)
            + (page > 1 ? tail : QString());
        QString text;
        if (!WeiboRequest(address).Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        if (!AddWeiboPosts(site, text, albumIndex, tail))
            return;
    }
}
