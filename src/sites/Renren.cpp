// Renren (site 3): users' albums in the new-style and the classic pages,
// public pages' albums and the posts of Renren sites. Every request is a
// plain GET with one header line and a single attempt; a failed or empty
// reply ends the operation.
#include "Renren.h"

#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kNothingFound =
    QT_TRANSLATE_NOOP("Renren",
                      "错误原因：\n1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)\n"
                      "2.你没有该相册的访问权限.");
const char *const kSiteNothingFound = QT_TRANSLATE_NOOP(
    "Renren", "1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取");
const char *const kPasswordQuestion = QT_TRANSLATE_NOOP("Renren", "加密相册,是否输入密码");
const QString kRefererHeader = QStringLiteral("Referer: ");
const QString kClassicPager = QStringLiteral("first-page clearfix");

// A longer "name" means the page was not an album page.
constexpr qsizetype kMaxAlbumNameLength = 300;
constexpr int kPasswordAlbum = 1; // bit of AlbumEntry::m_nKind
constexpr int kClassicPageSize = 40;
// Above any real position, so that the first picture of a link reply counts.
constexpr int kFirstLinkPosition = 6553500;

// The site's hosts answer plain http.
QString HttpRoot(const char *host)
{
    return QStringLiteral("http://") + HostName(host);
}

bool FetchPage(const QString &url, QString &text)
{
    return PageRequest(url).Gzip().Fetch(text);
}

// The owner's name in a page title such as "张三的相册 - 人人网".
QString OwnerFromTitle(QString &text)
{
    return Before(Take(text, "<title>", "</title>"), "的相册");
}

// ---- new-style pages -------------------------------------------------------

// ".../album-123/v7" -> ".../album-123/": the slash before "v7" is kept.
QString V7AlbumAddress(const QString &input)
{
    const qsizetype at = input.indexOf(QLatin1String("/v7"));
    return at < 0 ? input : input.left(at + 1);
}

void AddV7Album(SiteContext &site, const QString &input)
{
    QString text;
    if (!FetchPage(input, text))
        return;
    const QString userName = Take(text, R"(name : ")", R"(")");
    AlbumEntry album;
    album.m_strName = Take(text, "albumName':'", "'");
    if (album.m_strName.size() > kMaxAlbumNameLength)
        return;
    album.m_strUrl = V7AlbumAddress(input);
    album.m_nKind = 0;
    album.m_nPicCount = IntAtStart(Take(text, "photoCount':", ","));
    site.AddAlbum(album);
    CutThroughEach(text, {"fd-nav-item"});
    const QString profile = StripTags(Take(text, R"(/profile">)", "</"));
    // The profile link of one's own album reads "my home page".
    site.SetOwnerFolder(profile == QStringLiteral("我的主页") ? userName : profile);
}

// One entry of the script's album list (the text after one `"cover"`).
AlbumEntry ReadV7ListAlbum(QString piece, const QString &id)
{
    AlbumEntry album;
    album.m_strCoverUrl = Unslashed(Take(piece, R"(")", R"(")"));
    album.m_strName = UnescapeUnicode(Take(piece, R"(albumName":")", R"(")"));
    const QString albumId = Take(piece, R"(albumId":")", R"(")");
    album.m_strUrl = HttpRoot(hosts::kRenrenPhoto) + QStringLiteral("/photo/%1/album-%2/").arg(id, albumId);
    if (FoundAfterStart(piece, QStringLiteral(R"(sourceControl":4,)")))
        album.m_nKind = kPasswordAlbum;
    album.m_nPicCount = IntAtStart(Take(piece, R"(photoCount":)", ","));
    return album;
}

void ListV7Albums(SiteContext &site, const QString &id)
{
    QString text;
    // The fragment is part of the address the site's own page asks for.
    if (!FetchPage(HttpRoot(hosts::kRenrenPhoto)
                       + QStringLiteral("/photo/%1/albumlist/v7?showAll=1#").arg(id),
                   text))
        return;
    site.SetOwnerFolder(OwnerFromTitle(text));
    CutThroughEach(text, {"'albumList'"});
    KeepBeforeEach(text, {"</script>"});
    for (const QString &piece : PiecesAfter(text, R"("cover")"))
        if (!site.AddAlbum(ReadV7ListAlbum(piece, id)))
            return;
}

// New-style ("v7") pages: one album's address holding "/v7", or a numeric
// user or public-page id for the whole list.
void ListRenrenAlbums(SiteContext &site, const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("/album-")))
        AddV7Album(site, input);
    else
        ListV7Albums(site, input);
}

// ---- classic pages ---------------------------------------------------------

void AddClassicAlbum(SiteContext &site, const QString &input)
{
    QString text;
    if (!FetchPage(input, text))
        return;
    QString tabs = Value(text, R"(class="nav-tabs">)", "</ul>");
    const QString firstTab = StripTags(Take(tabs, "<li>", "</li>"));
    // The first tab of one's own album reads "my albums".
    site.SetOwnerFolder(firstTab == QStringLiteral("我的相册") ? Value(text, R"(guestName" value=")", R"(")")
                                                               : firstTab);
    CutThroughEach(text, {R"(class="ablum-infor">)"});
    AlbumEntry album;
    album.m_strName = Take(text, "<h1>", "<span");
    if (album.m_strName.size() > kMaxAlbumNameLength)
        return;
    album.m_strUrl = input;
    album.m_nKind = 0;
    album.m_nPicCount = IntAtStart(Take(text, R"(">()", "张"));
    site.AddAlbum(album);
}

QString ClassicListAddress(const QString &id, int pass)
{
    if (pass == 0)
        return HttpRoot(hosts::kRenrenPhoto) + QStringLiteral("/photo/%1/album/relatives?curpage=1").arg(id);
    return HttpRoot(hosts::kRenrenPhoto)
           + QStringLiteral("/photo/%1/album/relatives/ajax?offset=%2&limit=%3")
                 .arg(id, QString::number(pass * kClassicPageSize), QString::number(kClassicPageSize));
}

// The first page gives the owner. When it is not the album list itself, the
// whole list is asked for in one reply, which then ends the paging. False
// when there is no list.
bool ReadClassicFirstPage(SiteContext &site, const QString &id, QString &text, bool &more)
{
    site.SetOwnerFolder(OwnerFromTitle(text));
    if (text.contains(kClassicPager))
        return true;
    more = false;
    const QString oneShot = HttpRoot(hosts::kRenrenPhoto)
                            + QStringLiteral("/photo/%1/ajax?__view=async-html&offset=0&limit=500").arg(id);
    return FetchPage(oneShot, text) && text.contains(kClassicPager);
}

// One item of the classic list (the text after one "<li>"). Albums without
// a name of their own are named by their kind.
AlbumEntry ReadClassicListAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, R"(href=")", R"(")");
    album.m_strCoverUrl = Take(piece, R"(data-src=")", R"(")");
    album.m_nPicCount = IntAtStart(Take(piece, R"(photo-num">)", "</div>"));
    QString name = Take(piece, R"(album-name">)", "</span>");
    if (FoundAfterStart(name, QStringLiteral(R"(class="userhead")"))) {
        name = QStringLiteral("头像相册");
    } else if (name.contains(QLatin1String(R"(class="phone)"))) {
        name = QStringLiteral("手机相册");
    } else if (name.contains(QLatin1String(R"(class="password)"))) {
        name = QStringLiteral("加密相册");
        album.m_nKind = kPasswordAlbum;
    }
    album.m_strName = StripTags(name);
    return album;
}

// One pass of the classic list; the first may replace itself by the whole
// list in one reply.
PageVerdict ReadClassicPass(SiteContext &site, const QString &id, int pass, QString &text)
{
    PageVerdict verdict;
    if (pass == 0 && !ReadClassicFirstPage(site, id, text, verdict.m_bMore))
        return PageVerdict{false};
    CutThroughEach(text, {R"(class="album-list)", "<ul"});
    KeepBefore(text, kClassicPager);
    const QStringList pieces = PiecesAfter(text, "<li>");
    if (pieces.isEmpty())
        verdict.m_bMore = false;
    for (const QString &piece : pieces)
        if (!site.AddAlbum(ReadClassicListAlbum(piece)))
            return PageVerdict{false};
    return verdict;
}

void ListClassicAlbums(SiteContext &site, const QString &id)
{
    Paging paging;
    paging.m_nFirstPage = 0;
    paging.m_request.Gzip();
    paging.m_address = [&id](int pass, const QString &) { return ClassicListAddress(id, pass); };
    paging.m_read = [&](int pass, QString &text) { return ReadClassicPass(site, id, pass, text); };
    ReadPages(site, paging);
}

// Classic pages: one album's address, or a numeric user id.
void ListRenrenAlbumsClassic(SiteContext &site, const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("/album-")))
        AddClassicAlbum(site, input);
    else
        ListClassicAlbums(site, input);
}

// ---- public pages ----------------------------------------------------------

// One item of a public page's album page (the text after one `class="picitem`).
AlbumEntry ReadPageAlbum(QString piece)
{
    AlbumEntry album;
    const QString link = Take(piece, R"(href=")", R"(")");
    album.m_strUrl = HttpRoot(hosts::kRenrenPhoto) + QStringLiteral("/photo") + link + QLatin1Char('/');
    album.m_strUrl.replace(QLatin1String("/album/"), QLatin1String("/album-"));
    album.m_strCoverUrl = Take(piece, R"(data-src=")", R"(")");
    const QString name = Take(piece, R"("/>)", "</");
    album.m_nPicCount = IntAtStart(Take(piece, R"(piccount">)", "张"));
    album.m_strName = StripTags(name);
    return album;
}

PageVerdict ReadPublicPage(SiteContext &site, int page, QString &text)
{
    if (page == 0) {
        QString owner = OwnerFromTitle(text);
        CleanFileName(owner, kNoFallbackNumber, true);
        site.SetOwnerFolder(owner);
    }
    const QStringList pieces = PiecesAfter(text, R"(class="picitem)");
    // A page with a single album is the last one.
    const bool more = text.contains(QStringLiteral(R"(">下一页</a>)")) && pieces.size() > 1;
    for (const QString &piece : pieces)
        if (!site.AddAlbum(ReadPageAlbum(piece)))
            return PageVerdict{false};
    return PageVerdict{more};
}

// The albums of a public page, by its numeric id.
void ListRenrenPageAlbums(SiteContext &site, const QString &id)
{
    Paging paging;
    paging.m_nFirstPage = 0;
    paging.m_request.Gzip();
    paging.m_address = [&id](int page, const QString &) {
        return HttpRoot(hosts::kRenrenPage)
               + QStringLiteral("/%1/album?curpage=%2").arg(id, QString::number(page));
    };
    paging.m_read = [&site](int page, QString &text) { return ReadPublicPage(site, page, text); };
    ReadPages(site, paging);
}

// ---- Renren sites ----------------------------------------------------------

// A Renren site's archive as its address named it.
struct SiteArchive {
    QString m_strName;      // the site's name in its address
    QString m_strId;        // the site's number
    QString m_strTagFilter; // "&tag_id=<n>" when the address named a tag
};

QString SiteArchiveAddress(const SiteArchive &archive, const QString &month, int page)
{
    if (month.isEmpty())
        return HttpRoot(hosts::kRenrenSite)
               + QStringLiteral("/archive/archiveByTag?site_id=%1%2&page=%3")
                     .arg(archive.m_strId, archive.m_strTagFilter, QString::number(page));
    return HttpRoot(hosts::kRenrenSite)
           + QStringLiteral("/archive/archiveByTime?site_id=%1%2&month=%3&page=%4")
                 .arg(archive.m_strId, archive.m_strTagFilter, month, QString::number(page));
}

// The months of the site's archive, in page order; false when the archive
// could not be read.
bool ReadSiteMonths(const QString &siteId, QStringList &months)
{
    QString text;
    if (!FetchPage(HttpRoot(hosts::kRenrenSite) + QStringLiteral("/archive?site_id=%1").arg(siteId), text))
        return false;
    CutThroughEach(text, {R"(class="time_control)"});
    KeepBeforeEach(text, {"</section>"});
    for (const QString &piece : PiecesAfter(text, R"(mark=")"))
        months.append(Before(piece, R"(")"));
    return true;
}

// One post of an archive reply (the text after one `<div id=\"`; the reply
// is script text, so its quotes are escaped).
AlbumEntry ReadSitePost(QString piece, const QString &siteName)
{
    AlbumEntry album;
    const QString postId = Before(piece, R"(\")").remove(QLatin1String("feed"));
    album.m_strUrl =
        HttpRoot(hosts::kRenrenSite) + QStringLiteral("/%1?gid=%2&ajax=true").arg(siteName, postId);
    album.m_strName = UnescapeUnicode(Take(piece, R"(class=\"title\">)", R"(<\/)"));
    album.m_nPicCount = -1;
    return album;
}

// Every page of one month (or of the tag when month is empty), to the page
// without posts. False when the list fetch was stopped.
bool ListSiteMonth(SiteContext &site, const SiteArchive &archive, const QString &month)
{
    Paging paging;
    paging.m_nFirstPage = 0;
    paging.m_request.Gzip();
    paging.m_address = [&](int page, const QString &) { return SiteArchiveAddress(archive, month, page); };
    paging.m_read = [&](int, QString &text) {
        const QStringList posts = PiecesAfter(text, R"(<div id=\")");
        for (const QString &post : posts)
            if (!site.AddAlbum(ReadSitePost(post, archive.m_strName)))
                return PageVerdict{false};
        return PageVerdict{!posts.isEmpty()};
    };
    ReadPages(site, paging);
    return !site.ListStopped();
}

// The posts of a Renren site, by its address as typed (a tag filter
// included); each post is one album.
void ListRenrenSiteAlbums(SiteContext &site, const QString &address)
{
    QString page;
    if (!FetchPage(address, page))
        return;
    SiteArchive archive;
    QString siteName = address;
    CutThroughEach(siteName, {"com/"});
    archive.m_strName = Before(siteName, "?").trimmed();
    archive.m_strId = Value(page, "site_id=", R"(")");
    if (archive.m_strId.isEmpty())
        return;
    site.SetOwnerFolder(Value(page, "name:'", "'"));
    QStringList months;
    if (FoundAfterStart(address, QStringLiteral("tagId="))) {
        QString tag = address;
        CutThroughEach(tag, {"tagId="});
        QString tagItem = Value(page, R"(class="s")", "</li>");
        site.SetSubFolder(Take(tagItem, ">", "<"));
        archive.m_strTagFilter = QStringLiteral("&tag_id=") + Before(tag, "&");
        months.append(QString());
    } else if (!ReadSiteMonths(archive.m_strId, months)) {
        return;
    }
    for (const QString &month : months)
        if (!ListSiteMonth(site, archive, month))
            return;
}

// ---- the list-fetch case ---------------------------------------------------

void FetchRenrenOneAlbum(SiteContext &site, QString &input)
{
    KeepBeforeEach(input, {"?", "#"});
    site.SetSubType(RENREN_ALBUMS);
    if (FoundAfterStart(input, QStringLiteral("/v7")))
        ListRenrenAlbums(site, input);
    else
        ListRenrenAlbumsClassic(site, input);
    TellNothingFound(site, Translate("Renren", kNothingFound));
}

// A profile name in place of the id: the id is read from the name's page.
// False when that page could not be read.
bool LookUpProfileId(QString &name, bool pageMode)
{
    const char *host = pageMode ? hosts::kRenrenPage : hosts::kRenrenHome;
    QString text;
    if (!FetchPage(HttpRoot(host) + QLatin1Char('/') + name, text))
        return false;
    QString id = Value(text, "pid: '", "'");
    if (id.isEmpty())
        id = Value(text, "profile_owner =", ";");
    name = id.trimmed();
    return true;
}

void FetchRenrenUser(SiteContext &site, QString &input)
{
    const bool pageMode = input.contains(QLatin1String(hosts::kRenrenPage));
    site.SetSubType(RENREN_ALBUMS);
    if (pageMode) {
        CutThroughEach(input, {".com/"});
        KeepBeforeEach(input, {"/"});
    }
    CutThroughEach(input, {"id="});
    KeepBeforeEach(input, {"?", "/album", "/profile", "/channel-"});
    if (FoundAfterStart(input, QStringLiteral("/")))
        input.remove(0, input.lastIndexOf(QLatin1Char('/')) + 1);
    if (!IsAllDigits(input) && !LookUpProfileId(input, pageMode))
        return;
    input = input.trimmed();
    if (pageMode) {
        ListRenrenPageAlbums(site, input);
        if (site.AlbumCount() == 0)
            ListRenrenAlbums(site, input);
    } else {
        ListRenrenAlbums(site, input);
        if (site.AlbumCount() == 0)
            ListRenrenAlbumsClassic(site, input);
    }
    TellNothingFound(site, Translate("Renren", kNothingFound));
}

void FetchRenrenAlbumList(SiteContext &site, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("/album-"))) {
        FetchRenrenOneAlbum(site, input);
    } else if (!input.contains(QLatin1String(hosts::kRenrenSite))) {
        FetchRenrenUser(site, input);
    } else {
        site.SetSubType(RENREN_SITE);
        ListRenrenSiteAlbums(site, input);
        TellNothingFound(site, Translate("Renren", kSiteNothingFound));
    }
}

// ---- album pictures --------------------------------------------------------

// A password album opens in the page window, where the user types the
// password; the cookies it leaves open the album to the requests that
// follow. False when the user declined.
bool OpenPasswordAlbum(SiteContext &site, int albumIndex, const QString &pageAddress)
{
    if (!(site.Album(albumIndex).m_nKind & kPasswordAlbum))
        return true;
    if (!site.Ask(Translate("Renren", kPasswordQuestion)))
        return false;
    site.OpenPageWindow(pageAddress, 0);
    return true;
}

// Fetches the album page into text and names the album after its heading,
// before the album's folder is made; text is left after the heading. A page
// without a heading leaves the name alone.
bool RenameFromAlbumPage(SiteContext &site, int albumIndex, const QString &albumUrl, QString &text)
{
    if (!FetchPage(albumUrl, text))
        return false;
    CutThroughEach(text, {R"(class="ablum-infor">)"});
    QString name = Take(text, "<h1>", "<span");
    if (name.isEmpty())
        return true;
    CleanFileName(name, kNoFallbackNumber, true);
    site.EditAlbum(albumIndex).m_strName = name;
    return true;
}

QString V7PhotoPageAddress(const QString &albumUrl, int page)
{
    return QStringLiteral("%1bypage/ajax/v7?page=%2&pageSize=40").arg(albumUrl, QString::number(page));
}

// The pictures of a new-style album, numbered as they come.
void ListRenrenPhotos(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    if (!OpenPasswordAlbum(site, albumIndex, albumUrl))
        return;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // Pictures of an earlier run are skipped, so a page may add nothing.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_request.Gzip();
    paging.m_address = [&albumUrl](int page, const QString &) { return V7PhotoPageAddress(albumUrl, page); };
    paging.m_read = [&](int page, QString &text) {
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        for (QString piece : pieces) {
            QString url = Unslashed(Take(piece, R"(url":")", R"(")"));
            if (!site.AddPicture(url, QString::number(site.PictureCount() + 1),
                                 kRefererHeader + V7PhotoPageAddress(albumUrl, page), albumIndex))
                return PageVerdict{false};
        }
        return PageVerdict{!pieces.isEmpty()};
    };
    ReadPages(site, paging);
}

// ---- classic album pictures, page by page ----------------------------------

// The large picture's address from the picture's own page, next to the
// album's pages, when there is one; address stays as it is otherwise.
void ReadLargePicture(const QString &albumBase, const QString &photoId, QString &address)
{
    const QString owner = Before(albumBase, "/album-");
    QString text;
    if (!FetchPage(QStringLiteral("%1/photo-%2/large?xtype=album").arg(owner, photoId), text)
        || !FoundAfterStart(text, QStringLiteral(R"(class="photoes-box">)")))
        return;
    CutThroughEach(text, {R"(class="photoes-box">)"});
    address = Take(text, R"(src=")", R"(")");
}

// One picture of a by-page reply (the text after one `"position":`) of the
// album at albumBase; false when the download was stopped.
bool AddByPagePicture(SiteContext &site, const QString &albumBase, QString piece, const QString &headers,
                      int albumIndex)
{
    const QString photoId = Value(piece, R"("photoId":")", R"(")");
    QString address = Unslashed(Take(piece, R"("largeUrl":")", R"(")"));
    QString title = UnescapeUnicode(Take(piece, R"("title":")", R"(")"));
    if (title.isEmpty())
        title = site.Album(albumIndex).m_strName;
    // Only these two sizes are the full picture.
    if (!address.contains(QLatin1String("original_")) && !address.contains(QLatin1String("xlarge_")))
        ReadLargePicture(albumBase, photoId, address);
    return site.AddPicture(address, title, headers, albumIndex);
}

QString ByPageAddress(const QString &albumBase, int page)
{
    return QStringLiteral("%1/bypage/ajax?curPage=%2&pagenum=65535").arg(albumBase, QString::number(page));
}

void ListRenrenPhotosByPage(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    if (!OpenPasswordAlbum(site, albumIndex, albumUrl + QStringLiteral("/private")))
        return;
    const QString albumBase = Before(albumUrl, "?");
    Paging paging;
    paging.m_nFirstPage = 0;
    paging.m_adds = Paging::PICTURES;
    // Pictures of an earlier run are skipped, so a page may add nothing.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&albumBase](int page, const QString &) { return ByPageAddress(albumBase, page); };
    // Until a picture is listed, each page first reads the album page again
    // for the album's name.
    paging.m_fetch = [&](const QString &address, QString &text) {
        if (site.PictureCount() == 0 && !RenameFromAlbumPage(site, albumIndex, albumUrl, text))
            return false;
        return FetchPage(address, text);
    };
    paging.m_read = [&](int page, QString &text) {
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        for (const QString &piece : pieces)
            if (!AddByPagePicture(site, albumBase, piece, kRefererHeader + ByPageAddress(albumBase, page),
                                  albumIndex))
                return PageVerdict{false};
        return PageVerdict{!pieces.isEmpty()};
    };
    ReadPages(site, paging);
}

// ---- classic album pictures, link by link ----------------------------------

// The album page's link to its first picture.
bool ReadFirstLink(SiteContext &site, int albumIndex, const QString &albumUrl, QString &link)
{
    QString text;
    if (!RenameFromAlbumPage(site, albumIndex, albumUrl, text))
        return false;
    CutThroughEach(text, {R"(data-info="{album:')"});
    link = Take(text, R"(href=")", R"(")");
    return true;
}

enum class LinkPage { More, Ended, NothingNew };

// The pictures of one link reply below lastPos; each moves link on to its
// own link, so the last one read names the next reply.
LinkPage AddLinkPictures(SiteContext &site, const QStringList &pieces, const QString &headers, int albumIndex,
                         int &lastPos, QString &link)
{
    LinkPage result = LinkPage::NothingNew;
    for (QString piece : pieces) {
        const int pos = IntAtStart(Before(piece, ","));
        if (pos >= lastPos)
            continue;
        lastPos = pos;
        result = LinkPage::More;
        QString title = UnescapeUnicode(Take(piece, R"("originTitle":")", R"(")"));
        if (title.isEmpty())
            title = site.Album(albumIndex).m_strName;
        const QString large = Take(piece, R"("largeurl":")", R"(")");
        link = Unslashed(Take(piece, R"("link":")", R"(")"));
        QString address = Take(piece, R"("xLargeUrl":")", R"(")");
        if (address.isEmpty())
            address = large;
        address = Unslashed(address);
        // Position 1 is the album's first picture.
        if (!site.AddPicture(address, title, headers, albumIndex) || pos <= 1)
            return LinkPage::Ended;
    }
    return result;
}

// Each reply lists pictures around the one its address names; the listing
// follows the last new picture's link down towards position 1. This is no
// page-after-page list: the next address comes from the reply, and the
// falling positions end it when a reply brings nothing new.
void ListRenrenPhotosByLink(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    if (!OpenPasswordAlbum(site, albumIndex, albumUrl + QStringLiteral("/private")))
        return;
    int lastPos = kFirstLinkPosition;
    QString link;
    while (!site.DownStopped()) {
        if (site.PictureCount() == 0 && !ReadFirstLink(site, albumIndex, albumUrl, link))
            return;
        const QString address = link;
        QString text;
        if (!FetchPage(address, text) || !text.contains(QLatin1String(R"("list":)")))
            return;
        CutThroughEach(text, {R"("list":)"});
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        if (AddLinkPictures(site, pieces, kRefererHeader + address, albumIndex, lastPos, link)
            != LinkPage::More)
            return;
    }
}

// ---- Renren site posts -----------------------------------------------------

// A post's first picture of its main part.
void ListRenrenSitePhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    PageRequest request =
        PageRequest(album.m_strUrl).Gzip().StopAt(QByteArrayLiteral(R"(class="ccagreement">)"));
    request.Http().m_skipThrough = QByteArrayLiteral(R"(id="main-wrap")");
    QString text;
    if (!request.Fetch(text))
        return;
    const QString photo = QStringLiteral(R"(class="photo">)");
    const QStringList pieces = PiecesAfter(text, text.contains(photo) ? photo : QStringLiteral("<img"));
    if (pieces.isEmpty())
        return;
    QString piece = pieces.first();
    QString address = Take(piece, R"(data-src=")", R"(")");
    if (address.isEmpty())
        address = Take(piece, R"(src=")", R"(")");
    site.AddPicture(address, album.m_strName, kRefererHeader + album.m_strUrl, albumIndex);
}

} // namespace

const SiteFamily kRenren{
    .m_site = Site::Renren,
    .m_pName = "人人网",
    .m_domains = {"renren.com"},
    .m_fnListCase = FetchRenrenAlbumList,
    .m_photoRows = {{RENREN_ALBUMS, {ListRenrenPhotos, ListRenrenPhotosByPage, ListRenrenPhotosByLink}},
                    {RENREN_SITE, {ListRenrenSitePhotos}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_RENREN, 9, QT_TRANSLATE_NOOP("LoginMenu", "人人"), LoginWindow::Page,
                  "http://www.renren.com/", false}},
    .m_pSourceFile = __FILE__,
};
