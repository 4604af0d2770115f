// The 51 community's albums (site 8): a user's album list from its page,
// and an album's pictures from one JSON data view.
#include "Home51.h"

#include "InputText.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

// The site's busy page; a reply holding it is asked for again.
const QString k51BusyText = QStringLiteral("请稍候再试");

// Every request of the family: three attempts ten seconds apart, 15 seconds
// to wait for the reply, gzip welcome.
PageRequest Request51(const QString &url)
{
    PageRequest request = PageRequest(url).Gzip().Attempts(3, 10);
    request.Http().m_retryIfContains = TextToGbk(k51BusyText);
    request.Http().m_nWaitTimeout = 15000;
    return request;
}

QString Home51Root()
{
    return QStringLiteral("http://") + HostName(hosts::k51Home) + QLatin1Char('/');
}

AlbumEntry Read51Album(QString piece)
{
    AlbumEntry album;
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strName = Take(piece, ">", "</");
    if (!album.m_strName.isEmpty())
        album.m_nPicCount = IntAtStart(Take(piece, "(共", "张"));
    album.m_nKind = 0;
    return album;
}

void List51Albums(SiteContext &site, const QString &userId)
{
    site.Family<Home51State>().m_strUser = userId;
    QString text;
    if (!Request51(Home51Root() + userId + QStringLiteral("/photo")).Fetch(text))
        return;
    CutThrough(text, QStringLiteral("class=\"p_main"));
    for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"pic"))) {
        const AlbumEntry album = Read51Album(piece);
        if (album.m_strName.isEmpty())
            continue;
        if (!site.AddAlbum(album))
            return;
    }
}

void Fetch51AlbumList(SiteContext &site, QString &input, bool &)
{
    // The user is the first path segment of the address, whichever scheme
    // it came with.
    if (HasWebAddress(input)) {
        CutThroughEach(input, {"com/"});
        KeepBeforeEach(input, {"/"});
    }
    site.SetOwnerFolder(input);
    List51Albums(site, input);
}

void List51Photos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    const QString albumPage = Home51Root() + album.m_strUrl;
    QString text;
    if (!Request51(albumPage).Fetch(text))
        return;
    // Album links that start with "/" give the page address a double slash,
    // which the site does not accept in a Referer.
    QString headerLine = QStringLiteral("Referer: ") + albumPage;
    headerLine.replace(QLatin1String("com//"), QLatin1String("com/"));
    if (CutThrough(text, QStringLiteral("class=\"photo_item_list")) < 0)
        return;
    const QString firstPhotoId = Value(text, "/item/", ".htm");

    const QString dataView = Home51Root() + site.Family<Home51State>().m_strUser
                             + QStringLiteral("/photo/getdataview/?id=") + firstPhotoId;
    QString reply;
    if (!Request51(dataView).Fetch(reply))
        return;
    QString rows = reply;
    if (CutThrough(rows, QStringLiteral("rows\":")) < 0)
        return;
    const QStringList pieces = PiecesAfter(rows, QStringLiteral("\"photo_id\""));
    if (pieces.isEmpty()) {
        if (FoundAfterStart(rows, k51BusyText))
            site.Tell(reply);
        return;
    }
    for (QString piece : pieces) {
        const QString description = UnescapeUnicode(Value(piece, "photo_name\":\"", "\""));
        QString address = Unslashed(Value(piece, "big_photo\":\"", "\""));
        if (address.isEmpty())
            continue;
        if (!address.contains(QLatin1String("http")))
            address.prepend(QStringLiteral("http:"));
        if (!site.AddPicture(address, description, headerLine, albumIndex))
            return;
    }
}

} // namespace

const SiteFamily kHome51{
    .m_site = Site::Home51,
    .m_pName = "51社区",
    .m_domains = {"51.com"},
    .m_fnListCase = Fetch51AlbumList,
    .m_photoRows = {{SUB_ANY, {List51Photos}}},
    .m_pSourceFile = __FILE__,
};
