// Moko users' posts: the post lists are paged HTML in UTF-8, read until a
// page shows no next-page arrow; the posts come in the system code page.
#include "Moko.h"

#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"

namespace {

constexpr unsigned kSystemCodePageReply = RF_GUNZIP;
// The Moko list pages end where the side box starts.
const QByteArray kMokoSideBox = QByteArrayLiteral("<div class=\"sBox");
// The next-page arrow, with its entity and decoded.
const QString kMokoNextPage = QStringLiteral("class=\"b bC\">&gt;</a>");
const QString kMokoNextPageDecoded = QStringLiteral("class=\"b bC\">></a>");

QString BeforeLastSlash(const QString &address)
{
    return address.left(address.lastIndexOf(QLatin1Char('/')));
}

// The post lists linked from a user's list page, each once; the owner's
// name goes to the save folder.
QStringList ReadMokoPostLists(SiteContext &site, QString text)
{
    CutThrough(text, QStringLiteral("imgUserLogo"), true);
    site.SetOwnerFolder(CleanedName(Take(text, "title=\"", "'s")));
    CutThrough(text, QStringLiteral("class=\"mwC\""), true);
    KeepBefore(text, QString::fromLatin1(kMokoSideBox));
    QStringList lists;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("href=\""))) {
        const QString list = BeforeLastSlash(HttpsRoot(hosts::kMoko) + Before(piece, "\""));
        if (!lists.contains(list))
            lists.append(list);
    }
    return lists;
}

QStringList MokoPostLists(SiteContext &site, const QString &input)
{
    if (input.contains(QLatin1String("/category/")) || input.contains(QLatin1String("/new/")))
        return {BeforeLastSlash(input)};
    QString text;
    if (!PageRequest(input).Gzip().StopAt(kMokoSideBox).Fetch(text))
        return {};
    return ReadMokoPostLists(site, text);
}

// The "show" layout: the count stands first.
AlbumEntry ReadMokoShowAlbum(QString piece)
{
    AlbumEntry album;
    album.m_nPicCount = IntAtStart(Take(piece, "mC\">", "</"));
    album.m_strName = Take(piece, "title=\"", "\"");
    album.m_strUrl = Take(piece, "href=\"", "\"");
    album.m_strCoverUrl = Take(piece, "src2=\"", "\"");
    return album;
}

// The other layout: the count follows the cover, after the link.
AlbumEntry ReadMokoTwAlbum(QString piece)
{
    AlbumEntry album;
    album.m_nPicCount = IntAtStart(Value(piece, "/>(", ")"));
    album.m_strUrl = Value(piece, "href=\"", "\"");
    album.m_strName = Value(piece, "title=\"", "\"");
    album.m_strCoverUrl = Value(piece, "src2=\"", "\"");
    return album;
}

void AddMokoAlbums(SiteContext &site, const QString &text)
{
    const bool show = FoundAfterStart(text, QStringLiteral("class=\"show"));
    for (const QString &piece :
         PiecesAfter(text, show ? QStringLiteral("class=\"show") : QStringLiteral("class=\"twShow")))
        if (!site.AddAlbum(show ? ReadMokoShowAlbum(piece) : ReadMokoTwAlbum(piece)))
            return;
}

bool MokoHasNext(const QString &text)
{
    return text.contains(kMokoNextPage) || text.contains(kMokoNextPageDecoded);
}

// Pages through one post list; false when the list fetch was asked to stop.
bool ListMokoPostList(SiteContext &site, const QString &list)
{
    Paging paging;
    paging.m_address = [&list](int page, const QString &) {
        return QStringLiteral("%1/%2.html").arg(list, QString::number(page));
    };
    paging.m_request = PageRequest().Gzip();
    paging.m_read = [&site](int page, QString &text) {
        const bool more = MokoHasNext(text);
        if (page == 1 && site.OwnerFolder().isEmpty())
            site.SetOwnerFolder(CleanedName(Take(text, "<title>", "'s")));
        AddMokoAlbums(site, text);
        return PageVerdict{more};
    };
    ReadPages(site, paging);
    return !site.ListStopped();
}

void ListMokoAlbums(SiteContext &site, const QString &input)
{
    for (const QString &list : MokoPostLists(site, input))
        if (!ListMokoPostList(site, list))
            return;
}

void FetchMokoAlbumList(SiteContext &site, QString &input, bool &)
{
    if (!input.contains(QLatin1String("/post"))) {
        CutThrough(input, HostName(hosts::kMokoDomain) + QLatin1Char('/'));
        KeepBefore(input, QStringLiteral("/"));
        input = HttpsRoot(hosts::kMoko) + QStringLiteral("/post/") + input + QStringLiteral("/list.html");
    }
    ListMokoAlbums(site, input);
}

void ListMokoPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    QString text;
    if (!PageRequest(HttpsRoot(hosts::kMoko) + album.m_strUrl).Gzip().Fetch(text, kSystemCodePageReply))
        return;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"picBox\">"))) {
        QString address = Take(piece, "src2=\"", "\"");
        if (!site.AddPicture(address, album.m_strName, QString(), albumIndex))
            return;
    }
}

} // namespace

const SiteFamily kMoko{
    .m_site = Site::Moko,
    .m_pName = "美空",
    .m_domains = {"moko.cc"},
    .m_fnListCase = FetchMokoAlbumList,
    .m_photoRows = {{SUB_ANY, {ListMokoPhotos}}},
    .m_logins = {{CMD_LOGIN_MOKO, 10, QT_TRANSLATE_NOOP("LoginMenu", "美空"), LoginWindow::Page,
                  "https://www.moko.cc/jsps/common/login.jsp?tourl=https%3A//www.moko.cc/", false}},
    .m_pSourceFile = __FILE__,
};
