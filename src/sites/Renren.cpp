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
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

const QString kNothingFound =
    QStringLiteral("错误原因：\n1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)\n"
                   "2.你没有该相册的访问权限.");
const QString kSiteNothingFound =
    QStringLiteral("1、没有获取到相册，需要你在登录菜单里登录一个人人帐号(登录时勾上下次自动登录)后重新获取");
const QString kPasswordQuestion = QStringLiteral("加密相册,是否输入密码");

// A longer "name" means the page was not an album page.
constexpr qsizetype kMaxAlbumNameLength = 300;
constexpr int kPasswordAlbum = 1; // bit of AlbumEntry::m_nKind
constexpr int kClassicPageSize = 40;
// Above any real position, so that the first picture of a link reply counts.
constexpr int kFirstLinkPosition = 6553500;

// ---- text helpers ----------------------------------------------------------

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void Cut(QString &text, const char *marker)
{
    CutThrough(text, Text(marker));
}

bool Has(const QString &text, const char *marker)
{
    return text.contains(Text(marker));
}

bool HasAfterStart(const QString &text, const char *marker)
{
    return FoundAfterStart(text, Text(marker));
}

QString HostAddress(const char *host, const QString &pathAndQuery)
{
    return QStringLiteral("http://") + QLatin1String(host) + pathAndQuery;
}

QString Referer(const QString &address)
{
    return QStringLiteral("Referer: ") + address;
}

// The owner's name in a page title such as "张三的相册 - 人人网".
QString OwnerFromTitle(QString &text)
{
    return Before(Take(text, "<title>", "</title>"), "的相册");
}

// ---- requests ------------------------------------------------------------

// GETs url; false when the fetch failed or the reply decoded to nothing.
bool FetchText(const QString &url, QString &text, const QByteArray &skipThrough = {},
               const QByteArray &stopAt = {})
{
    HttpRequest request(url);
    request.m_strHeaders = kGzipHeader;
    request.m_strSkipThrough = skipThrough;
    request.m_strStopAt = stopAt;
    HttpResponse response;
    return FetchText(request, response, text);
}

// ---- Renren, new-style pages ----------------------------------------------

// ".../album-123/v7" -> ".../album-123/": the slash before "v7" is kept.
QString V7AlbumAddress(const QString &input)
{
    const qsizetype at = input.indexOf(QLatin1String("/v7"));
    return at < 0 ? input : input.left(at + 1);
}

void AddV7Album(SiteContext &site, const QString &input)
{
    QString text;
    if (!FetchText(input, text))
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
    Cut(text, "fd-nav-item");
    const QString profile = StripTags(Take(text, R"(/profile">)", "</"));
    // The profile link of one's own album reads "my home page".
    site.SetOwnerFolder(profile == Text("我的主页") ? userName : profile);
}

// One entry of the script's album list (the text after one `"cover"`).
AlbumEntry ReadV7ListAlbum(QString piece, const QString &id)
{
    AlbumEntry album;
    album.m_strCoverUrl = Unslashed(Take(piece, R"(")", R"(")"));
    album.m_strName = UnescapeUnicode(Take(piece, R"(albumName":")", R"(")"));
    const QString albumId = Take(piece, R"(albumId":")", R"(")");
    album.m_strUrl = HostAddress(hosts::kRenrenPhoto, QStringLiteral("/photo/%1/album-%2/").arg(id, albumId));
    if (HasAfterStart(piece, R"(sourceControl":4,)"))
        album.m_nKind = kPasswordAlbum;
    album.m_nPicCount = IntAtStart(Take(piece, R"(photoCount":)", ","));
    return album;
}

void ListV7Albums(SiteContext &site, const QString &id)
{
    QString text;
    // The fragment is part of the address the site's own page asks for.
    const QString address =
        HostAddress(hosts::kRenrenPhoto, QStringLiteral("/photo/%1/albumlist/v7?showAll=1#").arg(id));
    if (!FetchText(address, text))
        return;
    site.SetOwnerFolder(OwnerFromTitle(text));
    Cut(text, "'albumList'");
    KeepBefore(text, QStringLiteral("</script>"));
    for (const QString &piece : PiecesAfter(text, R"("cover")"))
        if (!site.AddAlbum(ReadV7ListAlbum(piece, id)))
            return;
}

// ---- Renren, classic pages -------------------------------------------------

void AddClassicAlbum(SiteContext &site, const QString &input)
{
    QString text;
    if (!FetchText(input, text))
        return;
    QString tabs = Value(text, R"(class="nav-tabs">)", "</ul>");
    const QString firstTab = StripTags(Take(tabs, "<li>", "</li>"));
    // The first tab of one's own album reads "my albums".
    site.SetOwnerFolder(firstTab == Text("我的相册") ? Value(text, R"(guestName" value=")", R"(")") : firstTab);
    Cut(text, R"(class="ablum-infor">)");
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
        return HostAddress(hosts::kRenrenPhoto,
                           QStringLiteral("/photo/%1/album/relatives?curpage=1").arg(id));
    return HostAddress(
        hosts::kRenrenPhoto,
        QStringLiteral("/photo/%1/album/relatives/ajax?offset=%2&limit=%3")
            .arg(id, QString::number(pass * kClassicPageSize), QString::number(kClassicPageSize)));
}

// The first page gives the owner. When it is not the album list itself, the
// whole list is asked for in one reply, which then ends the paging. False
// when there is no list.
bool ReadClassicFirstPage(SiteContext &site, const QString &id, QString &text, bool &more)
{
    site.SetOwnerFolder(OwnerFromTitle(text));
    if (Has(text, "first-page clearfix"))
        return true;
    more = false;
    const QString oneShot = HostAddress(
        hosts::kRenrenPhoto, QStringLiteral("/photo/%1/ajax?__view=async-html&offset=0&limit=500").arg(id));
    return FetchText(oneShot, text) && Has(text, "first-page clearfix");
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
    if (HasAfterStart(name, R"(class="userhead")")) {
        name = Text("头像相册");
    } else if (Has(name, R"(class="phone)")) {
        name = Text("手机相册");
    } else if (Has(name, R"(class="password)")) {
        name = Text("加密相册");
        album.m_nKind = kPasswordAlbum;
    }
    album.m_strName = StripTags(name);
    return album;
}

void ListClassicAlbums(SiteContext &site, const QString &id)
{
    bool more = true;
    for (int pass = 0; more && !site.ListStopped(); ++pass) {
        QString text;
        if (!FetchText(ClassicListAddress(id, pass), text))
            return;
        if (pass == 0 && !ReadClassicFirstPage(site, id, text, more))
            return;
        Cut(text, R"(class="album-list)");
        Cut(text, "<ul");
        KeepBefore(text, QStringLiteral("first-page clearfix"));
        const QStringList pieces = PiecesAfter(text, "<li>");
        if (pieces.isEmpty())
            more = false;
        for (const QString &piece : pieces)
            if (!site.AddAlbum(ReadClassicListAlbum(piece)))
                return;
    }
}

// ---- Renren public pages ---------------------------------------------------

// One item of a public page's album page (the text after one `class="picitem`).
AlbumEntry ReadPageAlbum(QString piece)
{
    AlbumEntry album;
    const QString link = Take(piece, R"(href=")", R"(")");
    album.m_strUrl = HostAddress(hosts::kRenrenPhoto, QStringLiteral("/photo") + link + QLatin1Char('/'));
    album.m_strUrl.replace(QLatin1String("/album/"), QLatin1String("/album-"));
    album.m_strCoverUrl = Take(piece, R"(data-src=")", R"(")");
    const QString name = Take(piece, R"("/>)", "</");
    album.m_nPicCount = IntAtStart(Take(piece, R"(piccount">)", "张"));
    album.m_strName = StripTags(name);
    return album;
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
        return HostAddress(hosts::kRenrenSite,
                           QStringLiteral("/archive/archiveByTag?site_id=%1%2&page=%3")
                               .arg(archive.m_strId, archive.m_strTagFilter, QString::number(page)));
    return HostAddress(hosts::kRenrenSite,
                       QStringLiteral("/archive/archiveByTime?site_id=%1%2&month=%3&page=%4")
                           .arg(archive.m_strId, archive.m_strTagFilter, month, QString::number(page)));
}

// The months of the site's archive, in page order; false when the archive
// could not be read.
bool ReadSiteMonths(const QString &siteId, QStringList &months)
{
    QString text;
    if (!FetchText(HostAddress(hosts::kRenrenSite, QStringLiteral("/archive?site_id=%1").arg(siteId)), text))
        return false;
    Cut(text, R"(class="time_control)");
    KeepBefore(text, QStringLiteral("</section>"));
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
        HostAddress(hosts::kRenrenSite, QStringLiteral("/%1?gid=%2&ajax=true").arg(siteName, postId));
    album.m_strName = UnescapeUnicode(Take(piece, R"(class=\"title\">)", R"(<\/)"));
    album.m_nPicCount = -1;
    return album;
}

// Every page of one month (or of the tag when month is empty). False when
// the list fetch was stopped.
bool ListSiteMonth(SiteContext &site, const SiteArchive &archive, const QString &month)
{
    for (int page = 0; !site.ListStopped(); ++page) {
        QString text;
        if (!FetchText(SiteArchiveAddress(archive, month, page), text) || !Has(text, R"(<div id=\")"))
            return true;
        for (const QString &piece : PiecesAfter(text, R"(<div id=\")"))
            if (!site.AddAlbum(ReadSitePost(piece, archive.m_strName)))
                return false;
    }
    return false;
}


// ---- Renren pictures -------------------------------------------------------

// A password album opens in the page window, where the user types the
// password; the cookies it leaves open the album to the requests that
// follow. False when the user declined.
bool OpenPasswordAlbum(SiteContext &site, const AlbumEntry &album, const QString &pageAddress)
{
    if (!(album.m_nKind & kPasswordAlbum))
        return true;
    if (!site.Ask(kPasswordQuestion))
        return false;
    site.OpenPageWindow(pageAddress, 0);
    return true;
}

// Fetches the album page into text and names the album after its heading,
// before the album's folder is made; text is left after the heading. A page
// without a heading leaves the name alone.
bool RenameFromAlbumPage(SiteContext &site, int albumIndex, const QString &albumUrl, QString &text)
{
    if (!FetchText(albumUrl, text))
        return false;
    Cut(text, R"(class="ablum-infor">)");
    QString name = Take(text, "<h1>", "<span");
    if (name.isEmpty())
        return true;
    CleanFileName(name, kNoFallbackNumber, true);
    site.EditAlbum(albumIndex).m_strName = name;
    return true;
}

// The large picture's address from the picture's own page, next to the
// album's pages, when there is one; address stays as it is otherwise.
void ReadLargePicture(const QString &albumBase, const QString &photoId, QString &address)
{
    const QString owner = Before(albumBase, "/album-");
    QString text;
    if (!FetchText(QStringLiteral("%1/photo-%2/large?xtype=album").arg(owner, photoId), text)
        || !HasAfterStart(text, R"(class="photoes-box">)"))
        return;
    Cut(text, R"(class="photoes-box">)");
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
    if (!Has(address, "original_") && !Has(address, "xlarge_"))
        ReadLargePicture(albumBase, photoId, address);
    return site.AddPicture(address, title, headers, albumIndex);
}

// The album page's link to its first picture.
bool ReadFirstLink(SiteContext &site, int albumIndex, const QString &albumUrl, QString &link)
{
    QString text;
    if (!RenameFromAlbumPage(site, albumIndex, albumUrl, text))
        return false;
    Cut(text, R"(data-info="{album:')");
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

// ---- album lists -----------------------------------------------------------

// New-style ("v7") pages: one album's address holding "/v7", or a numeric
// user or public-page id for the whole list.
void ListRenrenAlbums(SiteContext &site, const QString &input)
{
    if (HasAfterStart(input, "/album-"))
        AddV7Album(site, input);
    else
        ListV7Albums(site, input);
}

// Classic pages: one album's address, or a numeric user id.
void ListRenrenAlbumsClassic(SiteContext &site, const QString &input)
{
    if (HasAfterStart(input, "/album-"))
        AddClassicAlbum(site, input);
    else
        ListClassicAlbums(site, input);
}

// The albums of a public page, by its numeric id.
void ListRenrenPageAlbums(SiteContext &site, const QString &id)
{
    bool more = true;
    for (int page = 0; more && !site.ListStopped(); ++page) {
        QString text;
        const QString address = HostAddress(
            hosts::kRenrenPage, QStringLiteral("/%1/album?curpage=%2").arg(id, QString::number(page)));
        if (!FetchText(address, text))
            return;
        if (page == 0) {
            QString owner = OwnerFromTitle(text);
            CleanFileName(owner, kNoFallbackNumber, true);
            site.SetOwnerFolder(owner);
        }
        if (!Has(text, R"(">下一页</a>)"))
            more = false;
        QStringList pieces;
        // A page with a single album is the last one.
        if (SplitText(text, Text(R"(class="picitem)"), pieces) == 0 || pieces.size() == 2)
            more = false;
        for (qsizetype k = 1; k < pieces.size(); ++k)
            if (!site.AddAlbum(ReadPageAlbum(pieces.at(k))))
                return;
    }
}

// The posts of a Renren site, by its address as typed (a tag filter
// included); each post is one album.
void ListRenrenSiteAlbums(SiteContext &site, const QString &address)
{
    QString page;
    if (!FetchText(address, page))
        return;
    SiteArchive archive;
    QString siteName = address;
    Cut(siteName, "com/");
    archive.m_strName = Before(siteName, "?").trimmed();
    archive.m_strId = Value(page, "site_id=", R"(")");
    if (archive.m_strId.isEmpty())
        return;
    site.SetOwnerFolder(Value(page, "name:'", "'"));
    QStringList months;
    if (HasAfterStart(address, "tagId=")) {
        QString tag = address;
        Cut(tag, "tagId=");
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

// ---- Renren's list-fetch case ----------------------------------------------

void FetchRenrenOneAlbum(SiteContext &site, QString &input)
{
    KeepBeforeEach(input, {"?", "#"});
    site.SetSubType(RENREN_ALBUMS);
    if (HasAfterStart(input, "/v7"))
        ListRenrenAlbums(site, input);
    else
        ListRenrenAlbumsClassic(site, input);
    TellNothingFound(site, kNothingFound);
}

// A profile name in place of the id: the id is read from the name's page.
// False when that page could not be read.
bool LookUpProfileId(QString &name, bool pageMode)
{
    const char *host = pageMode ? hosts::kRenrenPage : hosts::kRenrenHome;
    QString text;
    if (!FetchText(HostAddress(host, QLatin1Char('/') + name), text))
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
    if (HasAfterStart(input, "/"))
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
    TellNothingFound(site, kNothingFound);
}

void FetchRenrenAlbumList(SiteContext &site, QString &input, bool &)
{
    if (HasAfterStart(input, "/album-")) {
        FetchRenrenOneAlbum(site, input);
    } else if (!input.contains(QLatin1String(hosts::kRenrenSite))) {
        FetchRenrenUser(site, input);
    } else {
        site.SetSubType(RENREN_SITE);
        ListRenrenSiteAlbums(site, input);
        TellNothingFound(site, kSiteNothingFound);
    }
}

// ---- photo listing ---------------------------------------------------------

void ListRenrenPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    const QString albumUrl = album.m_strUrl;
    if (!OpenPasswordAlbum(site, album, albumUrl))
        return;
    for (int page = 1; !site.DownStopped(); ++page) {
        const QString address =
            QStringLiteral("%1bypage/ajax/v7?page=%2&pageSize=40").arg(albumUrl, QString::number(page));
        QString text;
        if (!FetchText(address, text))
            return;
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        if (pieces.isEmpty())
            return;
        for (QString piece : pieces) {
            QString url = Unslashed(Take(piece, R"(url":")", R"(")"));
            if (!site.AddPicture(url, QString::number(site.PictureCount() + 1), Referer(address), albumIndex))
                return;
        }
    }
}

void ListRenrenPhotosByPage(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    if (!OpenPasswordAlbum(site, site.Album(albumIndex), albumUrl + QStringLiteral("/private")))
        return;
    const QString albumBase = Before(albumUrl, "?");
    for (int page = 0; !site.DownStopped(); ++page) {
        QString text;
        if (site.PictureCount() == 0 && !RenameFromAlbumPage(site, albumIndex, albumUrl, text))
            return;
        const QString address = QStringLiteral("%1/bypage/ajax?curPage=%2&pagenum=65535")
                                    .arg(albumBase, QString::number(page));
        if (!FetchText(address, text))
            return;
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces)
            if (!AddByPagePicture(site, albumBase, piece, Referer(address), albumIndex))
                return;
    }
}

void ListRenrenPhotosByLink(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    if (!OpenPasswordAlbum(site, site.Album(albumIndex), albumUrl + QStringLiteral("/private")))
        return;
    int lastPos = kFirstLinkPosition;
    QString link;
    while (!site.DownStopped()) {
        if (site.PictureCount() == 0 && !ReadFirstLink(site, albumIndex, albumUrl, link))
            return;
        const QString address = link;
        QString text;
        if (!FetchText(address, text) || !Has(text, R"("list":)"))
            return;
        Cut(text, R"("list":)");
        // A reply with nothing below the last position would name the same
        // next address again, so the listing ends there.
        const QStringList pieces = PiecesAfter(text, R"("position":)");
        if (AddLinkPictures(site, pieces, Referer(address), albumIndex, lastPos, link) != LinkPage::More)
            return;
    }
}

void ListRenrenSitePhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    QString text;
    if (!FetchText(album.m_strUrl, text, QByteArrayLiteral(R"(id="main-wrap")"),
                   QByteArrayLiteral(R"(class="ccagreement">)")))
        return;
    const char *separator = Has(text, R"(class="photo">)") ? R"(class="photo">)" : "<img";
    const QStringList pieces = PiecesAfter(text, separator);
    if (pieces.isEmpty())
        return;
    QString piece = pieces.first();
    QString address = Take(piece, R"(data-src=")", R"(")");
    if (address.isEmpty())
        address = Take(piece, R"(src=")", R"(")");
    site.AddPicture(address, album.m_strName, Referer(album.m_strUrl), albumIndex);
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
    .m_logins = {{CMD_LOGIN_RENREN, 9, "人人", LoginWindow::Page, "http://www.renren.com/", false}},
    .m_pSourceFile = __FILE__,
};
