// Topit (site 20): users' albums and single albums, and their pictures in
// size variants. Every request is a plain GET with one header line and a
// single attempt; a failed or empty reply ends the operation.
#include "Topit.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

const QString kNextPageLink = QStringLiteral(R"(id="page-next)");

// ---- albums ----------------------------------------------------------------

// One album of a user's album page (the text after one `class="albumlist"`).
AlbumEntry ReadTopitListAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, R"(href=")", R"(")");
    album.m_strCoverUrl = Take(piece, R"(src=")", R"(")");
    CutThroughEach(piece, {R"(albumlist_blk")"});
    album.m_strName = Take(piece, R"(">)", "</");
    album.m_nPicCount = IntAtStart(Take(piece, "<span> (", "张"));
    album.m_nKind = 0;
    return album;
}

// The owner's name from the first album page; text moves past it.
void ReadTopitOwner(SiteContext &site, QString &text)
{
    CutThroughEach(text, {"name="});
    QString owner = StripTags(Take(text, R"(content=")", R"( 专辑")"));
    CleanFileName(owner, kNoFallbackNumber, true);
    site.SetOwnerFolder(owner);
}

void ListTopitUserAlbums(SiteContext &site, const QString &address)
{
    Paging paging;
    // A page may show the link to the next one and no album.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_request.Gzip();
    paging.m_address = [&address](int page, const QString &) {
        return QStringLiteral("%1/albums?p=%2").arg(address, QString::number(page));
    };
    paging.m_read = [&site](int page, QString &text) {
        const bool more = text.contains(kNextPageLink);
        if (page == 1)
            ReadTopitOwner(site, text);
        for (const QString &piece : PiecesAfter(text, R"(class="albumlist")"))
            if (!site.AddAlbum(ReadTopitListAlbum(piece)))
                return PageVerdict{false};
        return PageVerdict{more};
    };
    ReadPages(site, paging);
}

void AddTopitAlbum(SiteContext &site, const QString &address)
{
    QString text;
    if (!PageRequest(address).Gzip().Fetch(text))
        return;
    CutThrough(text, QStringLiteral("http://") + HostName(hosts::kTopit) + QStringLiteral("/user/"));
    site.SetOwnerFolder(Take(text, "<span>", "</"));
    AlbumEntry album;
    album.m_nKind = 0;
    album.m_nPicCount = -1;
    album.m_strUrl = address;
    CutThroughEach(text, {R"(class="pageheader)"});
    album.m_strName = Take(text, "h2>", "</");
    site.AddAlbum(album);
}

// A user's albums (".../user/<id>") or one album (any other address).
void ListTopitAlbums(SiteContext &site, const QString &address)
{
    if (address.contains(QLatin1String("/user/")))
        ListTopitUserAlbums(site, address);
    else
        AddTopitAlbum(site, address);
}

void FetchTopitAlbumList(SiteContext &site, QString &input, bool &)
{
    KeepBeforeEach(input, {"/item"});
    if (FoundAfterStart(input, QStringLiteral("/user/")))
        KeepBeforeEach(input, {"/albums"});
    KeepBeforeEach(input, {"?", "#"});
    ListTopitAlbums(site, input);
}

// ---- pictures --------------------------------------------------------------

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
        if (FoundAfterStart(address, QLatin1String(candidate.from))) {
            size = &candidate;
            break;
        }
    }
    QString big = address;
    QString fallback = address;
    big.replace(QLatin1String(size->from), QLatin1String(size->big));
    fallback.replace(QLatin1String(size->from), QLatin1String(size->fallback));
    return big + kCrLf + fallback;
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

// The pictures of one album page, between its comments link and its footer.
PageVerdict ReadTopitPhotoPage(SiteContext &site, QString &text, int albumIndex)
{
    const bool more = text.contains(kNextPageLink);
    CutThroughEach(text, {R"(/comments">)"});
    KeepBeforeEach(text, {R"(id="footer)"});
    const QStringList pieces = PiecesAfter(text, R"(<img class="img)");
    if (pieces.isEmpty())
        return PageVerdict{false};
    for (const QString &piece : pieces)
        if (!AddTopitPicture(site, piece, albumIndex))
            return PageVerdict{false};
    return PageVerdict{more};
}

void ListTopitPhotos(SiteContext &site, int albumIndex)
{
    const QString albumUrl = site.Album(albumIndex).m_strUrl;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // Pictures without an address, or of an earlier run, are skipped.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_request.Gzip();
    paging.m_address = [&albumUrl](int page, const QString &) {
        QString address = QStringLiteral("%1&p=%2").arg(albumUrl, QString::number(page));
        return address.replace(QLatin1String("/album/"), QLatin1String("/broad?type=album&id="));
    };
    paging.m_read = [&](int, QString &text) { return ReadTopitPhotoPage(site, text, albumIndex); };
    ReadPages(site, paging);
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
