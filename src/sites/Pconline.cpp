// PConline (site 14): the list-fetch case, a user's paged album list and
// the pictures of each album's page.
#include "Pconline.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

// Where a PConline list address takes its page number.
const QString kPconlinePageMarker = QStringLiteral("_dk1stp_");
constexpr int kPconlineMarkedPages = 99;

// Album pages are read only up to this marker: what follows is not the album's.
const QByteArray kPconlineAlbumEnd = QByteArrayLiteral("class=\"artOutWrap");

// The owner's name from the first list page's title; the user part of the
// address when the title has none. text moves past the title's marker.
QString PconlineOwner(QString &text, const QString &address)
{
    QString owner = Take(text, "】", "_太平洋");
    if (owner.isEmpty()) {
        owner = address;
        CutThroughEach(owner, {"cn/"});
        KeepBeforeEach(owner, {"/"});
    }
    return CleanedName(owner);
}

// One album of a list page (the text after one picture box); its address
// is the album's picture-list form.
AlbumEntry ReadPconlineAlbum(QString piece)
{
    AlbumEntry album;
    album.m_strUrl = Take(piece, "href=\"", "\"");
    if (!album.m_strUrl.contains(QLatin1String("http")))
        album.m_strUrl.prepend(QLatin1String("http:"));
    album.m_strUrl.replace(QLatin1String("photo/"), QLatin1String("photo/list_"));
    album.m_strName = Take(piece, "title=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_nPicCount = -1;
    return album;
}

bool AddPconlineAlbums(SiteContext &site, const QString &page)
{
    for (const QString &piece : PiecesAfter(page, QStringLiteral("class=\"picbox")))
        if (!site.AddAlbum(ReadPconlineAlbum(piece)))
            return false;
    return true;
}

// A page address of the list ("_p2_" and so on) marked as the list's
// address; the state keeps the last marker looked for.
void MarkPconlinePage(SiteContext &site, QString &input)
{
    QString &marker = site.Family<PconlineState>().m_strPageMarker;
    for (int page = 1; page <= kPconlineMarkedPages; ++page) {
        marker = QStringLiteral("_p%1_").arg(page);
        if (input.contains(marker)) {
            input.replace(marker, kPconlinePageMarker);
            return;
        }
    }
}

// Any other PConline address names its user first after the domain.
QString PconlineUserAddress(SiteContext &site, QString input)
{
    CutThroughEach(input, {".cn/"});
    KeepBeforeEach(input, {"/"});
    site.Family<PconlineState>().m_strUser = input;
    return QStringLiteral("%1/%2/myphoto_dk1stp_n15.html").arg(HttpsRoot(hosts::kPconlinePhoto), input);
}

// A photo-list address with "_dk1stp_" where the page marker goes.
void ListPconlineAlbums(SiteContext &site, const QString &address)
{
    // Without the marker every page would be this one again.
    const bool paged = address.contains(kPconlinePageMarker);
    Paging paging;
    paging.m_request.Gzip();
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return QString(address).replace(kPconlinePageMarker, QStringLiteral("_p%1_").arg(page));
    };
    paging.m_read = [&](int page, QString &text) -> PageVerdict {
        const bool more = paged && text.contains(QStringLiteral(">下一页</a>"));
        if (page == 1)
            site.SetOwnerFolder(PconlineOwner(text, address));
        return {AddPconlineAlbums(site, text) && more};
    };
    ReadPages(site, paging);
}

void FetchPconlineAlbumList(SiteContext &site, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("_p")))
        MarkPconlinePage(site, input);
    else if (!input.contains(HostName(hosts::kPconlinePhoto)))
        input = PconlineUserAddress(site, input);
    else
        input.replace(QLatin1String(".html"), QLatin1String("_dk1stp_n15.html"));
    ListPconlineAlbums(site, input);
}

void ListPconlinePhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    QString text;
    if (!PageRequest(album.m_strUrl).Gzip().StopAt(kPconlineAlbumEnd).Fetch(text))
        return;
    int position = 0;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"picture"))) {
        QString picture = Take(piece, "src=\"", "\"").remove(QLatin1String("_mthumb"));
        const QString description =
            QStringLiteral("%1 (%2)").arg(album.m_strName, QString::number(++position));
        if (!site.AddPicture(picture, description, QString(), albumIndex))
            return;
    }
}

} // namespace

const SiteFamily kPconline{
    .m_site = Site::Pconline,
    .m_pName = "太平洋电脑网",
    .m_domains = {"pconline.com.cn"},
    .m_fnListCase = FetchPconlineAlbumList,
    .m_photoRows = {{SUB_ANY, {ListPconlinePhotos}}},
    .m_pSourceFile = __FILE__,
};
