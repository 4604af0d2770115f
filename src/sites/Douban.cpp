#include "Douban.h"

#include "ListDispatch.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kDoubanInputHelp = QStringLiteral(
    "请输入豆瓣相册或电影图片的网址（网址里要有/photos），例如：\r\n"
    "https://www.douban.com/photos/album/12345678/\r\n"
    "https://movie.douban.com/subject/1234567/photos?type=S");
const QString kDoubanNoAlbum =
    QStringLiteral("没有从这个网页读到豆瓣相册，请确认网址是相册或电影图片页的网址，并且在浏览器里能打开");
const QString kDoubanFilmFolder = QStringLiteral("豆瓣电影");
constexpr int kDoubanPagePauseMs = 2000;

HttpRequest DoubanRequest(const QString &referer)
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader + QStringLiteral("\r\nReferer: ") + referer;
    return request;
}

// The picture count of an album page: the number between "共" and "张", or
// the next one when the first reads 0.
int DoubanPictureCount(QString &text)
{
    const int count = IntAtStart(Take(text, "共", "张"));
    return count != 0 ? count : IntAtStart(Take(text, "共", "张"));
}

// The album or film page: film pages take their name from the title and go
// into one folder for all films.
void ListDoubanPage(SiteContext &site, const QString &input, bool film)
{
    site.Family<DoubanState>().m_strFirstPage.clear();
    HttpRequest request = DoubanRequest(input);
    request.m_strUrl = input;
    QString page;
    if (!FetchText(request, page))
        return;
    QString text = page;

    AlbumEntry album;
    if (film) {
        album.m_strName = Value(text, "<title>", "</title>");
        site.SetOwnerFolder(kDoubanFilmFolder);
    } else {
        album.m_strName = Value(text, "的相册-", "</title>");
        QString owner = Value(text, "<title>", "的相册");
        if (owner.isEmpty()) {
            owner = Value(text, "title>", "图片").trimmed();
            album.m_strName = owner;
        }
        if (owner.isEmpty()) {
            site.Tell(kDoubanNoAlbum);
            return;
        }
        CleanFileName(owner, kNoFallbackNumber, true);
        site.SetOwnerFolder(owner);
    }
    CutThrough(text, QStringLiteral("pl photitle"), true);

    album.m_strUrl = input;
    album.m_nKind = 0;
    album.m_nPicCount = DoubanPictureCount(text);
    if (site.AddAlbum(album))
        site.Family<DoubanState>().m_strFirstPage = page;
}

// The picture of one piece of a Douban page; false when the download should
// end. The extractions consume the piece in the page's order, so what is
// left holds the paging links.
bool AddDoubanPicture(SiteContext &site, QString &piece, int albumIndex)
{
    const QString href = Take(piece, "href=\"", "\"");
    const QString header = QStringLiteral("Referer: ") + href;
    QString description = Take(piece, "title=\"", "\"");
    // Thumbnail addresses name the large picture by their size part.
    QString address = Take(piece, "src=\"", "\"")
                          .replace(QLatin1String("/lthumb/"), QLatin1String("/large/"))
                          .replace(QLatin1String("/m/"), QLatin1String("/raw/"))
                          .replace(QLatin1String(".webp"), QLatin1String(".jpg"));
    if (description.isEmpty())
        description = Take(piece, "class=\"name\">", "<");
    if (address.isEmpty())
        return !site.DownStopped(); // nothing to download; "http:" alone would only fail
    return site.AddPicture(address, description, header, albumIndex);
}

} // namespace

void FetchDoubanAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (!input.contains(QLatin1String("/photos"))) {
        site.Tell(kDoubanInputHelp);
        return;
    }
    KeepBeforeEach(input, {"&", "*", "?"});
    if (!input.endsWith(QLatin1Char('/')))
        input += QLatin1Char('/');
    if (input.contains(HostName(hosts::kDoubanFilm))) {
        ListDoubanPage(site, input, true);
        site.SetSubType(DOUBAN_FILM);
    } else {
        ListDoubanPage(site, input, false);
        site.SetSubType(DOUBAN_ALBUM);
    }
    autoDownload = true;
}

void ListDoubanPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    HttpRequest request(DoubanRequest(album.m_strUrl));
    QString marker = QStringLiteral("class=\"photo_wrap\">");
    int pagesRead = 0;
    QString address;
    QStringList asked;
    for (;;) {
        QString text;
        if (pagesRead == 0) {
            text = site.Family<DoubanState>().m_strFirstPage;
        } else {
            request.m_strUrl = address;
            if (!FetchText(request, text))
                return;
        }
        ++pagesRead;
        // Film pages and some album layouts frame their pictures as covers.
        if (!text.contains(marker))
            marker = QStringLiteral("class=\"cover\">");
        QStringList pieces = PiecesAfter(text, marker);
        if (pieces.isEmpty())
            return;
        for (QString &piece : pieces)
            if (!AddDoubanPicture(site, piece, albumIndex))
                return;

        QString rest = pieces.last();
        CutThrough(rest, QStringLiteral("class=\"next\">"), true);
        KeepBefore(rest, QStringLiteral("</span"));
        address = Take(rest, "href=\"", "\"");
        SleepMs(kDoubanPagePauseMs);
        // A page that links to itself or an earlier page is not read again.
        if (address.isEmpty() || asked.contains(address) || site.DownStopped())
            return;
        asked.append(address);
    }
}
