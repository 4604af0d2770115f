// Weibo albums (site 4): a user's albums and the pictures of the user's
// posts, paged by the value each page names for the next.
#include "Weibo.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"

namespace {

const QString kPostPicturesAlbum = QStringLiteral("博文配图");

constexpr int kWeiboPagePauseMs = 600;
constexpr int kWeiboImageHosts = 3;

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
void AddPostPicturesAlbum(SiteContext &site, const QString &uid)
{
    AlbumEntry album;
    album.m_strName = kPostPicturesAlbum;
    album.m_strUrl = WeiboRoot() + QStringLiteral("ajax/profile/getImageWall?uid=") + uid;
    site.AddAlbum(album);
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
bool AddWeiboPage(SiteContext &site, const QString &text, int albumIndex, const QString &pictureHeaders,
                  int &counter)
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
        if (!site.AddPicture(address, title, pictureHeaders, albumIndex, QString(), QString()))
            return false;
    }
    return true;
}

} // namespace

void ListWeiboAlbums(SiteContext &site, const QString &address)
{
    WeiboState &state = site.Family<WeiboState>();
    state.m_strAddress = address;
    const QString user = WeiboUser(address);
    if (user.isEmpty())
        return;
    // The embedded browser holds the Weibo login.
    PageRequest request = PageRequest(WeiboRoot() + QStringLiteral("ajax/profile/info?custom=") + user)
                              .Gzip()
                              .BrowserCookies(site, address);
    QString text;
    if (!request.Fetch(text))
        return;
    const QString uid = Take(text, R"("id":)", ",").trimmed();
    state.m_strUid = uid;
    QString name = Take(text, R"(screen_name":")", R"(")");
    if (name.isEmpty())
        name = uid;
    CleanFileName(name, kNoFallbackNumber, true);
    site.SetOwnerFolder(name);
    if (uid.isEmpty())
        return;
    request.Url(WeiboRoot() + QStringLiteral("ajax/profile/getImageWall?uid=") + uid
                + QStringLiteral("&sinceid=0&has_album=true"));
    if (!request.Fetch(text))
        return;
    for (const QString &piece : PiecesAfter(text, QStringLiteral(R"("pic_title")")))
        if (!site.AddAlbum(ReadWeiboAlbum(piece)))
            return;
    AddPostPicturesAlbum(site, uid);
}

void ListWeiboPhotos(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    const QString pictureHeaders = QStringLiteral("Referer: ") + WeiboRoot();
    int counter = 0;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // A page may hold the album's cover alone.
    paging.m_bEndWhenNothingAdded = false;
    const PageRequest request = PageRequest()
                                    .Gzip()
                                    .Referer(site.Family<WeiboState>().m_strAddress)
                                    .Attempts(3, 4)
                                    .BrowserCookies(site, WeiboRoot());
    paging.m_address = [&albumUrl](int, const QString &since) {
        return WeiboPhotoPageAddress(albumUrl, since.isEmpty() ? QStringLiteral("0") : since);
    };
    paging.m_fetch = [&request](const QString &address, QString &text) {
        SleepMs(kWeiboPagePauseMs);
        return PageRequest(request).Url(address).Fetch(text);
    };
    paging.m_read = [&](int, QString &text) {
        // A value too short to be real ends the paging, and so does one
        // that repeats.
        const QString next = NextSinceId(text);
        const bool added = AddWeiboPage(site, text, albumIndex, pictureHeaders, counter);
        return PageVerdict{added && next.size() >= 2, next};
    };
    ReadPages(site, paging);
}
