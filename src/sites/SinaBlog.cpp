// Sina blogs (site 4): a blog's photo categories and its articles, and
// their pictures.
#include "SinaBlog.h"

#include "HttpClient.h"
#include "Ini.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"

namespace {

// The end of the link to a blog's next page.
const QString kNextPageLink = QStringLiteral(R"(">下一页)");
// Article links of an article list, in the older and the newer page style.
const QString kArticleMarker = QStringLiteral(R"(class="atc_title">)");
const QString kArticleLineMarker = QStringLiteral(R"(class="SG_j_linedot)");

constexpr int kBlogPageRetries = 3;
constexpr int kBlogRetryPauseMs = 4000;
constexpr int kBlogPagePauseMs = 2000;

// The blog's title from a blog page, without the portal's "_新浪..." tail;
// text moves past the title's start.
QString BlogTitle(QString &text)
{
    QString title = StripTags(Take(text, "<title>", "</"));
    KeepBefore(title, QStringLiteral("_新浪"));
    return title;
}

// One category (the text after one `"category":"`); false when it has no
// name.
bool ReadBlogCategory(QString piece, AlbumEntry &album)
{
    const qsizetype end = piece.indexOf(QLatin1String("\","));
    if (end < 0)
        return false;
    album.m_strName = UnescapeUnicode(piece.left(end));
    if (album.m_strName.isEmpty())
        return false;
    album.m_nPicCount = LeadingNumber(Take(piece, R"(pic_cnt":")", R"(")"));
    album.m_strUrl = Unslashed(Take(piece, R"(ctg_url":")", R"(")"));
    album.m_strCoverUrl = Unslashed(Take(piece, R"(big_url":")", R"(")"));
    return true;
}

// The original-size address of a thumbnail. The page escapes the "&" before
// the size suffix; an escape that survived decoding is undone here.
QString BlogPhotoAddress(QString &piece)
{
    QString address = Take(piece, R"(src=")", R"(")");
    address.replace(QLatin1String("/small/"), QLatin1String("/orignal/"));
    while (address.contains(QLatin1String("&amp;")))
        address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return address;
}

// The pictures of one category page; false when the download was stopped.
bool AddBlogPhotoPage(SiteContext &site, const QString &text, int albumIndex)
{
    for (QString piece : PiecesAfter(text, QStringLiteral(R"(class="pt_border")"))) {
        QString address = BlogPhotoAddress(piece);
        const QString title = Take(piece, R"(title=")", R"(")");
        if (!site.AddPicture(address, title, QString(), albumIndex, QString(), QStringLiteral(".jpg")))
            return false;
    }
    return true;
}

// One article link (the text after one separator); false when it has no
// title and no text.
bool ReadArticleLink(QString piece, AlbumEntry &album)
{
    album.m_strName = Value(piece, R"(title=")", R"(")");
    album.m_strUrl = Value(piece, R"(href=")", R"(")");
    if (album.m_strName.isEmpty())
        album.m_strName = Value(piece, ">", "</");
    return !album.m_strName.isEmpty();
}

// Adds the articles of one list page; false when the list fetch was asked
// to stop.
bool AddArticlePage(SiteContext &site, const QString &text, const QString &separator)
{
    for (const QString &piece : PiecesAfter(text, separator)) {
        AlbumEntry album;
        if (!ReadArticleLink(piece, album))
            continue;
        if (!site.AddAlbum(album))
            return false;
    }
    return true;
}

// The article's own title, cleaned into one name component; text moves past
// it.
QString ArticleTitle(QString &text, int albumIndex)
{
    QString title = Take(text, R"(class="titName)", "</");
    CutThrough(title, QStringLiteral(">"));
    CleanFileName(title, albumIndex, false);
    return title;
}

// Names the album after its article, before its folder is made, unless
// another album of the list has that name: two albums must never share a
// folder, or the second would overwrite the first one's pictures.
void RenameAlbum(SiteContext &site, int albumIndex, const QString &name)
{
    for (int i = 0; i < site.AlbumCount(); ++i)
        if (i != albumIndex && site.Album(i).m_strName == name)
            return;
    site.EditAlbum(albumIndex).m_strName = name;
}

// The original-size address of the article's first picture, or "" when the
// article shows none. The picture links carry the address after "&url=";
// when not every picture has such a link, the lazy-load source is read.
QString FirstArticlePicture(QString text)
{
    CutThrough(text, QStringLiteral(R"(class="articalContent)"));
    const QString link = QStringLiteral("&url=");
    const QString source = QStringLiteral(R"(real_src =")");
    const QString &separator = CountOccurrences(text, link) == CountOccurrences(text, source) ? link : source;
    QStringList pieces;
    if (SplitText(text, separator, pieces) < 1)
        return QString();
    QString address = pieces[1].left(pieces[1].indexOf(QLatin1Char('"')));
    for (const char *size : {"/middle/", "/bmiddle/", "/mw690/"})
        address.replace(QLatin1String(size), QLatin1String("/orignal/"));
    return address;
}

// A category page; a failed fetch is asked again after a pause, up to
// kBlogPageRetries times. False when it never came, the download was stopped
// meanwhile, or it was empty.
bool FetchBlogPhotoPage(SiteContext &site, const QString &address, QString &text)
{
    const PageRequest request = PageRequest(address).Gzip().Referer(address);
    HttpResponse response;
    for (int failures = 0; !HttpFetch(response, request.Http(), request.FetchFlags());) {
        if (++failures > kBlogPageRetries)
            return false;
        SleepMs(kBlogRetryPauseMs);
        if (site.DownStopped())
            return false;
    }
    DecodeReply(response, text, kTextReply);
    return !text.isEmpty();
}

} // namespace

void ListSinaBlogAlbums(SiteContext &site, const QString &address)
{
    PageRequest request = PageRequest(address).Gzip();
    QString text;
    if (!request.Fetch(text))
        return;
    site.SetOwnerFolder(BlogTitle(text));
    const QString uid = Take(text, "articlelist_", "_");
    site.Family<SinaBlogState>().m_strUid = uid;
    request.Url(QStringLiteral("http://%1/services/ctg_list_ctg.php?format=gsonv&uid=")
                    .arg(HostName(hosts::kSinaBlogPhoto))
                + uid);
    if (!request.Fetch(text))
        return;
    for (const QString &piece : PiecesAfter(text, QStringLiteral(R"("category":")"))) {
        AlbumEntry album;
        if (!ReadBlogCategory(piece, album))
            continue;
        if (!site.AddAlbum(album))
            return;
    }
}

void ListSinaBlogPhotos(SiteContext &site, int albumIndex)
{
    const QString category = site.Album(albumIndex).m_strUrl;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // Pictures of an earlier run are skipped, so a page may add nothing.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&category](int page, const QString &) {
        return category + QStringLiteral("/page") + QString::number(page);
    };
    paging.m_fetch = [&site](const QString &address, QString &text) {
        return FetchBlogPhotoPage(site, address, text);
    };
    paging.m_read = [&](int, QString &text) {
        const bool more = text.contains(kNextPageLink);
        if (!AddBlogPhotoPage(site, text, albumIndex))
            return PageVerdict{false};
        if (more)
            SleepMs(kBlogPagePauseMs);
        return PageVerdict{more};
    };
    ReadPages(site, paging);
}

void ListSinaArticleAlbums(SiteContext &site, const QString &listAddress)
{
    // An address without "_" names no list page.
    if (listAddress.isEmpty())
        return;
    QString separator = kArticleMarker;
    Paging paging;
    // Links without a title are skipped, so a page may add nothing.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_request.Gzip();
    paging.m_address = [&listAddress](int page, const QString &) {
        return listAddress + QLatin1Char('_') + QString::number(page) + QStringLiteral(".html");
    };
    paging.m_read = [&](int page, QString &text) {
        const bool more = text.contains(kNextPageLink);
        if (page == 1) {
            site.SetOwnerFolder(BlogTitle(text));
            // The newer page style decides for every later page too.
            if (!text.contains(separator))
                separator = kArticleLineMarker;
        }
        return PageVerdict{AddArticlePage(site, text, separator) && more};
    };
    ReadPages(site, paging);
}

void ListSinaArticlePhotos(SiteContext &site, int albumIndex)
{
    const QString articleUrl = site.Album(albumIndex).m_strUrl;
    QString text;
    // Comments and the rest of the page hold no picture of the article.
    if (!PageRequest(articleUrl).Gzip().StopAt(QByteArrayLiteral(R"(class="shareUp">)")).Fetch(text))
        return;
    const QString pictureHeaders = QStringLiteral("Referer:") + articleUrl;
    QString title = ArticleTitle(text, albumIndex);
    if (title.isEmpty())
        title = site.Album(albumIndex).m_strName;
    else
        RenameAlbum(site, albumIndex, title);
    // One picture per article: the first.
    QString address = FirstArticlePicture(text);
    if (!address.isEmpty())
        site.AddPicture(address, title, pictureHeaders, albumIndex, QString(), QStringLiteral(".jpg"));
}
