// The user's page gives the profile id the query interface asks for.
#include "Instagram.h"

#include "ListDispatch.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

namespace {

constexpr int kInstagramPagePauseMs = 3000;
// The saved query that lists a user's posts, twelve at a time.
const QString kInstagramPostsQuery = QStringLiteral("17991233890457762");

// Appends the embedded browser's cookies for url to headers; the fetch flags
// that go with them (the engine's own store must not add a second line).
unsigned AddBrowserCookies(SiteContext &site, const QString &url, QString &headers)
{
    const QString cookies = site.BrowserCookies(url);
    if (cookies.isEmpty())
        return 0;
    if (!headers.isEmpty())
        headers += kCrLf;
    headers += QStringLiteral("Cookie:") + cookies;
    return HF_NO_COOKIES;
}

QString InstagramPostsAddress(const QString &profileId, const QString &cursor)
{
    // The variables go out as the site's own pages write them, braces and
    // quotes unescaped.
    return HttpsRoot(hosts::kInstagram) + QStringLiteral("/graphql/query/?doc_id=") + kInstagramPostsQuery
           + QStringLiteral("&variables={\"id\":\"") + profileId + QStringLiteral("\",\"after\":\"") + cursor
           + QStringLiteral("\",\"first\":12}");
}

void ListInstagramUser(SiteContext &site, const QString &user)
{
    InstagramState &state = site.Family<InstagramState>();
    HttpRequest request(state.m_strRoot + QStringLiteral(".com/") + user);
    const unsigned flags = AddBrowserCookies(site, request.m_strUrl, request.m_strHeaders);
    QString text;
    if (!FetchText(request, text, kTextReply, flags))
        return;
    state.m_strProfileId = Take(text, "\"profile_id\":\"", "\"");
    site.SetOwnerFolder(QString());

    AlbumEntry album;
    album.m_strUrl = request.m_strUrl;
    album.m_strName = user;
    album.m_nKind = 0;
    album.m_nPicCount = -1;
    state.m_strUser = user;
    site.AddAlbum(album);
}

} // namespace

void FetchInstagramAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    // Without a path after the host the input names no user.
    if (!input.contains(HostName(hosts::kInstagramDomain)) || !input.contains(QLatin1String(".com/")))
        return;
    QString &root = site.Family<InstagramState>().m_strRoot;
    root = input;
    KeepBefore(root, QStringLiteral(".com/"));
    CutThroughEach(input, {"com/"});
    KeepBeforeEach(input, {"/", "?", "#"});
    // The site's own pages ("https://www.instagram.com/") name no user.
    if (input.isEmpty())
        return;
    ListInstagramUser(site, input);
    autoDownload = true;
    site.SetSubType(INSTAGRAM_USER);
}

void ListInstagramPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    const QString profileId = site.Family<InstagramState>().m_strProfileId;
    HttpRequest request;
    request.m_strHeaders =
        QStringLiteral(
            "User-Agent: Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/30.0.1599.101 Safari/537.36\r\nAccept-Encoding: gzip, deflate\r\n"
            "Accept-Language:zh-CN,zh;q=0.8\r\nX-IG-App-ID: ")
        + profileId + QStringLiteral("\r\nReferer: ") + album.m_strUrl;
    const unsigned flags = AddBrowserCookies(site, album.m_strUrl, request.m_strHeaders);

    QString cursor;
    QString lastAdded;
    for (;;) {
        request.m_strUrl = InstagramPostsAddress(profileId, cursor);
        QString text;
        if (!FetchText(request, text, kTextReply, flags))
            return;
        const QString next = Value(text, "\"end_cursor\":\"", "\"");
        // A cursor that does not move would ask for this page again.
        const bool more = !next.isEmpty() && next != cursor;
        cursor = next;

        const QStringList nodes = PiecesAfter(text, QStringLiteral("\"__typename\":"));
        if (nodes.isEmpty())
            return;
        for (QString node : nodes) {
            QString description = UnescapeUnicode(Value(node, "\"id\":\"", "\""));
            QString address = Value(node, "\"video_url\":\"", "\"");
            if (!address.isEmpty())
                description += QStringLiteral(".mp4");
            else
                address = Value(node, "\"display_url\":\"", "\"");
            // A post with several pictures names its first one twice.
            if (address.isEmpty() || address == lastAdded)
                continue;
            lastAdded = address;
            address.replace(QLatin1String("\\u0026"), QLatin1String("&"));
            if (!site.AddPicture(address, description, QString(), albumIndex))
                return;
        }
        SleepMs(kInstagramPagePauseMs);
        if (!more || site.DownStopped())
            return;
    }
}

const SiteFamily kInstagram{
    .m_site = Site::Instagram,
    .m_pName = "Instagram",
    .m_domains = {"instagram.com"},
    .m_fnListCase = FetchInstagramAlbumList,
    .m_photoRows = {{SUB_ANY, {ListInstagramPhotos}}},
    .m_logins = {{CMD_LOGIN_INSTAGRAM, 6, "Instagram", LoginWindow::Browser, "https://www.instagram.com/",
                  true}},
    .m_pSourceFile = __FILE__,
};
