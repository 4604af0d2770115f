// NetEase photo albums and works (site 2) and Lofter blogs (site 19): the
// sites' list-fetch cases, their album lists and their photo listings.
#include "NeteaseLofter.h"

#include "GleanerEngine.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

#include <QDateTime>

namespace {

const QString kWrongAddress = QStringLiteral("输入网址有误，应该输入相册网址或首页网址");
const QString kNotPublic = QStringLiteral(
    "该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载");
const QString kVerifyQuestion =
    QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");
const QString kNotLofterBlog =
    QStringLiteral("输入的网址不是LOFTER博客的网址，请输入博客首页或文章的网址后重新获取");
const QString kNoLofterBlogId =
    QStringLiteral("没有找到该LOFTER博客的编号，请确认网址无误后重新获取");
const QString kArchivePrefix = QStringLiteral("归档 - ");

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
constexpr int kLofterPostsAsked = 50;
constexpr qsizetype kMaxPostBody = 1023;

// ---- small helpers ------------------------------------------------------

// The text before the first occurrence of ch, or all of it.
QString Before(const QString &text, QChar ch)
{
    return text.left(text.indexOf(ch));
}

HttpRequest GetRequest(const QString &url)
{
    HttpRequest request(url);
    request.m_strHeaders = kGzipHeader;
    return request;
}

void AddPlainPicture(CGleanerEngine &dlg, QString address, const QString &title, int albumIndex)
{
    dlg.AddPicture(address, title, QString(), albumIndex);
}

// ---- NetEase albums -----------------------------------------------------

QString DefaultPicture(const char *path)
{
    return QStringLiteral("http://%1%2").arg(HostName(hosts::kNeteaseDefaultPicture),
                                             QString::fromLatin1(path));
}

QString AlbumDataAddress(const QString &user, const QString &param0, const QString &tail)
{
    return QStringLiteral("http://") + HostName(hosts::kNeteasePhoto) + QStringLiteral("/photo/")
           + user + kAlbumDataCall + param0 + tail;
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
    const QString home =
        address.indexOf(WorksHostStart()) > 1
            ? QStringLiteral("http://%1.%2/album/").arg(user, HostName(hosts::kNeteaseWorks))
            : QStringLiteral("http://%1/%2").arg(HostName(hosts::kNeteasePhoto), user);
    QString page;
    if (!FetchText(GetRequest(home), page, RF_GUNZIP))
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
    if (!FetchText(GetRequest(AlbumDataAddress(user, QStringLiteral("number%3A") + id,
                                               kAlbumDataTail)),
                   reply, RF_GUNZIP | RF_UTF8))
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
    album.m_strCreateTime = Before(piece, QLatin1Char(','));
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
bool FreshDataAddress(const QString &user, const QString &param0, const QString &tail,
                      QString &address)
{
    QString reply;
    if (!FetchText(GetRequest(AlbumDataAddress(user, param0, tail)), reply, RF_GUNZIP))
        return false;
    address = QStringLiteral("http://") + Take(reply, R"(,")", R"(")");
    return address.contains(QLatin1String(".js"));
}

// The data-file address of an album: a stored address, or for an album
// that is not public the one the service gives once the user has answered
// the album's question in the page window.
bool AlbumDataFile(CGleanerEngine &dlg, const AlbumEntry &album, QString &address)
{
    const qsizetype length = album.m_strUrl.size();
    if (length == 0) {
        dlg.Host().MessageBox(kNotPublic);
        return false;
    }
    if (length >= kDataAddressMinLength) {
        address = QStringLiteral("http://") + album.m_strUrl;
        return true;
    }
    if (!dlg.Host().AskYesNo(kVerifyQuestion))
        return false;
    dlg.Host().OpenPageWindow(QStringLiteral("http://%1/%2/list/#aid=%3&m=1&p=1")
                                  .arg(HostName(hosts::kNeteasePhoto), dlg.m_strParam3, album.m_strUrl),
                              0);
    return FreshDataAddress(dlg.m_strParam3, QStringLiteral("number%3A") + album.m_strUrl,
                            kVerifiedDataTail, address);
}

// The album's data file; a stale (empty) one is asked for again by the
// album id.
bool FetchDataFile(const CGleanerEngine &dlg, const AlbumEntry &album, const QString &address,
                   QString &data)
{
    if (FetchText(GetRequest(address), data, RF_GUNZIP) && data.size() > kEmptyDataFileLength)
        return true;
    QString fresh;
    return FreshDataAddress(dlg.m_strParam3, QStringLiteral("string%3A") + album.m_strCreateTime,
                            kAlbumDataTail, fresh)
           && FetchText(GetRequest(fresh), data, RF_GUNZIP);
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

// ---- Lofter -------------------------------------------------------------

QByteArray ArchiveBody(const QString &blogId)
{
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral("000");
    const QStringList lines = {
        QStringLiteral("callCount=1"),
        QStringLiteral("scriptSessionId=${scriptSessionId}187"),
        QStringLiteral("httpSessionId="),
        QStringLiteral("c0-scriptName=ArchiveBean"),
        QStringLiteral("c0-methodName=getArchivePostByTime"),
        QStringLiteral("c0-id=0"),
        QStringLiteral("c0-param0=boolean:false"),
        QStringLiteral("c0-param1=number:") + blogId,
        QStringLiteral("c0-param2=number:") + now, // posts older than now
        QStringLiteral("c0-param3=number:%1").arg(kLofterPostsAsked),
        QStringLiteral("c0-param4=boolean:false"),
        QStringLiteral("batchId=1"),
    };
    return TextToGbk(lines.join(kCrLf)).left(kMaxPostBody);
}

// The archive service's newest posts of the blog.
HttpRequest ArchiveRequest(const QString &blog, const QString &blogId)
{
    HttpRequest request(blog
                        + QStringLiteral("dwr/call/plaincall/ArchiveBean.getArchivePostByTime.dwr"));
    request.m_strMethod = QStringLiteral("POST");
    request.m_strHeaders = kGzipHeader + kCrLf + QStringLiteral("Referer: http://")
                           + HostName(hosts::kLofter) + kCrLf
                           + QStringLiteral("Content-Type: text/plain");
    request.m_pPostData = ArchiveBody(blogId);
    return request;
}

// One post piece (the text after one ".blogId="); false when it has no
// permalink.
bool ReadLofterPost(const QString &blog, QString piece, AlbumEntry &post)
{
    QString name = Take(piece, R"(.title=")", R"(")");
    const QString permalink = Take(piece, R"(.permalink=")", R"(")");
    if (permalink.isEmpty())
        return false;
    if (name.isEmpty())
        name = Take(piece, R"(noticeLinkTitle=")", R"(")");
    name = UnescapeUnicode(name);
    post.m_strName = name.isEmpty() ? permalink : name;
    post.m_strUrl = blog + QStringLiteral("post/") + permalink;
    post.m_nPicCount = -1;
    post.m_nKind = 0;
    return true;
}

// The part of a post page that holds the post's own pictures.
void KeepPostBody(QString &text)
{
    KeepBefore(text, QStringLiteral(R"(class="nctitle)"));
    const QString photoPost = QStringLiteral(R"(class="m-detail m-detail-photo)");
    if (FoundAfterStart(text, photoPost))
        CutThrough(text, photoPost);
    else
        CutThrough(text, QStringLiteral(R"(div class="content)"));
}

// The post's first picture address that is neither a thumbnail nor a
// folder, or "".
QString FirstPostPicture(const QString &text)
{
    const QString bigImage = QStringLiteral(R"(bigimgsrc=")");
    const bool big = FoundAfterStart(text, bigImage);
    for (QString piece : PiecesAfter(text, big ? bigImage : QStringLiteral("<img "))) {
        QString address = big ? Before(piece, QLatin1Char('"')) : Take(piece, R"(src=")", R"(")");
        if (FoundAfterStart(address, QStringLiteral("x0x90.jpg")))
            continue;
        KeepBefore(address, QStringLiteral("?"));
        if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
            return address;
    }
    return QString();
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

void FetchNeteaseAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if (FoundAfterStart(input, HostName(hosts::kNeteaseWorks))) {
        ListNeteaseWorks(dlg, input);
        dlg.m_nSubType = 1;
    } else {
        ListNeteaseAlbums(dlg, input);
    }
}

void FetchLofterAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    KeepBefore(input, QStringLiteral("post/"));
    if (!input.endsWith(QLatin1Char('/')))
        input += QLatin1Char('/');
    ListLofterPosts(dlg, input);
}

void ListNeteaseAlbums(CGleanerEngine &dlg, const QString &address)
{
    QString page;
    if (!FetchText(GetRequest(address), page, RF_GUNZIP))
        return;
    dlg.m_strSaveSubDir = NeteaseUserName(page);
    if (dlg.m_strSaveSubDir.isEmpty()) {
        dlg.Host().MessageBox(kWrongAddress);
        return;
    }
    QString dataAddress = Take(page, "albumUrl : '", "'");
    dlg.m_strParam3 = dlg.m_strSaveSubDir;
    if (dataAddress.isEmpty())
        dataAddress = DataAddressFromHome(address, dlg.m_strParam3);
    QString data;
    if (!FetchText(GetRequest(dataAddress), data, RF_GUNZIP))
        return;
    for (const QString &piece : PiecesAfter(data, QStringLiteral("{id:"))) {
        AlbumEntry album;
        if (!ReadNeteaseAlbum(dlg.m_strParam3, piece, album))
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return;
    }
}

void ListNeteasePhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry &album = dlg.m_pAlbums->At(albumIndex);
    QString address;
    QString data;
    if (!AlbumDataFile(dlg, album, address) || !FetchDataFile(dlg, album, address, data))
        return;
    for (QString &piece : PiecesAfter(data, QStringLiteral("{id:"))) {
        const QString value = PictureValue(piece);
        if (value.isEmpty())
            continue;
        const QString title = Take(piece, "desc:'", "'");
        AddPlainPicture(dlg, NeteasePictureAddress(value),
                        title.isEmpty() ? album.m_strName : title, albumIndex);
        if (DownStopped(dlg))
            return;
    }
}

void ListNeteaseWorks(CGleanerEngine &dlg, const QString &address)
{
    QString page;
    if (!FetchText(GetRequest(address), page, RF_GUNZIP))
        return;
    QString nickName = Take(page, "nickName : '", "'");
    CleanFileName(nickName, kNoFallbackNumber, true);
    dlg.m_strSaveSubDir = nickName;
    // The page shows all of the user's works at once.
    for (const QString &piece : PiecesAfter(page, QStringLiteral(R"(<li class="w-cover)"))) {
        AlbumEntry work;
        if (!ReadNeteaseWork(piece, work))
            continue;
        dlg.AddAlbum(work);
        if (ListStopped(dlg))
            return;
    }
}

void ListNeteaseWorkPhotos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry &album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request = GetRequest(album.m_strUrl);
    // Only the page's picture list is read.
    request.m_strSkipThrough = "window.picList";
    request.m_strStopAt = "photoidsList";
    QString text;
    if (!FetchText(request, text, RF_GUNZIP))
        return;
    for (QString &piece : PiecesAfter(text, QStringLiteral(",url:'"))) {
        const QString address = Before(piece, QLatin1Char('\''));
        if (address.isEmpty())
            continue;
        const QString title = Take(piece, ",picDesc:'", "'");
        AddPlainPicture(dlg, address, title.isEmpty() ? album.m_strName : title, albumIndex);
        if (DownStopped(dlg))
            return;
    }
}

void ListLofterPosts(CGleanerEngine &dlg, const QString &blog)
{
    QString page;
    if (!FetchText(GetRequest(blog + QStringLiteral("view")), page, RF_GUNZIP | RF_UTF8))
        return;
    QString title = Take(page, "<title>", "</title>");
    if (!title.startsWith(kArchivePrefix)) {
        dlg.Host().MessageBox(kNotLofterBlog);
        return;
    }
    CutThrough(title, kArchivePrefix);
    CleanFileName(title, kNoFallbackNumber, true);
    dlg.m_strSaveSubDir = title;
    dlg.m_strParam1 = Take(page, "blogId=", R"(")");
    if (dlg.m_strParam1.isEmpty()) {
        dlg.Host().MessageBox(kNoLofterBlogId);
        return;
    }
    // One request: the newest posts only.
    QString reply;
    if (!FetchText(ArchiveRequest(blog, dlg.m_strParam1), reply, RF_GUNZIP))
        return;
    for (const QString &piece : PiecesAfter(reply, QStringLiteral(".blogId="))) {
        AlbumEntry post;
        if (!ReadLofterPost(blog, piece, post))
            continue;
        dlg.AddAlbum(post);
        if (ListStopped(dlg))
            return;
    }
}

void ListLofterPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text;
    if (!FetchText(GetRequest(dlg.m_pAlbums->At(albumIndex).m_strUrl), text, RF_GUNZIP))
        return;
    KeepPostBody(text);
    const QString address = FirstPostPicture(text);
    if (address.isEmpty())
        return;
    // One picture per post.
    AddPlainPicture(dlg, address, QStringLiteral("图片%1").arg(dlg.m_job.Count() + 1), albumIndex);
}
