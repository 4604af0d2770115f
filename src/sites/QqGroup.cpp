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
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kGroupNothingFound = QStringLiteral(
    "没有获取到相册，可按以下步骤操作：\n\n1、你哪个号加入了你要下载的QQ群，就先在下载器的登录菜单里登录那个QQ号"
    "\n\n2、输入你要下载的QQ群号后，点获取相册列表");

constexpr int kGroupAlbumsPerPage = 1000;
constexpr int kGroupPhotosPerPage = 500;

QString WithGzip(const QString &refererLine)
{
    return QStringLiteral("Accept-Encoding: gzip, deflate\r\n") + refererLine;
}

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

} // namespace

void FetchQqGroupAlbumList(SiteContext &site, QString &input)
{
    CutThroughEach(input, {"!/"});
    KeepBeforeEach(input, {"/", "?", "#"});
    site.SetOwnerFolder(input);
    ListQqGroupAlbums(site, input);
    site.SetSubType(QQ_GROUP);
    TellNothingFound(site, kGroupNothingFound);
}

void ListQqGroupAlbums(SiteContext &site, const QString &group)
{
    HttpRequest request;
    request.m_strHeaders = WithGzip(QStringLiteral("Referer: https://%1/groupphoto/index?inqq=3&groupId=%2")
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
        if (!FetchText(request, response, text) || FoundAfterStart(text, QStringLiteral(R"(message":")")))
            return;
        const QStringList pieces = PiecesAfter(text, R"("coverurl" : ")");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces) {
            AlbumEntry album;
            if (!ReadGroupAlbum(piece, group, login, token, album))
                continue;
            if (!site.AddAlbum(album))
                return;
        }
    }
}

void ListQqGroupPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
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
            QString address = GroupPhotoAddress(piece);
            if (!site.AddPicture(address, GroupPhotoTitle(piece, site.Switches().m_nQzoneNameMode), QString(),
                                 albumIndex))
                return;
        }
    }
}
