// QQ group albums and their pictures.
#include "QqGroup.h"

#include "CookieStore.h"
#include "Ini.h"
#include "Qq.h"
#include "Qzone.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "SiteTokens.h"
#include "Translation.h"

namespace {

const char *const kGroupNothingFound = QT_TRANSLATE_NOOP(
    "QqGroup",
    "没有获取到相册，可按以下步骤操作：\n\n1、你哪个号加入了你要下载的QQ群，就先在下载器的登录菜单里登录那个QQ号"
    "\n\n2、输入你要下载的QQ群号后，点获取相册列表");

constexpr int kGroupAlbumsPerPage = 1000;
constexpr int kGroupPhotosPerPage = 500;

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

QString GroupAlbumPageAddress(const QString &group, const GroupLogin &login, const QString &token, int start)
{
    return GroupServiceAddress(QStringLiteral("qun_list_album_v2"))
           + QStringLiteral(
                 "?g_tk=%1&qzonetoken=%2&callback=shine7_Callback&t=947098911&qunId=%3"
                 "&uin=%4&start=%5&num=1000&getMemberRole=1&format=jsonp&platform=qzone"
                 "&inCharset=utf-8&outCharset=utf-8&source=qzone&cmd=qunGetAlbumList"
                 "&qunid=%3&attach_info=&callbackFun=shine2&_=%6")
                 .arg(QString::number(login.m_nGtk), token, group, login.m_strUin, QString::number(start),
                      RandomStamp());
}

// One album piece (the text after one `"coverurl" : "`); false when it has
// no title.
bool ReadGroupAlbum(QString piece, const QString &group, const GroupLogin &login, const QString &token,
                    AlbumEntry &album)
{
    album.m_strCreateTime = Value(piece, R"(createtime" : ")", R"(")");
    // Full-width colons, so that the time can stand in a folder name.
    album.m_strCreateTime.replace(QLatin1Char(':'), QStringLiteral("："));
    album.m_strCoverUrl = Unslashed(Before(piece, R"(")"));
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
           + QStringLiteral(
                 "?callback=shine4_Callback&t=507118553&getCommentCnt=0&getMemberRole=1"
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

// Adds the album of every piece of a reply; false when it has none (the
// normal end of the list) or the list fetch is asked to stop.
bool AddGroupAlbums(SiteContext &site, const QString &text, const QString &group, const GroupLogin &login,
                    const QString &token)
{
    const QStringList pieces = PiecesAfter(text, R"("coverurl" : ")");
    if (pieces.isEmpty())
        return false;
    for (const QString &piece : pieces) {
        AlbumEntry album;
        if (ReadGroupAlbum(piece, group, login, token, album) && !site.AddAlbum(album))
            return false;
    }
    return true;
}

// Adds the picture of every piece of a reply; false when it has none (the
// normal end of the album) or the download is asked to stop.
bool AddGroupPhotos(SiteContext &site, const QString &text, int albumIndex)
{
    QStringList pieces = PiecesAfter(text, R"("bheight")");
    if (pieces.isEmpty())
        return false;
    for (QString &piece : pieces) {
        QString address = GroupPhotoAddress(piece);
        if (!site.AddPicture(address, GroupPhotoTitle(piece, site.Switches().m_nQzoneNameMode), QString(),
                             albumIndex))
            return false;
    }
    return true;
}

} // namespace

void FetchQqGroupAlbumList(SiteContext &site, QString &input)
{
    CutThroughEach(input, {"!/"});
    KeepBeforeEach(input, {"/", "?", "#"});
    site.SetOwnerFolder(input);
    ListQqGroupAlbums(site, input);
    site.SetSubType(QQ_GROUP);
    TellNothingFound(site, Translate("QqGroup", kGroupNothingFound));
}

void ListQqGroupAlbums(SiteContext &site, const QString &group)
{
    PageRequest request = PageRequest()
                              .Gzip()
                              .Referer(QStringLiteral("https://%1/groupphoto/index?inqq=3&groupId=%2")
                                           .arg(HostName(hosts::kQzoneMobile), group))
                              .Attempts(3, 5);
    const GroupLogin login = ReadGroupLogin();
    QString previous;
    for (int start = 0;; start += kGroupAlbumsPerPage) {
        const QString token = g_strQzoneToken.Get();
        QString text;
        if (!request.Url(GroupAlbumPageAddress(group, login, token, start)).Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        // A refusal ends silently: the list fetch says what to do next.
        if (FoundAfterStart(text, QStringLiteral(R"(message":")"))
            || !AddGroupAlbums(site, text, group, login, token))
            return;
    }
}

void ListQqGroupPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    PageRequest request = PageRequest()
                              .Gzip()
                              .Referer(QStringLiteral("http://%1/group").arg(HostName(hosts::kQqGroup)))
                              .Attempts(3, 5);
    QString previous;
    for (int start = 0;; start += kGroupPhotosPerPage) {
        QString text;
        if (!request.Url(GroupPhotoPageAddress(album, start)).Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        if (!AddGroupPhotos(site, text, albumIndex))
            return;
    }
}
