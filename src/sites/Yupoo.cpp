// Yupoo albums and their pictures, in both page styles: the classic pages of
// the main site and the v-site, and the new-style pages of the users' own
// hosts. Every page request leaves the shared cookie store alone and sends
// the embedded browser's cookies instead, which is where a Yupoo login lives.
#include "Yupoo.h"

#include "Ini.h"
#include "MenuCommands.h"
#include "Records.h"
#include "Settings.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

// New-style albums; classic ones keep the sub-type the list fetch started with.
enum YupooSubType : int { YUPOO_NEW_STYLE = 1 };

const char *const kNothingFound = QT_TRANSLATE_NOOP(
    "Yupoo",
    "没有获取到相册，如果你输入的网址正确，可能是因为被杀毒软件阻止了\r\n\r\n请按以下步骤操作\r\n\r\n"
    "1、将下载器添加到杀毒软件信任列表里\r\n2、重新打开下载器");
const char *const kPasswordQuestion = QT_TRANSLATE_NOOP("Yupoo", "加密相册,是否输入密码");
const char *const kLoginMessage =
    QT_TRANSLATE_NOOP("Yupoo", "请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录");
const QString kNoOriginalText = QStringLiteral("无法查看该照片的原图");
const QString kPasswordMarker = QStringLiteral("album_password\">访问密码");
const QString kDefaultCover = QStringLiteral("default_set_photo.gif");
const QString kLastPageMarker = QStringLiteral("pagination__disabled\" title=\"后一页");
const QString kCoverMark = QStringLiteral("［封面］ ");
const QString kDescriptionFile = QStringLiteral("相册描述.txt");

// Album and picture markers of the pages.
const QString kClassicAlbumMarker = QStringLiteral("class=\"set-case\">");
const QString kClassicAlbumMarkerAlt = QStringLiteral("class=\"SetCase");
const QString kClassicPhotoMarker = QStringLiteral("<td class=\"photo");
const QString kVSitePhotoMarker = QStringLiteral("<td class=\"Photo");
const QString kNewAlbumMarker = QStringLiteral("__children\">");
const QString kNewPhotoMarker = QStringLiteral("class=\"showalbum__children");

constexpr qsizetype kMaxAlbumNameLength = 300;
constexpr int kAlbumPagePauseMs = 1000;

// How each kind of page is asked for.
struct RequestSettings {
    quint32 m_nMinReplyLength;
    quint8 m_nAttempts;
    quint8 m_nRetryDelay;
    int m_nWaitTimeout;
};

constexpr RequestSettings kClassicListSettings{100, 4, 4, 20000};
constexpr RequestSettings kClassicPhotoSettings{100, 4, 4, 15000};
constexpr RequestSettings kNewStyleSettings{0, 1, 1, 20000};

// ---- text helpers ----------------------------------------------------------

// The number at the start of text, as the C library reads a base-10 long.
int DecimalValue(const QString &text)
{
    const QString number = text.trimmed();
    if (number.startsWith(QLatin1Char('-')))
        return -LeadingNumber(number.mid(1));
    if (number.startsWith(QLatin1Char('+')))
        return LeadingNumber(number.mid(1));
    return LeadingNumber(number);
}

// Whether an address names one album: something stands between "albums/"
// and end.
bool NamesOneAlbum(QString address, const char *end)
{
    return !Value(address, "albums/", end).isEmpty();
}

// ---- requests --------------------------------------------------------------

// A request of the given settings; its address and header lines come after.
PageRequest MakeRequest(const RequestSettings &settings)
{
    PageRequest request;
    request.Attempts(settings.m_nAttempts, settings.m_nRetryDelay);
    request.Http().m_nMinReplyLength = settings.m_nMinReplyLength;
    request.Http().m_nWaitTimeout = settings.m_nWaitTimeout;
    return request;
}

// Yupoo's pages are asked for without the engine's own cookies, even when
// the browser has none; the browser's, read once for the whole list, follow
// the other header lines.
PageRequest &Cookieless(PageRequest &request, const QString &cookies)
{
    if (!cookies.isEmpty())
        request.Header(QStringLiteral("Cookie:") + cookies);
    return request.Flags(HF_NO_COOKIES);
}

// A list or album page, which names itself as Referer.
PageRequest PageAt(PageRequest request, const QString &address, const QString &cookies)
{
    return Cookieless(request.Url(address).Gzip().Referer(address), cookies);
}

bool IsLastPage(const QString &text)
{
    return FoundAfterStart(text, kLastPageMarker);
}

bool HasDefaultCover(const QString &cover)
{
    return FoundAfterStart(cover, kDefaultCover);
}

// ---- album lists -----------------------------------------------------------

// The owner's name from a classic page title; text moves past "<title>".
// The home-page form is looked for in the whole title, not after it.
QString ClassicOwner(QString &text)
{
    QString whole = text;
    const QString owner = Take(text, "<title>", "的相册");
    return owner.isEmpty() ? Value(whole, "<title>", "的主页") : owner;
}

// Relative classic album addresses belong to the host the input is on.
QString ClassicRoot(const QString &input)
{
    const bool vSite = FoundAfterStart(input, HostName(hosts::kYupooVSite));
    return HttpsRoot(vSite ? hosts::kYupooVSite : hosts::kYupooMain);
}

AlbumEntry ReadClassicAlbum(QString piece, const QString &root)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src_data=\"", "\"");
    if (album.m_strCoverUrl.isEmpty())
        album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    // The closing quote left on the name goes with the name cleaning.
    album.m_strName = Take(piece, "alt=\"", "/>").trimmed();
    album.m_nPicCount = DecimalValue(Take(piece, "<b>", "</b>"));
    if (album.m_nPicCount == 0)
        album.m_nPicCount = DecimalValue(Take(piece, "<strong>", "</strong>"));
    if (HasDefaultCover(album.m_strCoverUrl))
        album.m_nKind |= AK_PASSWORD;
    if (!album.m_strUrl.contains(QLatin1String("https://")))
        album.m_strUrl.prepend(root);
    return album;
}

// False when the list fetch is asked to stop.
bool AddClassicAlbums(SiteContext &site, const QStringList &pieces, const QString &root)
{
    for (const QString &piece : pieces)
        if (!site.AddAlbum(ReadClassicAlbum(piece, root)))
            return false;
    return true;
}

void AddClassicSingleAlbum(SiteContext &site, const QString &input, PageRequest request,
                           const QString &cookies)
{
    request.Url(Before(input, "?")).Referer(HttpsRoot(hosts::kYupooMain) + QLatin1Char('/')).Gzip();
    QString text;
    if (!Cookieless(request, cookies).Fetch(text))
        return;
    QString owner = ClassicOwner(text);
    CutThrough(owner, QStringLiteral("-"));
    CutThrough(owner, QStringLiteral("_"));
    site.SetOwnerFolder(CleanedName(owner));
    AlbumEntry album;
    album.m_strName = Take(text, "class=\"albumOwner\">", "</span>");
    if (album.m_strName.isEmpty())
        album.m_strName = Take(text, "的相册</a> /", "</");
    // A name this long is not an album name: the page was not an album.
    if (album.m_strName.size() > kMaxAlbumNameLength)
        return;
    album.m_nPicCount = DecimalValue(Take(text, "(", "张"));
    album.m_strUrl = request.Http().m_strUrl;
    site.AddAlbum(album);
}

QString NewStyleOwner(QString &text)
{
    QString owner = Take(text, "alert__title>", "<");
    if (owner.isEmpty())
        owner = Take(text, "alert__title\">", "<");
    return CleanedName(owner);
}

// An album link as the new-style pages write it, made absolute: "/photos/..."
// on the new-style host, "/albums/..." on the user's host (base), or
// "//host/...".
QString NewStyleAlbumAddress(QString url, const QString &base)
{
    if (url.startsWith(QLatin1String("/p"))) {
        url.prepend(HttpsRoot(hosts::kYupooNew));
    } else if (url.startsWith(QLatin1String("/album"))) {
        url.prepend(base);
        url.replace(QLatin1String("//album"), QLatin1String("/album"));
    }
    if (!url.contains(QLatin1String("https")))
        url.prepend(QLatin1String("https:"));
    return url;
}

AlbumEntry ReadNewStyleAlbum(QString piece, const QString &base)
{
    AlbumEntry album;
    album.m_strName = Value(piece, "album__title\">", "</");
    album.m_strUrl = NewStyleAlbumAddress(Take(piece, "href=\"", "\""), base);
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    if (!album.m_strCoverUrl.contains(QLatin1String("https")))
        album.m_strCoverUrl.prepend(QLatin1String("https:"));
    album.m_nPicCount = DecimalValue(Take(piece, "photonumber\">", "<"));
    if (HasDefaultCover(album.m_strCoverUrl))
        album.m_nKind |= AK_PASSWORD;
    return album;
}

// The site answers a page number past the end with the first page again,
// so meeting the list's first album again ends the list (more becomes
// false). False when the list fetch is asked to stop.
bool AddNewStyleAlbums(SiteContext &site, const QStringList &pieces, const QString &base, QString &first,
                       bool &more)
{
    for (const QString &piece : pieces) {
        const AlbumEntry album = ReadNewStyleAlbum(piece, base);
        if (first.isEmpty()) {
            first = album.m_strUrl;
        } else if (album.m_strUrl == first) {
            more = false;
            return true;
        }
        if (!site.AddAlbum(album))
            return false;
    }
    return true;
}

void AddNewStyleSingleAlbum(SiteContext &site, const QString &input, PageRequest request,
                            const QString &cookies)
{
    request.Url(Before(input, "&")).Referer(input).Gzip();
    QString text;
    if (!Cookieless(request, cookies).Fetch(text))
        return;
    AlbumEntry album;
    album.m_strName = Take(text, "alert__title\">", "</").remove(QLatin1String("<pre>"));
    site.SetOwnerFolder(CleanedName(Take(text, "_nickname\">", "<")));
    album.m_strUrl = request.Http().m_strUrl;
    site.AddAlbum(album);
}

// ---- picture lists ---------------------------------------------------------

// What one album's listing keeps from picture to picture.
struct AlbumRun {
    int m_nAlbumIndex = 0;
    QString m_strPictureHeaders; // "Referer: " and the album address
    bool m_bBigPictures = false; // the large pictures instead of the originals
    QString m_strDescription;    // written once, beside the first picture
};

AlbumRun StartAlbumRun(SiteContext &site, const AlbumEntry &album, int albumIndex)
{
    AlbumRun run;
    run.m_nAlbumIndex = albumIndex;
    run.m_strPictureHeaders = QStringLiteral("Referer: ") + album.m_strUrl;
    run.m_bBigPictures = (site.Options() & OPT_YUPOO_BIG) != 0;
    site.Family<YupooState>().m_strUserBase = Before(album.m_strUrl, "albums/");
    return run;
}

// A password album's first page: the user types the password in the page
// window, and the page is fetched again with the cookies that leaves in the
// shared store, so this once with the store's cookies. False when the album
// yields nothing.
bool PassPasswordPage(SiteContext &site, const AlbumEntry &album, const PageRequest &request, QString &text)
{
    if (!(album.m_nKind & AK_PASSWORD) || !FoundAfterStart(text, kPasswordMarker))
        return true;
    if (!site.Ask(Translate("Yupoo", kPasswordQuestion)))
        return false;
    site.OpenPageWindow(request.Http().m_strUrl, 0);
    return FetchText(request.Http(), text);
}

QString AlbumDescription(const QString &raw)
{
    return raw.trimmed().replace(QLatin1String("<br />"), QLatin1String("\r\n"));
}

// The album's folder exists once its first picture is added; the file name
// is fixed, so the page never chooses where it goes. False when the listing
// should end.
bool AddRunPicture(SiteContext &site, QString &address, const QString &description, AlbumRun &run)
{
    const bool goOn = site.AddPicture(address, description, run.m_strPictureHeaders, run.m_nAlbumIndex);
    if (!run.m_strDescription.isEmpty()) {
        WriteUtf16TextFile(site.AlbumFolder() + kDescriptionFile, Utf16Bytes(run.m_strDescription));
        run.m_strDescription.clear();
    }
    return goOn;
}

struct ClassicPicture {
    QString m_strOriginalPage;
    QString m_strDescription;
    QString m_strAddress;
};

ClassicPicture ReadClassicPicture(QString piece, const QString &userBase, const QString &albumName)
{
    ClassicPicture picture;
    picture.m_strOriginalPage = userBase + Take(piece, "photos['", "'") + QStringLiteral("/zoom/original/");
    picture.m_strDescription = Take(piece, "title:'", "'");
    if (picture.m_strDescription.isEmpty())
        picture.m_strDescription = Take(piece, "description:'", "'");
    if (picture.m_strDescription.isEmpty())
        picture.m_strDescription = albumName;
    picture.m_strAddress = Take(piece, "src=\"", "\"");
    return picture;
}

// Puts the original's address from its page in place of the small picture,
// which stays when the page gives nothing. False when the site shows
// originals to logged-in users only. The page goes with the shared store's
// cookies, where a login lives too.
bool TakeOriginal(ClassicPicture &picture)
{
    const QString &page = picture.m_strOriginalPage;
    QString text;
    if (!MakeRequest(kClassicPhotoSettings).Url(page).Gzip().Referer(page).Fetch(text))
        return true;
    if (text.contains(kNoOriginalText))
        return false;
    CutThrough(text, QStringLiteral("原图"));
    const QString original = Value(text, "<img src=\"", "\"");
    if (original.contains(QLatin1String("https")))
        picture.m_strAddress = original;
    return true;
}

// False when the listing ends here.
bool AddClassicPictures(SiteContext &site, const QStringList &pieces, const QString &albumName, AlbumRun &run)
{
    for (const QString &piece : pieces) {
        ClassicPicture picture =
            ReadClassicPicture(piece, site.Family<YupooState>().m_strUserBase, albumName);
        if (run.m_bBigPictures) {
            picture.m_strAddress.replace(QLatin1String("/small."), QLatin1String("/big."));
        } else if (!TakeOriginal(picture)) {
            site.Tell(Translate("Yupoo", kLoginMessage));
            return false;
        }
        if (picture.m_strAddress.isEmpty())
            continue;
        if (!AddRunPicture(site, picture.m_strAddress, picture.m_strDescription, run))
            return false;
    }
    return true;
}

// "/" and the folder segment of the cover picture's address, which every
// size of that picture shares; empty when the page shows no cover.
QString CoverToken(const QString &text)
{
    QString token = ExtractNested(text, QStringLiteral("showalbumheader__gallerycover"),
                                  QStringLiteral("<div"), QStringLiteral("src=\""), QStringLiteral("\""));
    qsizetype slash = token.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        token.truncate(slash);
        slash = token.lastIndexOf(QLatin1Char('/'));
        if (slash > 0)
            token.remove(0, slash);
    }
    return token;
}

QString NewStyleSource(QString &piece, bool bigPictures)
{
    if (!bigPictures && FoundAfterStart(piece, QStringLiteral("origin-src=\"")))
        return Value(piece, "origin-src=\"", "\"");
    return Value(piece, "data-src=\"", "\"");
}

bool IsPlaceholder(const QString &address)
{
    return address.contains(QLatin1String("data:image / png; base64"))
           || address.contains(QLatin1String("data:image/png;base64"));
}

// The address of one new-style piece; false for a piece to skip. A video's
// own address is its data path under the 720p folder of the picture host;
// videos still waiting for their preview borrow that folder from an earlier
// video of the page.
bool NewStyleAddress(QString &piece, bool bigPictures, QString &videoPrefix, QString &address)
{
    const QString path = Take(piece, "data-path=\"", "\"");
    const bool video = FoundAfterStart(path, QStringLiteral(".mp4"));
    address = NewStyleSource(piece, bigPictures);
    if (IsPlaceholder(address)) {
        if (videoPrefix.isEmpty() || !video)
            return false;
        address = videoPrefix + path;
        return true;
    }
    if (!address.contains(QLatin1String("https")))
        address.prepend(QLatin1String("https:"));
    if (video) {
        videoPrefix = Before(address, ".com/") + QStringLiteral(".com/720p");
        address = videoPrefix + path;
    }
    return true;
}

bool AddNewStylePictures(SiteContext &site, const QStringList &pieces, const QString &coverToken,
                         AlbumRun &run)
{
    QString videoPrefix;
    for (QString piece : pieces) {
        QString address;
        if (!NewStyleAddress(piece, run.m_bBigPictures, videoPrefix, address))
            continue;
        QString description = Value(piece, "<h3 title=\"", "\"");
        if (!coverToken.isEmpty() && FoundAfterStart(address, coverToken))
            description.prepend(kCoverMark);
        if (!AddRunPicture(site, address, description, run))
            return false;
    }
    return true;
}

// ---- the list-fetch case ---------------------------------------------------

void FetchNewStyle(SiteContext &site, QString &input)
{
    QString &suffix = site.Family<YupooState>().m_strCategorySuffix;
    suffix.clear();
    if (!NamesOneAlbum(input, "?")) {
        if (input.contains(QLatin1String("?isSubCate=true")))
            suffix = QStringLiteral("&isSubCate=true");
        KeepBefore(input, QStringLiteral("?"));
    }
    ListYupooAlbums(site, input);
    site.SetSubType(YUPOO_NEW_STYLE);
}

QString PhotosAddress(const char *host, const QString &user)
{
    return HttpsRoot(host) + QStringLiteral("/photos/") + user + QStringLiteral("/albums/");
}

// The user named by a host such as "https://bob.v.yupoo.com"; "http://"
// addresses name their user the same way.
QString UserOfHost(const QString &input, const QString &hostTail)
{
    QString source = input;
    return ExtractBetween(source, QStringLiteral("://"), hostTail);
}

bool OnMainHost(const QString &input)
{
    return input.contains(HostName(hosts::kYupooMain))
           || input.contains(QStringLiteral("//") + HostName(hosts::kYupooDomain));
}

// A classic address as the list expects it: a user's album list or one
// album, ending in "/".
QString ClassicAddress(QString input)
{
    const QString vSite = HostName(hosts::kYupooVSite);
    input.replace(QLatin1String("/collections"), QLatin1String("/albums"));
    input.replace(QStringLiteral("www.") + vSite, vSite);
    if (input.contains(QLatin1Char('.') + vSite))
        input = PhotosAddress(hosts::kYupooVSite, UserOfHost(input, QStringLiteral(".v")));
    else if (!input.contains(vSite) && !OnMainHost(input))
        input = PhotosAddress(hosts::kYupooMain,
                              UserOfHost(input, QLatin1Char('.') + HostName(hosts::kYupooDomain)));
    else
        KeepBefore(input, QStringLiteral("page"));
    if (!input.endsWith(QLatin1Char('/')))
        input += QLatin1Char('/');
    return input;
}

// Classic pages: a user's ".../photos/<user>/albums/" or one album's address.
void ListYupooAlbumsOld(SiteContext &site, const QString &input)
{
    PageRequest request = MakeRequest(kClassicListSettings);
    // The footer never holds an album, so it is never downloaded.
    request.StopAt(QByteArrayLiteral("id=\"footer\">"));
    const QString cookies = site.BrowserCookies(input);
    if (NamesOneAlbum(input, "/")) {
        AddClassicSingleAlbum(site, input, request, cookies);
        return;
    }
    const QString root = ClassicRoot(input);
    QString marker = kClassicAlbumMarker;
    Paging paging;
    paging.m_address = [&](int page, const QString &) { return input + QStringLiteral("page%1/").arg(page); };
    paging.m_fetch = [&](const QString &address, QString &text) {
        return PageAt(request, address, cookies).Fetch(text);
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        if (page == 1) {
            site.SetOwnerFolder(CleanedName(ClassicOwner(text)));
            if (CountOccurrences(text, marker) == 0)
                marker = kClassicAlbumMarkerAlt;
        }
        CutThrough(text, QStringLiteral("id=\"albumsList"));
        const QStringList pieces = PiecesAfter(text, marker);
        return {!pieces.isEmpty() && AddClassicAlbums(site, pieces, root)};
    };
    ReadPages(site, paging);
}

void ListYupooPhotosOld(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    AlbumRun run = StartAlbumRun(site, album, albumIndex);
    const bool vSite = album.m_strUrl.startsWith(HttpsRoot(hosts::kYupooVSite));
    const QString &marker = vSite ? kVSitePhotoMarker : kClassicPhotoMarker;
    const QString cookies = site.BrowserCookies(album.m_strUrl);
    const PageRequest request = MakeRequest(kClassicPhotoSettings);
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // A page may add nothing (its pictures skipped) and still have more after it.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return album.m_strUrl + QStringLiteral("page%1/?style=detail").arg(page);
    };
    paging.m_fetch = [&](const QString &address, QString &text) {
        return PageAt(request, address, cookies).Fetch(text);
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        if (page == 1) {
            if (!PassPasswordPage(site, album, PageAt(request, paging.m_address(1, QString()), cookies),
                                  text))
                return {false};
            run.m_strDescription = AlbumDescription(Take(text, "adescription\">", "</"));
        }
        const QStringList pieces = PiecesAfter(text, marker);
        return {!pieces.isEmpty() && AddClassicPictures(site, pieces, album.m_strName, run)};
    };
    ReadPages(site, paging);
}

void FetchYupooAlbumList(SiteContext &site, QString &input, bool &)
{
    if (FoundAfterStart(input, HostName(hosts::kYupooNew))) {
        FetchNewStyle(site, input);
    } else {
        input = ClassicAddress(input);
        ListYupooAlbumsOld(site, input);
    }
    TellNothingFound(site, Translate("Yupoo", kNothingFound));
}

} // namespace

void ListYupooAlbums(SiteContext &site, const QString &input)
{
    const PageRequest request = MakeRequest(kNewStyleSettings);
    const QString cookies = site.BrowserCookies(input);
    if (NamesOneAlbum(input, "?")) {
        AddNewStyleSingleAlbum(site, input, request, cookies);
        return;
    }
    const QString base = Before(input, ".com") + QStringLiteral(".com/");
    const QString suffix = site.Family<YupooState>().m_strCategorySuffix;
    QString first;
    Paging paging;
    paging.m_address = [&](int page, const QString &) {
        return input + QStringLiteral("?tab=gallery&page=%1").arg(page) + suffix;
    };
    paging.m_fetch = [&](const QString &address, QString &text) {
        return PageAt(request, address, cookies).Fetch(text);
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        bool more = !IsLastPage(text);
        if (page == 1)
            site.SetOwnerFolder(NewStyleOwner(text));
        const QStringList pieces = PiecesAfter(text, kNewAlbumMarker);
        if (pieces.isEmpty() || !AddNewStyleAlbums(site, pieces, base, first, more) || !more)
            return {false};
        SleepMs(kAlbumPagePauseMs);
        return {};
    };
    ReadPages(site, paging);
}

void ListYupooPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    AlbumRun run = StartAlbumRun(site, album, albumIndex);
    const QString cookies = site.BrowserCookies(album.m_strUrl);
    const PageRequest request = MakeRequest(kNewStyleSettings);
    QString coverToken;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // A page may add nothing (placeholders only) and still have more after it.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return album.m_strUrl + QStringLiteral("&page=%1&tab=min").arg(page);
    };
    paging.m_fetch = [&](const QString &address, QString &text) {
        return PageAt(request, address, cookies).Fetch(text);
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        if (page == 1
            && !PassPasswordPage(site, album, PageAt(request, paging.m_address(1, QString()), cookies), text))
            return {false};
        // Read from the album page itself, not from a password page before it.
        const bool more = !IsLastPage(text);
        if (page == 1) {
            coverToken = CoverToken(text);
            run.m_strDescription = AlbumDescription(Take(text, "description\" content=\"", "\""));
        }
        const QStringList pieces = PiecesAfter(text, kNewPhotoMarker);
        return {!pieces.isEmpty() && AddNewStylePictures(site, pieces, coverToken, run) && more};
    };
    ReadPages(site, paging);
}

const SiteFamily kYupoo{
    .m_site = Site::Yupoo,
    .m_pName = "又拍",
    .m_domains = {"yupoo.com", "x.yupoo.com"},
    .m_fnListCase = FetchYupooAlbumList,
    .m_photoRows = {{YUPOO_NEW_STYLE, {ListYupooPhotos}}, {SUB_ANY, {ListYupooPhotosOld}}},
    .m_logins = {{CMD_LOGIN_YUPOO, 5,
                  QT_TRANSLATE_NOOP("LoginMenu", "又拍（下载器没弹窗提示你登录，就不要在这里登录）"),
                  LoginWindow::Browser, "https://www.yupoo.com/account/login/", true}},
    .m_ownOptions = {CMD_OPT_YUPOO_BIG},
    .m_pSourceFile = __FILE__,
};
