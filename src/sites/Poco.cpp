// POCO works (site 6): a user's works through the site's web interface, a
// signed form POST that answers JSON, and the pictures of one work from its
// page.
#include "Poco.h"

#include "Ini.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"

#include <utility>

namespace {

constexpr int kWorksPerPage = 18;
constexpr int kTimeoutMs = 20000;

// The interface signs every request with an MD5 of its parameters between
// these two values. They are the site's, not ours, so the switches file may
// replace them when the site changes them: [POCO] 签名前缀= / 签名后缀=.
const QString kIniSection = QStringLiteral("POCO");
const QString kSignPrefixKey = QStringLiteral("签名前缀");
const QString kSignSuffixKey = QStringLiteral("签名后缀");
const QString kDefaultSignPrefix = QStringLiteral("vkre_");
const QString kDefaultSignSuffix = QStringLiteral("_zqt");
constexpr qsizetype kSignStart = 5;
constexpr qsizetype kSignLength = 19;

struct SignKey {
    QString m_strPrefix;
    QString m_strSuffix;
};

// A missing or empty switch keeps the built-in value.
QString ReadSwitch(const CIni &ini, const QString &key, const QString &builtIn)
{
    const QString value = ini.GetStringAlloc(kIniSection, key, QString());
    return value.isEmpty() ? builtIn : value;
}

SignKey ReadSignKey(const SiteContext &site)
{
    const CIni ini(site.AppDir() + QLatin1Char('/') + QString::fromUtf8(kIniFileName));
    return {ReadSwitch(ini, kSignPrefixKey, kDefaultSignPrefix),
            ReadSwitch(ini, kSignSuffixKey, kDefaultSignSuffix)};
}

// "http://www.poco.cn": the site as the interface's host_port knows it.
QString SiteAddress()
{
    return QStringLiteral("http://") + HostName(hosts::kPocoSite);
}

// The user's own page, the Referer of every request about the user.
QString UserCenterAddress(const QString &userId)
{
    return SiteAddress() + QStringLiteral("/user/user_center?user_id=") + userId;
}

// The parameters of one page of works, as they are both signed and sent.
QString PageParameters(const QString &userId, int start)
{
    return QStringLiteral(R"({"user_id":null,"visited_user_id":%1,"year":0,"length":%2,"start":%3})")
        .arg(userId)
        .arg(kWorksPerPage)
        .arg(start);
}

QString Signature(const QString &parameters, const SignKey &key)
{
    return Md5OfParts(key.m_strPrefix + parameters + key.m_strSuffix, QString(), QString(), false)
        .mid(kSignStart, kSignLength);
}

// The form encoding of the request text and the site address: besides
// letters, digits, "_" and ".", only these characters occur in them.
QString FormEncoded(QString text)
{
    static const std::pair<const char *, const char *> kEscapes[] = {
        {"{", "%7B"}, {"}", "%7D"}, {"\"", "%22"}, {":", "%3A"}, {",", "%2C"}, {"/", "%2F"}};
    for (const auto &[from, to] : kEscapes)
        text.replace(QLatin1String(from), QLatin1String(to));
    return text;
}

QByteArray WorksBody(const QString &userId, int start, const SignKey &key)
{
    const QString parameters = PageParameters(userId, start);
    const QString request =
        // The interface takes the same client time with every request.
        QStringLiteral(R"({"version":"1.1.0","app_name":"poco_photography_web","os_type":"weixin",)"
                       R"("is_enc":0,"env":"prod","ctime":1518794347184,"param":)")
        + parameters + QStringLiteral(R"(,"sign_code":")") + Signature(parameters, key)
        + QStringLiteral(R"("})");
    return TextToGbk(QStringLiteral("req=") + FormEncoded(request) + QStringLiteral("&host_port=")
                     + FormEncoded(SiteAddress()));
}

// The works list's request but for the form, which names the page.
PageRequest WorksRequest(const QString &userId)
{
    return PageRequest(
               QStringLiteral("https://%1/v1_1/space/get_user_works_list").arg(HostName(hosts::kPocoApi)))
        .Timeouts(kTimeoutMs)
        .Gzip()
        .Header(QStringLiteral("Content-Type:application/x-www-form-urlencoded; charset=UTF-8"))
        .Header(QStringLiteral("Referer:") + UserCenterAddress(userId));
}

bool HasMorePages(const QString &reply)
{
    return reply.contains(QLatin1String(R"(has_more":true)"))
           || reply.contains(QLatin1String(R"(has_more": true)"));
}

// One work: the text after one "works_id" of the list.
AlbumEntry ReadWork(QString piece)
{
    AlbumEntry work;
    work.m_strName = UnescapeUnicode(Value(piece, R"("title":")", "\""));
    work.m_strUrl = Unslashed(Value(piece, R"(works_url":")", "\""));
    work.m_nPicCount = LeadingNumber(Value(piece, R"(works_photo_count":)", ",").trimmed());
    // The list has no work covers: each work shows its author's picture.
    QString cover = Unslashed(Value(piece, R"(user_avatar":")", "\""));
    if (!cover.contains(QLatin1String("http")))
        cover.prepend(QStringLiteral("http:"));
    work.m_strCoverUrl = cover;
    work.m_nKind = 0;
    return work;
}

// Adds the works of one reply. False when the listing ends here: it was
// stopped, or the page held no work, after which a reply that still claims
// more pages would be asked for again and again.
bool AddWorks(SiteContext &site, QString reply)
{
    CutThrough(reply, QStringLiteral(R"("list")"));
    const QStringList works = PiecesAfter(reply, QStringLiteral(R"("works_id)"));
    if (works.isEmpty())
        return false;
    for (const QString &piece : works)
        if (!site.AddAlbum(ReadWork(piece)))
            return false;
    return true;
}

// The interface limits how fast it may be asked: 2, 3, 1, 2, 3... seconds
// after pages 1, 2, 3, 4, 5...
int PagePauseMs(int nextStart)
{
    return (nextStart / kWorksPerPage % 3 + 1) * 1000;
}

// The picture block of a work page: after the template's "endautoescape",
// before the first link.
QStringList PictureAddresses(QString page)
{
    CutThrough(page, QStringLiteral("endautoescape"));
    KeepBefore(page, QStringLiteral("<a"));
    QStringList addresses;
    for (const QString &piece : PiecesAfter(page, QStringLiteral(R"(<img data-src=")"))) {
        const QString address = TextBefore(piece, QStringLiteral("\"")).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

// The works of one user (a bare numeric user id; anything else lists
// nothing), page by page through the site's signed interface. Keeps the id
// for the photo listing.
void ListPocoWorks(SiteContext &site, const QString &userId)
{
    // The id is written into the request as a bare JSON number.
    if (!IsAllDigits(userId))
        return;
    site.Family<PocoState>().m_strUserId = userId;
    const SignKey key = ReadSignKey(site);
    Paging paging;
    paging.m_request = WorksRequest(userId);
    paging.m_nFirstPage = 0;
    paging.m_address = [&](int, const QString &) { return paging.m_request.Http().m_strUrl; };
    // Every page is asked at the same address: each fetch posts the form of
    // the next page.
    int fetched = 0;
    paging.m_fetch = [&](const QString &, QString &text) {
        const QByteArray form = WorksBody(userId, fetched++ * kWorksPerPage, key);
        return PageRequest(paging.m_request).Post(form).Fetch(text);
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        if (!AddWorks(site, text) || !HasMorePages(text))
            return {false};
        SleepMs(PagePauseMs((page + 1) * kWorksPerPage));
        return {};
    };
    ReadPages(site, paging);
}

void FetchPocoAlbumList(SiteContext &site, QString &input, bool &)
{
    CutThroughEach(input, {"user_id=", "user/id"});
    KeepBeforeEach(input, {"/", "&", "*", "?", "#", "."});
    ListPocoWorks(site, input);
}

void ListPocoPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    const PageRequest request =
        PageRequest(album.m_strUrl)
            .Gzip()
            .Header(QStringLiteral("Referer:") + UserCenterAddress(site.Family<PocoState>().m_strUserId));
    QString page;
    if (!request.Fetch(page))
        return;
    for (QString address : PictureAddresses(page))
        if (!site.AddPicture(address, album.m_strName, QString(), albumIndex))
            return;
}

} // namespace

const SiteFamily kPoco{
    .m_site = Site::Poco,
    .m_pName = "POCO",
    .m_domains = {"poco.cn"},
    .m_fnListCase = FetchPocoAlbumList,
    .m_photoRows = {{SUB_ANY, {ListPocoPhotos}}},
    .m_pSourceFile = __FILE__,
};
