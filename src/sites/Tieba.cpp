// Tieba: a forum's albums, a thread as one album, and the pictures of each.
#include "Tieba.h"

#include "Baidu.h"
#include "Ini.h"
#include "Qzone.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

#include <QSet>

namespace {

// "http://imgsrc.baidu.com/forum/pic/item/<id>.jpg": a forum picture at full size.
QString ForumPictureAddress(const QString &id)
{
    return QStringLiteral("http://%1/forum/pic/item/%2.jpg").arg(HostName(hosts::kBaiduPicture), id);
}

// A forum or thread address cut to its forum name ("kw=" value).
QString ForumName(QString input)
{
    CutThroughEach(input, {"kw="});
    KeepBeforeEach(input, {"/", "?", "#", "&"});
    return input;
}

QString ForumAlbumPageAddress(const QString &forum, int page)
{
    return QStringLiteral("http://%1/photo/g?kw=%2&alt=jview&pn=%3&rn=30&cat_id=all&_=%4")
        .arg(HostName(hosts::kTieba), forum, QString::number(page), RandomStamp());
}

// One album of a forum's album page (the text after one
// `class=\"grbm_ele_wrapper`); the reply carries HTML inside JSON strings, so
// its attribute quotes come escaped. False when the album has no link.
bool ReadForumAlbum(QString piece, AlbumEntry &album)
{
    album.m_strUrl = Unslashed(Take(piece, R"(href=\")", R"(\")"));
    CutThrough(album.m_strUrl, QStringLiteral("p/")); // the thread id
    if (album.m_strUrl.isEmpty())
        return false;
    album.m_strCoverUrl = Unslashed(Take(piece, R"(src=\")", R"(\")"));
    CutThrough(piece, QStringLiteral("grbm_ele_pic_amount"));
    album.m_nPicCount = LeadingNumber(Take(piece, ">", "<"));
    album.m_strName = UnescapeUnicode(Take(piece, R"(title=\")", R"(\")"));
    return true;
}

QString ForumPicturePageAddress(const QString &forum, const QString &thread, int page)
{
    return QStringLiteral(
               "http://%1/photo/g/bw/picture/list?kw=%2&alt=jview&rn=200&tid=%3"
               "&pn=%4&ps=0&pe=200&wall_type=v&_=%5")
        .arg(HostName(hosts::kTieba), forum, thread, QString::number(page), RandomStamp());
}

// One picture of a forum album (the text after one `pic_id"`); false when
// the download was stopped.
bool AddForumAlbumPicture(SiteContext &site, QString piece, int albumIndex)
{
    const QString id = Take(piece, R"(")", R"(")");
    const QString title = UnescapeUnicode(Take(piece, R"(descr":")", R"(")"));
    return AddTitledPicture(site, ForumPictureAddress(id), title, albumIndex);
}

// The picture guide of a thread, from the picture after lastId on.
QString ThreadGuideAddress(const QString &photoPage, const QString &lastId)
{
    QString address = photoPage
                      + QStringLiteral("&see_lz=1&from_page=0&alt=jview&next=50&prev=1&pic_id=%1&_=%2")
                            .arg(lastId, RandomStamp());
    return address.replace(QLatin1String("/photo/p"), QLatin1String("/photo/bw/picture/guide"));
}

// One picture of a thread (the text after one `"img":`); lastId becomes its
// id. False when the download was stopped.
bool AddThreadPicture(SiteContext &site, QString piece, int albumIndex, QString &lastId)
{
    lastId = Take(piece, R"(id":")", R"(")");
    QString address = Unslashed(Take(piece, R"(waterurl":")", R"(")"));
    if (address.isEmpty())
        address = ForumPictureAddress(lastId);
    const QString title = UnescapeUnicode(Take(piece, R"(descr":")", R"(")"));
    return AddTitledPicture(site, address, title, albumIndex);
}

// Adds the album of every piece of a forum's album page; more is false
// when the page has none or the list fetch is asked to stop.
PageVerdict AddForumAlbums(SiteContext &site, const QString &text)
{
    const QStringList pieces = PiecesAfter(text, R"(class=\"grbm_ele_wrapper)");
    if (pieces.isEmpty())
        return {false};
    for (const QString &piece : pieces) {
        AlbumEntry album;
        if (ReadForumAlbum(piece, album) && !site.AddAlbum(album))
            return {false};
    }
    return {};
}

void ListTiebaAlbums(SiteContext &site, const QString &forum)
{
    Paging paging;
    paging.m_request = PageRequest().Gzip();
    paging.m_address = [&](int page, const QString &) { return ForumAlbumPageAddress(forum, page); };
    paging.m_read = [&](int, QString &text) { return AddForumAlbums(site, text); };
    // A page of albums without links goes on to the next.
    paging.m_bEndWhenNothingAdded = false;
    ReadPages(site, paging);
}

// One album for a thread's picture page ("/photo/p?kw=...&fp=1&tid=...").
void AddTiebaPostAlbum(SiteContext &site, const QString &address)
{
    QString text;
    // The thread's picture page comes in the system code page.
    if (!PageRequest(address).Gzip().Fetch(text, RF_GUNZIP))
        return;
    AlbumEntry album;
    album.m_strUrl = address;
    album.m_strName = Take(text, "title' : '", "'");
    album.m_nPicCount = -1;
    site.AddAlbum(album);
}

void FetchTiebaForum(SiteContext &site, const QString &input)
{
    const QString forum = ForumName(input);
    site.Family<TiebaState>().m_strForum = forum;
    ListTiebaAlbums(site, forum);
    site.SetOwnerFolder(UrlDecodeUtf8(forum));
    site.SetSubType(TIEBA_FORUM);
}

// A thread address (".../p/<number>") becomes the thread's picture page,
// with the forum name its page links to. False when the thread page could
// not be read.
bool ToThreadPhotoPage(QString &input)
{
    QString thread = input;
    CutThroughEach(thread, {"com/p/"});
    KeepBeforeEach(thread, {"/", "?", "#", "&"});
    QString page;
    if (!PageRequest(input).Gzip().Fetch(page))
        return false;
    const QString forum = Value(page, "?kw=", "\"");
    input = QStringLiteral("http://%1/photo/p?kw=%2&fp=1&tid=%3").arg(HostName(hosts::kTieba), forum, thread);
    return true;
}

void FetchTiebaThread(SiteContext &site, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, QStringLiteral("com/p/")) && !ToThreadPhotoPage(input))
        return;
    AddTiebaPostAlbum(site, input);
    const QString forum = ForumName(input);
    site.Family<TiebaState>().m_strForum = forum;
    site.SetOwnerFolder(UrlDecodeUtf8(forum));
    site.SetSubType(TIEBA_THREAD);
    if (site.AlbumCount() == 1)
        autoDownload = true;
}

} // namespace

void FetchTiebaAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, QStringLiteral("photo/p?kw="))
        || FoundAfterStart(input, QStringLiteral("com/p/")))
        FetchTiebaThread(site, input, autoDownload);
    else
        FetchTiebaForum(site, input);
}

void ListTiebaAlbumPhotos(SiteContext &site, int albumIndex)
{
    const QString thread = site.Album(albumIndex).m_strUrl;
    PageRequest request = PageRequest().Gzip();
    QString previous;
    for (int page = 1;; ++page) {
        QString text;
        if (!request.Url(ForumPicturePageAddress(site.Family<TiebaState>().m_strForum, thread, page))
                 .Fetch(text))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        const QStringList pieces = PiecesAfter(text, R"(pic_id")");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces)
            if (!AddForumAlbumPicture(site, piece, albumIndex))
                return;
    }
}

void ListTiebaPostPhotos(SiteContext &site, int albumIndex)
{
    const QString photoPage = site.Album(albumIndex).m_strUrl;
    PageRequest request = PageRequest().Gzip();
    // Each reply repeats the picture it was asked after; a position that
    // would not move on is never asked twice.
    QSet<QString> asked;
    for (QString lastId; !asked.contains(lastId);) {
        asked.insert(lastId);
        QString text;
        if (!request.Url(ThreadGuideAddress(photoPage, lastId)).Fetch(text))
            return;
        if (!lastId.isEmpty())
            CutThrough(text, lastId);
        const QStringList pieces = PiecesAfter(text, R"("img":)");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces)
            if (!AddThreadPicture(site, piece, albumIndex, lastId))
                return;
    }
}
