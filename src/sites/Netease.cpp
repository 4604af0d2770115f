// NetEase photo albums and works (site 2): the site's list-fetch case, its
// album lists and its photo listings.
#include "Netease.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kWrongAddress = QT_TRANSLATE_NOOP("Netease", "输入网址有误，应该输入相册网址或首页网址");
const char *const kNotPublic =
    QT_TRANSLATE_NOOP("Netease", "该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载");
const char *const kVerifyQuestion =
    QT_TRANSLATE_NOOP("Netease", "为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// The album-data service of NetEase: the fixed session and batch values are
// what the site's own pages send; no session is set up before the call.
const QString kAlbumDataCall = QStringLiteral(
    "/dwr/call/plaincall/AlbumBean.getAlbumData.dwr?callCount=1"
    "&scriptSessionId=%24%7BscriptSessionId%7D187&c0-scriptName=AlbumBean"
    "&c0-methodName=getAlbumData&c0-id=0&c0-param0=");
const QString kAlbumDataTail = QStringLiteral(
    "&c0-param1=string%3A&c0-param2=string%3A&c0-param3=number%3A24881696"
    "&c0-param4=boolean%3Afalse&batchId=530377");
const QString kVerifiedDataTail = QStringLiteral(
    "&c0-param1=string%3A&c0-param2=string%3Afromblog&c0-param3=string%3A24881696"
    "&c0-param4=boolean%3Afalse&batchId=530377");

// A NetEase album's m_strUrl this long or longer is a data-file address;
// shorter, it is an album id.
constexpr qsizetype kDataAddressMinLength = 20;
// A data file no longer than this lists no picture: its address is stale.
constexpr qsizetype kEmptyDataFileLength = 9;

// The site's pages and data files come in the system code page.
constexpr unsigned kSystemCodePageReply = RF_GUNZIP;

// ---- NetEase albums -----------------------------------------------------

QString DefaultPicture(const char *path)
{
    return QStringLiteral("http://%1%2")
        .arg(HostName(hosts::kNeteaseDefaultPicture), QString::fromLatin1(path));
}

QString AlbumDataAddress(const QString &user, const QString &param0, const QString &tail)
{
    return QStringLiteral("http://") + HostName(hosts::kNeteasePhoto) + QStringLiteral("/photo/") + user
           + kAlbumDataCall + param0 + tail;
}

// The user's name as the album and home pages carry it.
QString NeteaseUserName(QString &page)
{
    const QString name = Value(page, "photo163HostName:'", "'");
    return name.isEmpty() ? Value(page, "hostName : '", "'") : name;
}

// "pp.1": the works host's first label, its dot and one character more.
QString WorksHostStart()
{
    const QString works = HostName(hosts::kNeteaseWorks);
    return works.left(works.indexOf(QLatin1Char('.')) + 2);
}

// For a page that is not an album page: the data-file address from the
// user's home page.
QString DataAddressFromHome(const QString &address, const QString &user)
{
    const QString home = address.indexOf(WorksHostStart()) > 1
                             ? QStringLiteral("http://%1.%2/album/").arg(user, HostName(hosts::kNeteaseWorks))
                             : QStringLiteral("http://%1/%2").arg(HostName(hosts::kNeteasePhoto), user);
    QString page;
    if (!PageRequest(home).Gzip().Fetch(page, kSystemCodePageReply))
        return QString();
    return Take(page, "albumUrl : '", "'");
}

// Descriptions carry their line breaks escaped.
QString DescriptionText(QString text)
{
    text.remove(QLatin1String("\\r"));
    return text.replace(QLatin1String("\\n"), kCrLf);
}

int KindOfAccess(const QString &au)
{
    if (au == QLatin1String("0"))
        return 0;
    if (au == QLatin1String("2"))
        return AK_PRIVATE;
    if (au == QLatin1String("4"))
        return AK_FRIENDS;
    return AK_PASSWORD;
}

// The site's pictures for albums that show no cover to strangers.
void SetLockedCover(const QString &au, AlbumEntry &album)
{
    if (au == QLatin1String("4")) {
        if (album.m_strCoverUrl.isEmpty())
            album.m_strCoverUrl = DefaultPicture("/image/default/fwxhy.gif");
    } else if (au == QLatin1String("8")) {
        if (album.m_strCoverUrl.isEmpty())
            album.m_strCoverUrl = DefaultPicture("/image/default/fwxqa.gif");
    } else if (au != QLatin1String("2") && au != QLatin1String("0")) {
        album.m_strCoverUrl = DefaultPicture("/photo/image/default/fwxmm.gif");
    }
}

// A non-public album's data-file address from the album-data service, or
// its id when the reply names none. False when the service gave nothing.
bool AskAlbumDataAddress(const QString &user, AlbumEntry &album)
{
    const QString id = album.m_strCreateTime;
    QString reply;
    if (!PageRequest(AlbumDataAddress(user, QStringLiteral("number%3A") + id, kAlbumDataTail))
             .Gzip()
             .Fetch(reply))
        return false;
    album.m_strUrl = Take(reply, R"(',")", R"(");)");
    if (album.m_strUrl.isEmpty())
        album.m_strUrl = id;
    return true;
}

// One album piece (the text after one "{id:"). False when the album is
// left out.
bool ReadNeteaseAlbum(const QString &user, QString piece, AlbumEntry &album)
{
    album.m_strCreateTime = Before(piece, ",");
    album.m_strName = Take(piece, "name:'", "'");
    album.m_strExtra = DescriptionText(Take(piece, "desc:'", "'"));
    const QString au = Take(piece, "au:", ",").trimmed();
    album.m_nPicCount = IntAtStart(Take(piece, "count:", ","));
    const QString cover = Take(piece, "curl:'", "'");
    album.m_strUrl = Take(piece, "purl:'", "'");
    // An album without a cover value keeps an empty cover rather than an
    // address without a picture, so that the stand-ins below apply.
    if (!cover.isEmpty())
        album.m_strCoverUrl = NeteasePictureAddress(cover);
    if (album.m_nPicCount == 0)
        album.m_strCoverUrl = DefaultPicture("/image/default/none160.gif");
    album.m_nKind = 0;
    if (!album.m_strUrl.isEmpty())
        return true;
    album.m_nKind = KindOfAccess(au);
    SetLockedCover(au, album);
    if (au == QLatin1String("8")) { // the password question comes at download time
        album.m_strUrl = album.m_strCreateTime;
        return true;
    }
    return AskAlbumDataAddress(user, album);
}

// ---- NetEase pictures ---------------------------------------------------

// The data-file address the album-data service gives for param0, with
// "http://" in front; false when the answer names no script file.
bool FreshDataAddress(const QString &user, const QString &param0, const QString &tail, QString &address)
{
    QString reply;
    if (!PageRequest(AlbumDataAddress(user, param0, tail)).Gzip().Fetch(reply, kSystemCodePageReply))
        return false;
    address = QStringLiteral("http://") + Take(reply, R"(,")", R"(")");
    return address.contains(QLatin1String(".js"));
}

// The data-file address of an album: a stored address, or for an album
// that is not public the one the service gives once the user has answered
// the album's question in the page window.
bool AlbumDataFile(SiteContext &site, const AlbumEntry &album, QString &address)
{
    const qsizetype length = album.m_strUrl.size();
    if (length == 0) {
        site.Tell(Translate("Netease", kNotPublic));
        return false;
    }
    if (length >= kDataAddressMinLength) {
        address = QStringLiteral("http://") + album.m_strUrl;
        return true;
    }
    if (!site.Ask(Translate("Netease", kVerifyQuestion)))
        return false;
    const QString &user = site.Family<NeteaseState>().m_strUser;
    site.OpenPageWindow(QStringLiteral("http://%1/%2/list/#aid=%3&m=1&p=1")
                            .arg(HostName(hosts::kNeteasePhoto), user, album.m_strUrl),
                        0);
    return FreshDataAddress(user, QStringLiteral("number%3A") + album.m_strUrl, kVerifiedDataTail, address);
}

// The album's data file; a stale (empty) one is asked for again by the
// album id.
bool FetchDataFile(SiteContext &site, const AlbumEntry &album, const QString &address, QString &data)
{
    if (PageRequest(address).Gzip().Fetch(data, kSystemCodePageReply) && data.size() > kEmptyDataFileLength)
        return true;
    QString fresh;
    return FreshDataAddress(site.Family<NeteaseState>().m_strUser,
                            QStringLiteral("string%3A") + album.m_strCreateTime, kAlbumDataTail, fresh)
           && PageRequest(fresh).Gzip().Fetch(data, kSystemCodePageReply);
}

// The largest picture value of one picture piece.
QString PictureValue(QString &piece)
{
    for (const char *marker : {"ourl:'", "murl:'", "surl:'"}) {
        const QString value = Take(piece, marker, "'");
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// ---- NetEase works ------------------------------------------------------

// One work piece (the text after one `<li class="w-cover`); false when it
// has no link.
bool ReadNeteaseWork(QString piece, AlbumEntry &work)
{
    work.m_strUrl = Take(piece, R"(href=")", R"(")");
    if (work.m_strUrl.isEmpty())
        return false;
    work.m_strName = Take(piece, R"(title=")", R"(")");
    work.m_strCoverUrl = Take(piece, R"(src=")", R"(")");
    CutThrough(piece, QStringLiteral("<em>"));
    work.m_nPicCount = IntAtStart(Take(piece, "~ [", "张"));
    work.m_nKind = 0;
    return true;
}

// The works of the user's photography page, all on the one page.
void ListNeteaseWorks(SiteContext &site, const QString &address)
{
    QString page;
    if (!PageRequest(address).Gzip().Fetch(page, kSystemCodePageReply))
        return;
    QString nickName = Take(page, "nickName : '", "'");
    CleanFileName(nickName, kNoFallbackNumber, true);
    site.SetOwnerFolder(nickName);
    for (const QString &piece : PiecesAfter(page, QStringLiteral(R"(<li class="w-cover)"))) {
        AlbumEntry work;
        if (!ReadNeteaseWork(piece, work))
            continue;
        if (!site.AddAlbum(work))
            return;
    }
}

void ListNeteaseWorkPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    // Only the page's picture list is read.
    PageRequest request = PageRequest(album.m_strUrl).Gzip().StopAt("photoidsList");
    request.Http().m_skipThrough = "window.picList";
    QString text;
    if (!request.Fetch(text, kSystemCodePageReply))
        return;
    for (QString &piece : PiecesAfter(text, QStringLiteral(",url:'"))) {
        QString address = Before(piece, "'");
        if (address.isEmpty())
            continue;
        const QString title = Take(piece, ",picDesc:'", "'");
        if (!site.AddPicture(address, title.isEmpty() ? album.m_strName : title, QString(), albumIndex))
            return;
    }
}

void FetchNeteaseAlbumList(SiteContext &site, QString &input, bool &)
{
    if (FoundAfterStart(input, HostName(hosts::kNeteaseWorks))) {
        ListNeteaseWorks(site, input);
        site.SetSubType(NETEASE_WORKS);
    } else {
        ListNeteaseAlbums(site, input);
    }
}

} // namespace

QString NeteasePictureAddress(const QString &value)
{
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    const QString server = slash > 0 ? value.left(slash) : QString();
    const QString rest = slash > 0 ? value.mid(slash) : value;
    const char *domain = value.contains(QLatin1String("/photo/")) ? hosts::kNeteaseOldPicture
                                                                  : hosts::kNeteasePicture;
    return QStringLiteral("http://img") + server + QLatin1Char('.') + HostName(domain) + rest;
}

void ListNeteaseAlbums(SiteContext &site, const QString &address)
{
    QString page;
    if (!PageRequest(address).Gzip().Fetch(page, kSystemCodePageReply))
        return;
    const QString user = NeteaseUserName(page);
    site.SetOwnerFolder(user);
    if (user.isEmpty()) {
        site.Tell(Translate("Netease", kWrongAddress));
        return;
    }
    QString dataAddress = Take(page, "albumUrl : '", "'");
    site.Family<NeteaseState>().m_strUser = user;
    if (dataAddress.isEmpty())
        dataAddress = DataAddressFromHome(address, user);
    QString data;
    if (!PageRequest(dataAddress).Gzip().Fetch(data, kSystemCodePageReply))
        return;
    for (const QString &piece : PiecesAfter(data, QStringLiteral("{id:"))) {
        AlbumEntry album;
        if (!ReadNeteaseAlbum(user, piece, album))
            continue;
        if (!site.AddAlbum(album))
            return;
    }
}

void ListNeteasePhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    QString address;
    QString data;
    if (!AlbumDataFile(site, album, address) || !FetchDataFile(site, album, address, data))
        return;
    for (QString &piece : PiecesAfter(data, QStringLiteral("{id:"))) {
        const QString value = PictureValue(piece);
        if (value.isEmpty())
            continue;
        const QString title = Take(piece, "desc:'", "'");
        QString url = NeteasePictureAddress(value);
        if (!site.AddPicture(url, title.isEmpty() ? album.m_strName : title, QString(), albumIndex))
            return;
    }
}

const SiteFamily kNetease{
    .m_site = Site::Netease,
    .m_pName = "网易相册",
    .m_domains = {"163.com"},
    .m_fnListCase = FetchNeteaseAlbumList,
    .m_photoRows = {{NETEASE_WORKS, {ListNeteaseWorkPhotos}}, {SUB_ANY, {ListNeteasePhotos}}},
    .m_pSourceFile = __FILE__,
};
