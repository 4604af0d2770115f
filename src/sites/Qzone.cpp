// QQ Zone: a QQ number's albums and their pictures, and the moods album.
#include "Qzone.h"

#include "CookieStore.h"
#include "HttpClient.h"
#include "Ini.h"
#include "Qq.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "SiteTokens.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <ctime>

QString RandomStamp()
{
    // The site expects the first draw of the classic 15-bit generator seeded
    // with the time in seconds; computed here so no shared state is touched.
    const quint32 seed = quint32(std::time(nullptr));
    const quint32 r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFFu;
    return QString::asprintf("%0.16f", r / 32767.0);
}

QzoneLogin ReadQzoneLogin(const QString &cookieAddress, bool preferPSkey, bool stripZeros)
{
    QString cookies = GetUrlCookies(cookieAddress) + QLatin1Char(';');
    const bool pskey = preferPSkey && cookies.indexOf(QLatin1String("p_skey=")) > 0;
    QzoneLogin login;
    login.m_nGtk = ComputeGtk(Value(cookies, pskey ? "p_skey=" : " skey=", ";"));
    QString uin = Take(cookies, " uin=", ";");
    uin.remove(QLatin1Char('o'));
    while (stripZeros && uin.startsWith(QLatin1Char('0')))
        uin.remove(0, 1);
    login.m_strLoginUin = uin;
    return login;
}

namespace {

// Where this QQ number's albums are served: its data centre, and the hosts
// the lookup also leaves in the family's state.
struct QzoneRoute {
    qint32 m_nIdc = 0;
    QzoneState m_hosts;
};

const char *const kRouteFailed = QT_TRANSLATE_NOOP("Qzone", "QQ空间相册错误1");
const QString kBusyText = QStringLiteral("您的操作过于频繁");
const char *const kVerifyQuestion =
    QT_TRANSLATE_NOOP("Qzone", "加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)");
const char *const kPasswordQuestion = QT_TRANSLATE_NOOP("Qzone", "加密相册，是否输入密码？");
const char *const kQzoneNothingFound = QT_TRANSLATE_NOOP(
    "Qzone",
    "没有获取到相册，原因如下：\n\n1、该空间需要登录QQ号后才能查看，你哪个号能进入他的空间，"
    "就先在下载器的登录菜单里登录了那个号后再点获取相册\n\n2、下载QQ空间相册请直接输入QQ号进行下载");
const char *const kMoodLoginMessage =
    QT_TRANSLATE_NOOP("Qzone", "请先在下载器的登录菜单里登录QQ号后再下载说说里的图片");

// Markers of the replies, character for character.
constexpr char kMsgMarker[] = R"("msg" : ")";
constexpr char kMessageMarker[] = R"("message":")";
constexpr char kPictureMarker[] = R"("batchId")";
constexpr char kQuote[] = R"(")";

constexpr int kAlbumPageSize = 48;
constexpr int kPhotoPageSize = 400;
constexpr int kLegacyPhotoPageSize = 500;
constexpr int kMoodsPerPage = 20;
constexpr int kMoodPagesByDefault = 5;
constexpr int kAllMoodPages = 123; // "下载方式" value that reads every page

// "http://user.qzone.qq.com/<qq>"
QString QzoneHomeAddress(const QString &qq)
{
    return QStringLiteral("http://%1/%2").arg(HostName(hosts::kQzoneUser), qq);
}

// "http://user.qzone.qq.com/": the home-address prefix and cookie address.
QString UserRoot()
{
    return QStringLiteral("http://%1/").arg(HostName(hosts::kQzoneUser));
}

// ---- album lists -----------------------------------------------------------

// Fills route, and the family's state, from the route service; false (after
// a message) when the lookup failed. rest receives the route reply after the
// default route's "s" value.
bool LookupQzoneRoute(SiteContext &site, const QString &qq, PageRequest request, unsigned decodeFlags,
                      QzoneRoute &route, QString &rest)
{
    request.Url(QStringLiteral("https://%1/proxy/domain/%2/GetRoute?UIN=%3&type=json&version=2")
                    .arg(HostName(hosts::kQzoneUser), HostName(hosts::kQzoneRoute), qq));
    // Any reply is a route, even one that decodes to nothing: only a failed
    // fetch is told.
    HttpResponse response;
    if (!HttpFetch(response, request.Http(), request.FetchFlags())) {
        site.Tell(Translate("Qzone", kRouteFailed));
        return false;
    }
    DecodeReply(response, rest, decodeFlags);
    route.m_nIdc = IntAtStart(Take(rest, R"(idcno":")", ","));
    CutThrough(rest, Take(rest, R"(default":")", kQuote) + QStringLiteral(R"(":)"));
    route.m_hosts.m_strViewHost = Take(rest, R"("nu":")", kQuote);
    route.m_hosts.m_strListHost = Take(rest, R"("p":")", kQuote)
                                      .replace(QLatin1String("sznewp"), QLatin1String("alist"))
                                      .replace(QLatin1String("xanewp"), QLatin1String("xalist"));
    route.m_hosts.m_strPhotoHost =
        Take(rest, R"("s":")", kQuote)
            .replace(HostName(hosts::kQzoneShortPhoto), HostName(hosts::kQzonePhoto));
    site.Family<QzoneState>() = route.m_hosts;
    return true;
}

int AlbumKindOf(const QString &priv)
{
    if (priv.contains(QLatin1Char('3')))
        return AK_PRIVATE;
    if (priv.contains(QLatin1Char('4')) || priv.contains(QLatin1Char('6')))
        return AK_FRIENDS;
    if (priv.contains(QLatin1Char('5')))
        return AK_PASSWORD;
    return 0;
}

// Reads the album that follows one "id" marker; false for a piece without a
// name, which is skipped. The values stand in the reply's key order.
bool ReadAlbumPiece(QString piece, qint32 idc, const QString &qq, AlbumEntry &album)
{
    album.m_strUrl = QStringLiteral("idcNum=%1&hostUin=%2&albumid=%3")
                         .arg(QString::number(idc), qq, Before(piece, kQuote));
    album.m_strName = Take(piece, R"("name" : ")", kQuote);
    if (album.m_strName.isEmpty())
        return false;
    album.m_strCoverUrl = Unslashed(Take(piece, R"("pre" : ")", kQuote));
    album.m_nKind = AlbumKindOf(Take(piece, R"("priv" :)", ","));
    album.m_nPicCount = IntAtStart(Take(piece, R"("total" :)", ","));
    return true;
}

// Adds the album of every piece of the reply; false when the reply has none
// (the normal end of the list) or the list fetch is asked to stop.
bool AddAlbumPieces(SiteContext &site, const QString &text, qint32 idc, const QString &qq)
{
    const QStringList pieces = PiecesAfter(text, QStringLiteral(R"("id" : ")"));
    if (pieces.isEmpty())
        return false;
    AlbumEntry album;
    for (const QString &piece : pieces)
        if (ReadAlbumPiece(piece, idc, qq, album) && !site.AddAlbum(album))
            return false;
    return true;
}

// The site refused the list: too many requests, or a space that needs a
// login or an answer, which the user gives in the page window.
void HandleRefusal(SiteContext &site, const QString &qq, QString &text)
{
    const QString message = Take(text, kMsgMarker, kQuote);
    if (FoundAfterStart(message, kBusyText))
        site.Tell(message);
    else if (site.Ask(Translate("Qzone", kVerifyQuestion)))
        site.OpenPageWindow(QzoneHomeAddress(qq), 0);
}

QString AlbumListAddress(const QzoneRoute &route, const QString &qq, int pageStart)
{
    const QzoneLogin login = ReadQzoneLogin(UserRoot(), true, true);
    return QString::asprintf(
        "https://%s/proxy/domain/%s/fcgi-bin/fcg_list_album_v3?g_tk=%u&callback=shine5_Callback"
        "&hostUin=%s&uin=%s&appid=4&inCharset=utf-8&outCharset=utf-8&source=qzone&plat=qzone"
        "&format=jsonp&notice=0&filter=1&handset=4&pageNumModeSort=40&pageNumModeClass=15"
        "&needUserInfo=1&idcNum=%d&mode=2&sortOrder=0&pageStart=%d&pageNum=48&callbackFun=shine5&_=%s",
        hosts::kQzoneUser, qUtf8Printable(route.m_hosts.m_strListHost), login.m_nGtk, qUtf8Printable(qq),
        qUtf8Printable(login.m_strLoginUin), route.m_nIdc, pageStart, qUtf8Printable(RandomStamp()));
}

// The list of the old album service, asked when the current one finds
// nothing. It points the legacy picture list at the next route's "plist"
// host.
void ListQzoneAlbumsLegacy(SiteContext &site, const QString &qq)
{
    PageRequest request = PageRequest().Gzip().Referer(QzoneHomeAddress(qq));
    QzoneRoute route;
    QString rest;
    if (!LookupQzoneRoute(site, qq, request, RF_GUNZIP, route, rest))
        return;
    const quint32 gtk = ReadQzoneLogin(UserRoot(), false, true).m_nGtk;
    request.Url(QStringLiteral("http://%1/fcgi-bin/fcg_list_album_v2?hostUin=%2&format=jsonp&plat=qzone"
                               "&source=qzone&t=%3&g_tk=%4")
                    .arg(route.m_hosts.m_strListHost, qq, RandomStamp(), QString::number(gtk)));
    site.Family<QzoneState>().m_strListHost =
        Take(rest, R"("s":")", kQuote).replace(QLatin1String("static"), QLatin1String("plist"));
    QString text;
    if (!request.Fetch(text, RF_GUNZIP | site.Switches().m_nQzoneV2Flags))
        return;
    if (FoundAfterStart(text, QLatin1String(kMsgMarker)))
        HandleRefusal(site, qq, text);
    else
        AddAlbumPieces(site, text, route.m_nIdc, qq);
}

// ---- picture lists ---------------------------------------------------------

// Name first ("取原始名方式" 1) or description first; only the first is trimmed.
QString PictureTitle(QString piece, int nameMode)
{
    const char *name = R"("name" : ")";
    const char *desc = R"("desc" : ")";
    const QString title = Value(piece, nameMode == 1 ? name : desc, kQuote).trimmed();
    return title.isEmpty() ? Value(piece, nameMode == 1 ? desc : name, kQuote) : title;
}

// The main address of the mobile list: the raw upload when the picture has
// one, served by its own host.
QString MobileMainAddress(QString &piece, bool bigPicture, bool rawUpload)
{
    const char *url = R"("url" : ")";
    QString address = Value(piece, bigPicture ? url : R"("raw" : ")", kQuote);
    if (address.isEmpty())
        address = Unslashed(Take(piece, url, kQuote));
    if (rawUpload) {
        address.replace(QLatin1String("/b/"), QLatin1String("/r/"));
        CutThrough(address, QStringLiteral(".com/"));
        CutThrough(address, QStringLiteral(".cn/"));
        address = QStringLiteral("http://%1/").arg(HostName(hosts::kQzoneRawUpload)) + address;
    }
    return address;
}

QString LegacyMainAddress(QString &piece, bool rawUpload)
{
    QString address = Unslashed(Value(piece, R"("raw" : ")", kQuote));
    if (address.isEmpty())
        address = Unslashed(Take(piece, R"("origin_url" : ")", kQuote));
    if (rawUpload)
        address.replace(QLatin1String("/o/"), QLatin1String("/r/"));
    return address;
}

// The address of one picture piece: main address, CR LF and the preview
// (which the download fetches when the main address gives nothing), or the
// preview alone.
QString PictureAddress(SiteContext &site, QString piece, bool legacy)
{
    const bool rawUpload = Value(piece, R"("raw_upload")", ",").contains(QLatin1Char('1'));
    QString address = legacy ? LegacyMainAddress(piece, rawUpload)
                             : MobileMainAddress(piece, site.Switches().m_nQzoneBigPic != 0, rawUpload);
    address.replace(QLatin1String("/psbe?/"), QLatin1String("/psb?/"));
    const QString preview =
        Unslashed(Take(piece, R"("pre" : ")", kQuote)).replace(QLatin1String("/a/"), QLatin1String("/b/"));
    return address.isEmpty() ? preview : address + kCrLf + preview;
}

// Adds the picture of every piece; false when the download asks to stop.
bool AddPicturePieces(SiteContext &site, const QStringList &pieces, int albumIndex, bool legacy)
{
    for (const QString &piece : pieces) {
        QString address = PictureAddress(site, piece, legacy);
        if (!site.AddPicture(address, PictureTitle(piece, site.Switches().m_nQzoneNameMode), QString(),
                             albumIndex, QString(), QStringLiteral(".jpg")))
            return false;
    }
    return true;
}

// "http://user.qzone.qq.com/<qq>/photo/<album id>" from an album's query part.
QString AlbumPageAddress(const AlbumEntry &album)
{
    QString page = album.m_strUrl;
    CutThrough(page, QStringLiteral("&"));
    page.prepend(UserRoot());
    page.remove(QLatin1String("hostUin="));
    page.replace(QLatin1String("&albumid="), QLatin1String("/photo/"));
    return page;
}

// A password album's reply: asks once per call whether to open the album
// page, where the user types the password. True when the page was opened
// and should be asked again.
bool OpenedPasswordPage(SiteContext &site, const AlbumEntry &album, const QString &text, bool &asked)
{
    if (asked || !FoundAfterStart(text, QLatin1String(kMessageMarker)) || !(album.m_nKind & AK_PASSWORD))
        return false;
    asked = true;
    if (!site.Ask(Translate("Qzone", kPasswordQuestion)))
        return false;
    site.OpenPageWindow(AlbumPageAddress(album), 0);
    return true;
}

// Both picture lists send the gzip header and the typed input as Referer.
PageRequest PhotoRequest(SiteContext &site)
{
    return PageRequest().Gzip().Referer(UserRoot() + site.InputText());
}

QString MobilePhotoAddress(SiteContext &site, const AlbumEntry &album, int page, int requests)
{
    const QzoneLogin login =
        ReadQzoneLogin(QStringLiteral("https://%1/").arg(HostName(hosts::kQzoneMain)), true, true);
    const int t = int(RunTimeClockMs() + 1000000LL * (requests + 1));
    return QString::asprintf(
               "https://%s/proxy/domain/%s/fcgi-bin/cgi_list_photo?t=%d&mode=0&%s&noTopic=0&uin=%s"
               "&pageStart=%d&pageNum=400&skipCmtCount=0&singleurl=1&batchId=&notice=0&appid=4"
               "&inCharset=utf-8&outCharset=utf-8&source=qzone&plat=qzone&outstyle=json&format=jsonp"
               "&json_esc=1&question=&answer=&callbackFun=shine0&g_tk=%u",
               hosts::kQzoneMobile, qUtf8Printable(site.Family<QzoneState>().m_strPhotoHost), t,
               qUtf8Printable(album.m_strUrl), qUtf8Printable(login.m_strLoginUin), page * kPhotoPageSize,
               login.m_nGtk)
        .replace(QLatin1String("albumid="), QLatin1String("topicId="));
}

QString LegacyListAddress(SiteContext &site, const AlbumEntry &album, const QzoneLogin &login, int page)
{
    return QString::asprintf(
               "http://%s/fcgi-bin/cgi_list_photo?g_tk=%u&callback=shine0_Callback&mode=0&%s&noTopic=0"
               "&uin=%s&pageStart=%d&pageNum=500&singleurl=1&notice=0&appid=4&inCharset=gbk"
               "&outCharset=gbk&source=qzone&plat=qzone&outstyle=json&format=jsonp&json_esc=1"
               "&callbackFun=shine0&_=%s",
               qUtf8Printable(site.Family<QzoneState>().m_strListHost), login.m_nGtk,
               qUtf8Printable(album.m_strUrl), qUtf8Printable(login.m_strLoginUin),
               page * kLegacyPhotoPageSize, qUtf8Printable(RandomStamp()))
        .replace(QLatin1String("albumid="), QLatin1String("topicId="));
}

QString LegacyViewAddress(SiteContext &site, const AlbumEntry &album, const QzoneLogin &login)
{
    return QString::asprintf(
               "http://%s/cgi-bin/common/cgi_view_album_v2?inCharset=gbk&outCharset=gbk&format=jsonp"
               "&plat=qzone&source=qzone&%s&t=%s&g_tk=%u&uin=%s",
               qUtf8Printable(site.Family<QzoneState>().m_strViewHost), qUtf8Printable(album.m_strUrl),
               qUtf8Printable(RandomStamp()), login.m_nGtk, qUtf8Printable(login.m_strLoginUin))
        .replace(QLatin1String("albumid="), QLatin1String("albumId="));
}

// ---- the moods album -------------------------------------------------------

QString MoodPageAddress(const AlbumEntry &album, int pos, quint32 gtk)
{
    const QString service =
        QStringLiteral("http://%1/cgi-bin/emotion_cgi_msglist_v6").arg(HostName(hosts::kQzoneMood));
    return album.m_strUrl + QStringLiteral("&pos=") + QString::number(pos)
           + QStringLiteral("&num=20&cgi_host=") + QString::fromLatin1(QUrl::toPercentEncoding(service))
           + QStringLiteral("&code_version=1&format=jsonp&need_private_comment=1&g_tk=")
           + QString::number(gtk);
}

// A reply that the service refused with its own text: shows the text.
bool MoodPageRefused(SiteContext &site, QString &text)
{
    if (!FoundAfterStart(text, QLatin1String(kMessageMarker))
        || !FoundAfterStart(text, QStringLiteral(R"("code":-3000)")))
        return false;
    site.Tell(Take(text, kMessageMarker, kQuote));
    return true;
}

// One mood (the text after one "certified"): its text is the title of each
// of its pictures. False when the download was stopped.
bool AddMoodPictures(SiteContext &site, QString mood, int albumIndex)
{
    CutThrough(mood, QStringLiteral(R"(conlist")"));
    const QString title = Take(mood, R"("content":")", kQuote);
    for (QString &picture : PiecesAfter(mood, QStringLiteral(R"("pic_id")"))) {
        QString address = Unslashed(Take(picture, R"(smallurl":")", kQuote));
        address.replace(QLatin1String("/a/"), QLatin1String("/b/"));
        if (!site.AddPicture(address, title, QString(), albumIndex))
            return false;
    }
    return !site.DownStopped();
}

// The pictures of one page of moods. False when the listing ends here; full
// tells whether the page held a whole page of moods.
bool AddMoodPage(SiteContext &site, QString &text, int albumIndex, bool &full)
{
    if (MoodPageRefused(site, text))
        return false;
    const QStringList moods = PiecesAfter(text, QStringLiteral(R"("certified")"));
    if (moods.isEmpty())
        return false;
    for (const QString &mood : moods)
        if (!AddMoodPictures(site, mood, albumIndex))
            return false;
    full = moods.size() == kMoodsPerPage;
    return true;
}

// "https://user.qzone.qq.com/proxy/domain/taotao.qq.com/cgi-bin/..." for qq.
QString MoodListAddress(const QString &qq)
{
    return QStringLiteral(
               "https://%1/proxy/domain/%2/cgi-bin/emotion_cgi_msglist_v6"
               "?uin=%3&inCharset=utf-8&outCharset=utf-8&hostUin=%3&notice=0&sort=0")
        .arg(HostName(hosts::kQzoneUser), HostName(hosts::kQzoneMood), qq);
}

// The pause before the next page of a list: it grows with each page read, which keeps
// long albums under the site's rate limit, up to the switches file's cap.
int PagePauseMs(const SiteContext &site, int pagesRead)
{
    return std::min((pagesRead + 20) * 200, site.Switches().m_nPagePauseMaxMs);
}

void AddMoodAlbum(SiteContext &site, const QString &qq)
{
    AlbumEntry mood;
    mood.m_strName = QString::fromUtf8(kMoodAlbumName);
    mood.m_strUrl = MoodListAddress(qq);
    mood.m_strCoverUrl = QString::fromUtf8(kMoodAlbumCover);
    mood.m_nPicCount = -1;
    site.AddAlbum(mood);
}

} // namespace

void ListQzoneAlbums(SiteContext &site, const QString &qq)
{
    PageRequest request = PageRequest().Referer(QzoneHomeAddress(qq));
    QzoneRoute route;
    QString rest;
    if (!LookupQzoneRoute(site, qq, request, site.Switches().m_nQzoneV3Flags, route, rest))
        return;
    QString previous;
    for (int pageStart = 0;; pageStart += kAlbumPageSize) {
        QString text;
        if (!request.Url(AlbumListAddress(route, qq, pageStart)).Fetch(text, RF_UTF8))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        if (FoundAfterStart(text, QLatin1String(kMsgMarker))) {
            HandleRefusal(site, qq, text);
            return;
        }
        if (!AddAlbumPieces(site, text, route.m_nIdc, qq))
            return;
    }
}

void ListQzonePhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    if (album.m_strCoverUrl == QLatin1String(kMoodAlbumCover)) {
        ListQzoneMoodPhotos(site, albumIndex);
        return;
    }
    PageRequest request = PhotoRequest(site).Attempts(3, 5);
    bool asked = false;
    QString previous;
    // -1 pictures, compared unsigned, sets no limit.
    const auto more = [&] { return quint32(site.PictureCount()) < quint32(album.m_nPicCount); };
    for (int page = 0, requests = 0; more();) {
        QString text;
        if (!request.Url(MobilePhotoAddress(site, album, page, requests++)).Fetch(text, RF_GUNZIP | RF_AUTO))
            return;
        if (OpenedPasswordPage(site, album, text, asked)) {
            SleepMs(3000);
            continue; // the same page again, with the password given
        }
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        ++page;
        const QStringList pieces = PiecesAfter(text, QLatin1String(kPictureMarker));
        if (pieces.isEmpty() || !AddPicturePieces(site, pieces, albumIndex, false))
            return;
        if (more())
            SleepMs(PagePauseMs(site, page));
    }
}

void ListQzonePhotosLegacy(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    if (album.m_strCoverUrl == QLatin1String(kMoodAlbumCover))
        return;
    PageRequest request = PhotoRequest(site);
    // "Q2.txt" beside the program asks for the list endpoint for every album.
    const bool listAll = QFileInfo::exists(site.AppDir() + QStringLiteral("/Q2.txt"));
    bool asked = false;
    bool viewMode = false;
    QString previous;
    for (int page = 0;;) {
        const QzoneLogin login = ReadQzoneLogin(UserRoot(), false, false);
        const bool list = !viewMode && (album.m_nKind == 0 || listAll);
        request.Url(list ? LegacyListAddress(site, album, login, page)
                         : LegacyViewAddress(site, album, login));
        QString text;
        if (!request.Fetch(text, RF_GUNZIP | RF_AUTO))
            return;
        if (OpenedPasswordPage(site, album, text, asked))
            continue; // the same page again, with the password given
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        if (list)
            ++page;
        const QStringList pieces = PiecesAfter(text, QLatin1String(kPictureMarker));
        if (pieces.isEmpty()) {
            // A list that yields nothing falls back to the album view once.
            if (!list || site.PictureCount() > 0)
                return;
            viewMode = true;
            continue;
        }
        if (!AddPicturePieces(site, pieces, albumIndex, true) || !list)
            return;
    }
}

void ListQzoneMoodPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry &album = site.Album(albumIndex);
    PageRequest request =
        PageRequest().Gzip().Header(QStringLiteral("referer:http://%1/qzone/app/mood_v6/html/index.html")
                                        .arg(HostName(hosts::kQzoneStatic)));
    QString previous;
    for (int page = 0;;) {
        const quint32 gtk = ReadQzoneLogin(UserRoot(), true, true).m_nGtk;
        if (gtk == ComputeGtk(QString())) { // no skey cookie: not logged in to QQ
            site.Tell(Translate("Qzone", kMoodLoginMessage));
            return;
        }
        QString text;
        if (!request.Url(MoodPageAddress(album, page * kMoodsPerPage, gtk)).Fetch(text, RF_GUNZIP | RF_AUTO))
            return;
        if (text == previous)
            return; // the site repeats its last page
        previous = text;
        ++page;
        bool full = false;
        if (!AddMoodPage(site, text, albumIndex, full))
            return;
        if (!full || (page == kMoodPagesByDefault && site.Switches().m_nMoodPaging != kAllMoodPages))
            return;
        SleepMs(PagePauseMs(site, page));
    }
}

void FetchQzoneAlbumList(SiteContext &site, QString &input)
{
    CutThroughEach(input, {"com/"});
    KeepBeforeEach(input, {"/", "&", "*", "?", "#"});
    if (!IsAllDigits(input)) {
        site.Tell(Translate("Qzone", "请直接输入QQ号进行下载"));
        return;
    }
    ListQzoneAlbums(site, input);
    site.SetOwnerFolder(input);
    site.SetSubType(QQ_ZONE);
    if (site.AlbumCount() == 0)
        ListQzoneAlbumsLegacy(site, input);
    const bool found = site.AlbumCount() > 0;
    TellNothingFound(site, Translate("Qzone", kQzoneNothingFound));
    if (found || site.CtrlKeyDown())
        AddMoodAlbum(site, input);
}
