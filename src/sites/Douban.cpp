// The list fetch reads the album or film page and keeps it: the photo
// listing starts there and follows each page's next link, each address once.
#include "Douban.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kDoubanInputHelp =
    QT_TRANSLATE_NOOP("Douban",
                      "请输入豆瓣相册或电影图片的网址（网址里要有/photos），例如：\r\n"
                      "https://www.douban.com/photos/album/12345678/\r\n"
                      "https://movie.douban.com/subject/1234567/photos?type=S");
const char *const kDoubanNoAlbum = QT_TRANSLATE_NOOP(
    "Douban", "没有从这个网页读到豆瓣相册，请确认网址是相册或电影图片页的网址，并且在浏览器里能打开");
const QString kDoubanFilmFolder = QStringLiteral("豆瓣电影");
constexpr int kDoubanPagePauseMs = 2000;

PageRequest DoubanRequest(const QString &referer)
{
    return PageRequest().Gzip().Referer(referer);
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
    QString page;
    if (!DoubanRequest(input).Url(input).Fetch(page))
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
            site.Tell(Translate("Douban", kDoubanNoAlbum));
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

// Lists one page's pictures; the verdict's cursor is the next page's
// address. Film pages and some album layouts frame their pictures as
// covers, and the pages after keep the marker the first one needed.
PageVerdict ReadDoubanPage(SiteContext &site, int albumIndex, const QString &text, QString &marker,
                           QStringList &asked)
{
    if (!text.contains(marker))
        marker = QStringLiteral("class=\"cover\">");
    QStringList pieces = PiecesAfter(text, marker);
    if (pieces.isEmpty())
        return {false};
    for (QString &piece : pieces)
        if (!AddDoubanPicture(site, piece, albumIndex))
            return {false};

    QString rest = pieces.last();
    CutThrough(rest, QStringLiteral("class=\"next\">"), true);
    KeepBefore(rest, QStringLiteral("</span"));
    const QString next = Take(rest, "href=\"", "\"");
    // A page that links to itself or an earlier page is not read again.
    if (next.isEmpty() || asked.contains(next))
        return {false};
    SleepMs(kDoubanPagePauseMs);
    asked.append(next);
    return {true, next};
}

} // namespace

void FetchDoubanAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (!input.contains(QLatin1String("/photos"))) {
        site.Tell(Translate("Douban", kDoubanInputHelp));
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
    const PageRequest request = DoubanRequest(site.Album(albumIndex).m_strUrl);
    QString marker = QStringLiteral("class=\"photo_wrap\">");
    QStringList asked;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // Pieces without a picture add nothing; a page without pieces ends it.
    paging.m_bEndWhenNothingAdded = false;
    // The cursor is the next page's address; the first page is the one the
    // list fetch kept.
    paging.m_address = [](int, const QString &next) { return next; };
    paging.m_fetch = [&site, &request](const QString &address, QString &text) {
        if (address.isEmpty()) {
            text = site.Family<DoubanState>().m_strFirstPage;
            return !text.isEmpty();
        }
        return PageRequest(request).Url(address).Fetch(text);
    };
    paging.m_read = [&](int, QString &text) { return ReadDoubanPage(site, albumIndex, text, marker, asked); };
    ReadPages(site, paging);
}
