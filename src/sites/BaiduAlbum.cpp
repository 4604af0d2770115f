// A user's albums on the Baidu album service and their pictures.
#include "BaiduAlbum.h"

#include "Baidu.h"
#include "Ini.h"
#include "Qzone.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QSet>

namespace {

const char *const kPrivateAlbumQuestion =
    QT_TRANSLATE_NOOP("BaiduAlbum", "为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框");

// The albums a user page carries in its "mobileAlbum" data, quoted like
// script values: name: 'x', sign: 'y'. Empty when the page has none.
QStringList UserPageAlbumPieces(QString page)
{
    if (CutThrough(page, QStringLiteral("mobileAlbum:")) < 0)
        return {};
    KeepBefore(page, QStringLiteral("userAlbumList"));
    page.replace(QLatin1String(R"(":")"), QLatin1String(": '"));
    page.replace(QLatin1String(R"(",")"), QLatin1String("',"));
    return PiecesAfter(page, "create_time:");
}

// One album of the user page; false when it has no sign.
bool ReadUserPageAlbum(QString piece, AlbumEntry &album)
{
    album.m_strName = UnescapeUnicode(Take(piece, "album_name: '", "'"));
    album.m_strUrl = Take(piece, "album_sign: '", "'");
    if (album.m_strUrl.isEmpty())
        return false;
    album.m_nPicCount = LeadingNumber(Take(piece, "album_picture_total: '", "'"));
    // Escaped slashes would leave the grid a cover it cannot fetch.
    album.m_strCoverUrl = Unslashed(Take(piece, "picture_cover: '", "'"));
    album.m_strUrl = Unslashed(album.m_strUrl);
    return true;
}

// One album of an album-list page (the text after one `"picture_cover`);
// false when it has no sign.
bool ReadListedAlbum(QString piece, AlbumEntry &album)
{
    album.m_strCoverUrl = Unslashed(Take(piece, R"(":")", R"(")"));
    album.m_strName = UnescapeUnicode(Take(piece, R"(album_name":")", R"(")"));
    album.m_strUrl = Take(piece, R"(album_sign":")", R"(")");
    if (album.m_strUrl.isEmpty())
        return false;
    album.m_nPicCount = LeadingNumber(Take(piece, R"(picture_total":)", R"(")"));
    album.m_strUrl = Unslashed(album.m_strUrl);
    return true;
}

// False when the list was stopped.
bool AddUserPageAlbums(SiteContext &site, const QString &page)
{
    for (const QString &piece : UserPageAlbumPieces(page)) {
        AlbumEntry album;
        if (!ReadUserPageAlbum(piece, album))
            continue;
        if (!site.AddAlbum(album))
            return false;
    }
    return true;
}

QString AlbumListPageAddress(const QString &userId, const QString &lastSign)
{
    return QStringLiteral("http://%1/album/list/%2?size=2000&album_type=0&album_sign=%3&_=%4")
        .arg(HostName(hosts::kBaiduAlbum), userId, lastSign, RandomStamp());
}

QString PhotoListAddress(const QString &sign)
{
    return QStringLiteral("http://%1/picture/album/list/%2").arg(HostName(hosts::kBaiduAlbum), sign);
}

QString PhotoPageAddress(const QString &sign, int count)
{
    return PhotoListAddress(sign)
           + QStringLiteral("?format=json&size=100&pn=%1&width=80&t=%2&resolution=1280")
                 .arg(QString::number(count), RandomStamp());
}

// The full-size address of a thumbnail: the picture's file under
// "album/pic/item" on the thumbnail's server.
QString FullSizeAddress(const QString &thumbnail)
{
    const QString file = thumbnail.mid(qMax<qsizetype>(thumbnail.lastIndexOf(QLatin1Char('/')), 0));
    QString server = thumbnail;
    KeepBefore(server, QStringLiteral("album"));
    return server + QStringLiteral("album/pic/item") + file;
}

// An album that lists nothing although it counts pictures may be private:
// offers the site's check once. True when the user went through it.
bool VerifiedPrivateAlbum(SiteContext &site, const AlbumEntry &album)
{
    if (!site.Ask(Translate("BaiduAlbum", kPrivateAlbumQuestion)))
        return false;
    site.OpenPageWindow(PhotoListAddress(album.m_strUrl), 0);
    return true;
}

// One picture (the text after one "picture_name"); false when the download
// was stopped.
bool AddAlbumServicePicture(SiteContext &site, QString piece, int albumIndex)
{
    const QString title = UnescapeUnicode(Take(piece, R"(":")", R"(")"));
    const QString thumbnail = Unslashed(Take(piece, R"(img_src":")", R"(")"));
    return AddTitledPicture(site, FullSizeAddress(thumbnail), title, albumIndex);
}

// Adds the album of every piece of an album-list page, lastSign becoming
// the sign of each; false when the page has none or the list fetch is asked
// to stop.
bool AddListedAlbums(SiteContext &site, const QString &text, QString &lastSign)
{
    const QStringList pieces = PiecesAfter(text, R"("picture_cover)");
    if (pieces.isEmpty())
        return false;
    for (const QString &piece : pieces) {
        AlbumEntry album;
        if (!ReadListedAlbum(piece, album))
            continue;
        lastSign = album.m_strUrl;
        if (!site.AddAlbum(album))
            return false;
    }
    return true;
}

// The user page, read up to its feedback block, and then the album-list
// pages (with the same cut).
void ListBaiduAlbums(SiteContext &site, const QString &userId)
{
    const PageRequest request = PageRequest().Gzip().StopAt(R"(id="feedback")");
    QString text;
    if (!PageRequest(request)
             .Url(QStringLiteral("http://%1/u/%2").arg(HostName(hosts::kBaiduAlbum), userId))
             .Fetch(text))
        return;
    site.SetOwnerFolder(userId);
    if (!AddUserPageAlbums(site, text))
        return;
    // Each page goes on after the last album of the one before; a page that
    // would not move on is never asked twice.
    QSet<QString> asked;
    QString lastSign;
    Paging paging;
    paging.m_request = request;
    paging.m_address = [&](int, const QString &cursor) {
        asked.insert(cursor);
        return AlbumListPageAddress(userId, cursor);
    };
    paging.m_read = [&](int, QString &page) {
        const bool more = AddListedAlbums(site, page, lastSign);
        return PageVerdict{more && !asked.contains(lastSign), lastSign};
    };
    ReadPages(site, paging);
}

// Any other Baidu page names its user after "/profile/"; false when the
// page could not be read.
bool ReadProfileUser(QString &input)
{
    QString page;
    if (!PageRequest(input).Gzip().Fetch(page))
        return false;
    input = Value(page, "/profile/", "\"");
    return true;
}

void FetchBaiduUser(SiteContext &site, QString &input)
{
    CutThroughEach(input, {"u/"});
    KeepBeforeEach(input, {"/", "?", "#", "&"});
    ListBaiduAlbums(site, input);
    site.SetSubType(BAIDU_ALBUM);
}

} // namespace

void FetchBaiduUserAlbumList(SiteContext &site, QString &input)
{
    if (!input.contains(QLatin1String("u/")) && !ReadProfileUser(input))
        return;
    FetchBaiduUser(site, input);
}

void ListBaiduPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    PageRequest request = PageRequest().Gzip();
    int count = 0; // pictures read so far: the next page starts there
    bool mayAsk = true;
    QString previous;
    for (;;) {
        QString text;
        if (!request.Url(PhotoPageAddress(album.m_strUrl, count)).Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        const QStringList pieces = PiecesAfter(text, "picture_name");
        if (pieces.isEmpty()) {
            if (album.m_nPicCount <= 0 || count > 0 || !mayAsk || !VerifiedPrivateAlbum(site, album))
                return;
            mayAsk = false;
            continue;
        }
        count += int(pieces.size());
        for (const QString &piece : pieces)
            if (!AddAlbumServicePicture(site, piece, albumIndex))
                return;
    }
}
