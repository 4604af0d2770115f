// The 51 community's albums (site 8): a user's album list from its page,
// and an album's pictures from one JSON data view.
#include "Home51.h"

#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

// The site's busy page; a reply holding it is asked for again.
const QString k51BusyText = QStringLiteral("请稍候再试");

HttpRequest Request51()
{
    HttpRequest request;
    request.m_strHeaders = kGzipHeader;
    request.m_strRetryIfContains = TextToGbk(k51BusyText);
    request.m_nAttempts = 3;
    request.m_nRetryDelay = 10;
    request.m_nWaitTimeout = 15000;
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

void List51Albums(CGleanerEngine &dlg, const QString &userId)
{
    dlg.m_strParam1 = userId;
    HttpRequest request = Request51();
    request.m_strUrl = Home51Root() + userId + QStringLiteral("/photo");
    QString text;
    if (!FetchText(request, text))
        return;
    CutThrough(text, QStringLiteral("class=\"p_main"));
    for (const QString &piece : PiecesAfter(text, QStringLiteral("class=\"pic"))) {
        const AlbumEntry album = Read51Album(piece);
        if (album.m_strName.isEmpty())
            continue;
        dlg.AddAlbum(album);
        if (ListStopped(dlg))
            return;
    }
}

} // namespace

void Fetch51AlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    // The user is the first path segment of the address, whichever scheme
    // it came with.
    if (HasWebAddress(input)) {
        CutThroughEach(input, {"com/"});
        KeepBeforeEach(input, {"/"});
    }
    dlg.m_strSaveSubDir = input;
    List51Albums(dlg, input);
}

void List51Photos(CGleanerEngine &dlg, int albumIndex)
{
    const AlbumEntry album = dlg.m_pAlbums->At(albumIndex);
    HttpRequest request = Request51();
    const QString albumPage = Home51Root() + album.m_strUrl;
    request.m_strUrl = albumPage;
    QString text;
    if (!FetchText(request, text))
        return;
    // Album links that start with "/" give the page address a double slash,
    // which the site does not accept in a Referer.
    QString headerLine = QStringLiteral("Referer: ") + albumPage;
    headerLine.replace(QLatin1String("com//"), QLatin1String("com/"));
    if (CutThrough(text, QStringLiteral("class=\"photo_item_list")) < 0)
        return;
    const QString firstPhotoId = Value(text, "/item/", ".htm");

    request.m_strUrl =
        Home51Root() + dlg.m_strParam1 + QStringLiteral("/photo/getdataview/?id=") + firstPhotoId;
    QString reply;
    if (!FetchText(request, reply))
        return;
    QString rows = reply;
    if (CutThrough(rows, QStringLiteral("rows\":")) < 0)
        return;
    const QStringList pieces = PiecesAfter(rows, QStringLiteral("\"photo_id\""));
    if (pieces.isEmpty()) {
        if (FoundAfterStart(rows, k51BusyText))
            dlg.Host().MessageBox(reply);
        return;
    }
    for (QString piece : pieces) {
        const QString description = UnescapeUnicode(Value(piece, "photo_name\":\"", "\""));
        QString address = Unslashed(Value(piece, "big_photo\":\"", "\""));
        if (address.isEmpty())
            continue;
        if (!address.contains(QLatin1String("http")))
            address.prepend(QStringLiteral("http:"));
        dlg.AddPicture(address, description, headerLine, albumIndex);
        if (DownStopped(dlg))
            return;
    }
}

const SiteFamily kHome51{
    .m_site = Site::Home51,
    .m_pName = "51社区",
    .m_domains = {"51.com"},
    .m_fnListCase = [](SiteContext &site, QString &input,
                       bool &autoDownload) { Fetch51AlbumList(site.Engine(), input, autoDownload); },
    .m_photoRows = {{SUB_ANY,
                     {[](SiteContext &site, int albumIndex) { List51Photos(site.Engine(), albumIndex); }}}},
    .m_pSourceFile = __FILE__,
};
