// Topit (site 20): users' albums and single albums, and their pictures in
// size variants. Every request is a plain GET with one header line and a
// single attempt; a failed or empty reply ends the operation.
#include "Topit.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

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

// ---- requests --------------------------------------------------------

// GETs url; false when the fetch failed or the reply decoded to nothing.
bool FetchText(const QString &url, QString &text)
{
    HttpRequest request(url);
    request.m_strHeaders = kGzipHeader;
    HttpResponse response;
    return FetchText(request, response, text);
}

// ---- Topit -----------------------------------------------------------------

// One album of a user's album page (the text after one `class="albumlist"`).
AlbumEntry ReadTopitListAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, R"(href=")", R"(")");
    album.m_strCoverUrl = Take(piece, R"(src=")", R"(")");
    Cut(piece, R"(albumlist_blk")");
    album.m_strName = Take(piece, R"(">)", "</");
    album.m_nPicCount = IntAtStart(Take(piece, "<span> (", "张"));
    album.m_nKind = 0;
    return album;
}

void ListTopitUserAlbums(SiteContext &site, const QString &address)
{
    bool more = true;
    for (int page = 1; more && !site.ListStopped(); ++page) {
        QString text;
        if (!FetchText(QStringLiteral("%1/albums?p=%2").arg(address, QString::number(page)), text))
            return;
        if (!Has(text, R"(id="page-next)"))
            more = false;
        if (page == 1) {
            Cut(text, "name=");
            QString owner = StripTags(Take(text, R"(content=")", R"( 专辑")"));
            CleanFileName(owner, kNoFallbackNumber, true);
            site.SetOwnerFolder(owner);
        }
        for (const QString &piece : PiecesAfter(text, R"(class="albumlist")"))
            if (!site.AddAlbum(ReadTopitListAlbum(piece)))
                return;
    }
}

void AddTopitAlbum(SiteContext &site, const QString &address)
{
    QString text;
    if (!FetchText(address, text))
        return;
    CutThrough(text, HostAddress(hosts::kTopit, QStringLiteral("/user/")));
    site.SetOwnerFolder(Take(text, "<span>", "</"));
    AlbumEntry album;
    album.m_nKind = 0;
    album.m_nPicCount = -1;
    album.m_strUrl = address;
    Cut(text, R"(class="pageheader)");
    album.m_strName = Take(text, "h2>", "</");
    site.AddAlbum(album);
}

// A picture's size variants: `from` in its address becomes `big`, and
// `fallback` in the address to try when the big one gives nothing.
struct TopitSize {
    const char *from;
    const char *big;
    const char *fallback;
};

constexpr TopitSize kTopitSizes[] = {
    {"com/t", "com/o", "com/l"}, {"com/m", "com/o", "com/l"}, {"com/s", "com/o", "com/l"},
    {"t.jpg", "o.jpg", "l.jpg"}, {"s.jpg", "o.jpg", "l.jpg"},
};
constexpr TopitSize kTopitMediumSize = {"m.jpg", "o.jpg", "l.jpg"};

// The original-size address, CR LF, the large-size address.
QString TopitSizeVariants(const QString &address)
{
    const TopitSize *size = &kTopitMediumSize;
    for (const TopitSize &candidate : kTopitSizes) {
        if (HasAfterStart(address, candidate.from)) {
            size = &candidate;
            break;
        }
    }
    QString big = address;
    QString fallback = address;
    big.replace(Text(size->from), Text(size->big));
    fallback.replace(Text(size->from), Text(size->fallback));
    return big + QStringLiteral("\r\n") + fallback;
}

// One picture of a Topit album page (the text after one `<img class="img`);
// false when the download was stopped.
bool AddTopitPicture(SiteContext &site, QString piece, int albumIndex)
{
    QString title = Take(piece, R"(title=")", R"(")");
    QString address = Take(piece, R"(original=")", R"(")");
    if (title.isEmpty())
        title = Take(piece, R"(alt=")", R"(")");
    if (address.isEmpty())
        address = Take(piece, R"(src=")", R"(")");
    if (address.isEmpty())
        return true;
    QString url = TopitSizeVariants(address);
    return site.AddPicture(url, title, QString(), albumIndex);
}

// ---- album lists -----------------------------------------------------------

// A user's albums (".../user/<id>") or one album (any other address).
void ListTopitAlbums(SiteContext &site, const QString &address)
{
    if (address.contains(QLatin1String("/user/")))
        ListTopitUserAlbums(site, address);
    else
        AddTopitAlbum(site, address);
}

// ---- list-fetch case ------------------------------------------------------

void FetchTopitAlbumList(SiteContext &site, QString &input, bool &)
{
    KeepBeforeEach(input, {"/item"});
    if (HasAfterStart(input, "/user/"))
        KeepBeforeEach(input, {"/albums"});
    KeepBeforeEach(input, {"?", "#"});
    ListTopitAlbums(site, input);
}

// ---- photo listing ---------------------------------------------------------

void ListTopitPhotos(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    bool more = true;
    for (int page = 1; more && !site.DownStopped(); ++page) {
        QString address = QStringLiteral("%1&p=%2").arg(albumUrl, QString::number(page));
        address.replace(QLatin1String("/album/"), QLatin1String("/broad?type=album&id="));
        QString text;
        if (!FetchText(address, text))
            return;
        if (!Has(text, R"(id="page-next)"))
            more = false;
        Cut(text, R"(/comments">)");
        KeepBefore(text, QStringLiteral(R"(id="footer)"));
        const QStringList pieces = PiecesAfter(text, R"(<img class="img)");
        if (pieces.isEmpty())
            return;
        for (const QString &piece : pieces)
            if (!AddTopitPicture(site, piece, albumIndex))
                return;
    }
}

} // namespace

const SiteFamily kTopit{
    .m_site = Site::Topit,
    .m_pName = "Topit",
    .m_domains = {".topit."},
    .m_fnListCase = FetchTopitAlbumList,
    .m_photoRows = {{SUB_ANY, {ListTopitPhotos}}},
    // A reply this short from the picture host is the site's placeholder.
    .m_pPlaceholderHost = ".topit.",
    .m_nPlaceholderBytes = 600,
    .m_pSourceFile = __FILE__,
};
