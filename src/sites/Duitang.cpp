// Duitang albums (site 18 with Huaban), read through the site's JSON
// interface: a user's album list page after page, or the one album of an
// album address, and each album's pictures.
#include "Duitang.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDateTime>
#include <QSet>

namespace {

const char *const kDuitangInputHelp =
    QT_TRANSLATE_NOOP("Duitang",
                      "没有找到堆糖用户，请输入堆糖用户主页或专辑的网址，例如：\r\n"
                      "https://www.duitang.com/people/?user_id=12345678\r\n"
                      "https://www.duitang.com/album/?id=12345678");
const QString kDuitangSubDirPrefix = QStringLiteral("堆糖_");

constexpr int kDuitangAlbumsPerPage = 10;
constexpr int kDuitangPicturesPerPage = 24;
constexpr int kDuitangAlbumPauseMs = 1500;
constexpr int kDuitangPicturePauseMs = 2500;
constexpr int kDuitangSingleAlbumPauseMs = 2000;
// The interface's cache-busting stamp ends in a counter started from the
// clock below this value.
constexpr qint64 kDuitangStampCounterRange = 800;

PageRequest DuitangRequest(const QString &referer)
{
    return PageRequest().Gzip().Referer(referer);
}

// The one album of an album address, from the page the list fetch read.
void AddDuitangSingleAlbum(SiteContext &site)
{
    const DuitangState &state = site.Family<DuitangState>();
    QString page = state.m_strAlbumPage;
    AlbumEntry album;
    album.m_strUrl = state.m_strAlbumId;
    album.m_strName = Take(page, "album-title\">", "</");
    album.m_nPicCount = IntAtStart(Take(page, "count\">", "张"));
    album.m_nKind = 0;
    site.AddAlbum(album);
    SleepMs(kDuitangSingleAlbumPauseMs);
}

AlbumEntry ReadDuitangAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, ":", ",");
    album.m_strName = Take(piece, "name\":\"", "\"");
    album.m_nPicCount = IntAtStart(Take(piece, "count\":", ","));
    album.m_strCoverUrl = Take(piece, "covers\":[\"", "\"");
    album.m_nKind = 0;
    return album;
}

// Adds the albums of one list page; false when the paging ends here: the
// page held no album, brought none that an earlier page had not (the same
// page again would follow it forever), or the list fetch was asked to stop.
bool AddDuitangAlbums(SiteContext &site, QString text, QSet<QString> &seenIds)
{
    // User objects carry an "id" too; renamed, they do not look like albums.
    text.replace(QLatin1String("\"user\":{\"id\":"), QLatin1String("\"user\":{\"user_id\":"));
    QList<AlbumEntry> albums;
    bool anyNew = false;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("{\"id\""))) {
        albums.append(ReadDuitangAlbum(piece));
        if (!seenIds.contains(albums.last().m_strUrl)) {
            anyNew = true;
            seenIds.insert(albums.last().m_strUrl);
        }
    }
    if (!anyNew)
        return false;
    for (const AlbumEntry &album : albums) {
        if (album.m_strName.isEmpty())
            continue;
        if (!site.AddAlbum(album))
            return false;
    }
    return true;
}

// Joined as plain text: the escaped commas ("%2C") and an id from a page
// would read as placeholders of arg().
QString DuitangPicturesAddress(const QString &albumId, int start, qint64 seconds, qint64 counter)
{
    return HttpsRoot(hosts::kDuitang) + QStringLiteral("/napi/blog/list/by_album/?album_id=") + albumId
           + QStringLiteral("&limit=") + QString::number(kDuitangPicturesPerPage)
           + QStringLiteral(
               "&include_fields=top_comments%2Cis_root%2Csource_link%2Cbuyable"
               "%2Croot_id%2Cstatus%2Clike_count%2Csender%2Creply_count&start=")
           + QString::number(start) + QStringLiteral("&_=") + QString::number(seconds)
           + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

struct DuitangPicture {
    QString m_strAddress;
    QString m_strDescription;
};

// The pictures of one page, the part before "has_next" already cut off.
QList<DuitangPicture> ReadDuitangPictures(const QString &text)
{
    QList<DuitangPicture> pictures;
    for (QString piece : PiecesAfter(text, QStringLiteral("\"photo\""))) {
        DuitangPicture picture;
        // The list names thumbnails; without the size part it is the original.
        picture.m_strAddress = Take(piece, "path\":\"", "\"")
                                   .replace(QLatin1String(".thumb.224_0."), QLatin1String("."))
                                   .replace(QLatin1String(".thumb.700_0."), QLatin1String("."));
        if (picture.m_strAddress.size() < 8)
            continue;
        picture.m_strDescription = Take(piece, "msg\":\"", "\"");
        pictures.append(picture);
    }
    return pictures;
}

QString DuitangAlbumsAddress(const QString &userId, int start)
{
    return HttpsRoot(hosts::kDuitang) + QStringLiteral("/napi/album/list/by_user/?user_id=") + userId
           + QStringLiteral("&start=") + QString::number(start) + QStringLiteral("&limit=")
           + QString::number(kDuitangAlbumsPerPage);
}

void ListDuitangAlbums(SiteContext &site, const QString &userId)
{
    if (!site.Family<DuitangState>().m_strAlbumPage.isEmpty()) {
        AddDuitangSingleAlbum(site);
        return;
    }
    QSet<QString> seenIds;
    Paging paging;
    paging.m_request =
        DuitangRequest(HttpsRoot(hosts::kDuitang) + QStringLiteral("/people/?user_id=") + userId);
    paging.m_nFirstPage = 0;
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return DuitangAlbumsAddress(userId, page * kDuitangAlbumsPerPage);
    };
    // Each page waits its pause first; a stop during the pause asks for no
    // more.
    paging.m_fetch = [&](const QString &address, QString &text) {
        SleepMs(kDuitangAlbumPauseMs);
        return !site.ListStopped() && PageRequest(paging.m_request).Url(address).Fetch(text);
    };
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        return {AddDuitangAlbums(site, text, seenIds)};
    };
    ReadPages(site, paging);
}

} // namespace

void FetchDuitangAlbums(SiteContext &site, QString &input, bool &autoDownload)
{
    DuitangState &state = site.Family<DuitangState>();
    state.m_strAlbumPage.clear();
    QString page;
    if (!PageRequest(input).Gzip().Fetch(page))
        return;
    if (FoundAfterStart(input, QStringLiteral("/album/"))) {
        state.m_strAlbumPage = page;
        QString number = input;
        number.replace(QLatin1String("/album/?id="), QLatin1String("/album/"));
        CutThroughEach(number, {"album/"});
        KeepBeforeEach(number, {"?", "#", "/", "&"});
        state.m_strAlbumId = number;
        autoDownload = true;
    }
    QString userId = Value(page, "/people/?id=", "\"");
    if (userId.isEmpty()) {
        site.Tell(Translate("Duitang", kDuitangInputHelp));
        return;
    }
    CutThroughEach(userId, {"user_id="});
    KeepBeforeEach(userId, {"?", "#"});
    site.SetOwnerFolder(kDuitangSubDirPrefix + userId);
    ListDuitangAlbums(site, userId);
}

void ListDuitangPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const qint64 counter = RunTimeClockMs() % kDuitangStampCounterRange;
    QSet<QString> seenAddresses;
    Paging paging;
    paging.m_request =
        DuitangRequest(HttpsRoot(hosts::kDuitang) + QStringLiteral("/album/?id=") + album.m_strUrl);
    paging.m_nFirstPage = 0;
    paging.m_adds = Paging::PICTURES;
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return DuitangPicturesAddress(album.m_strUrl, page * kDuitangPicturesPerPage, seconds,
                                      counter + page);
    };
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        const bool more = text.contains(QLatin1String("more\":1"));
        KeepBefore(text, QStringLiteral("has_next\":"));
        bool anyNew = false;
        for (DuitangPicture picture : ReadDuitangPictures(text)) {
            if (!seenAddresses.contains(picture.m_strAddress)) {
                anyNew = true;
                seenAddresses.insert(picture.m_strAddress);
            }
            if (!site.AddPicture(picture.m_strAddress, picture.m_strDescription, QString(), albumIndex))
                return {false};
        }
        // A page that brought nothing new would be followed by the same
        // again, however long the reply keeps saying there is more.
        if (!more || !anyNew)
            return {false};
        SleepMs(kDuitangPicturePauseMs);
        return {true};
    };
    ReadPages(site, paging);
}
