// The user's page gives the profile id the query interface asks for; the
// posts are paged by the cursor each reply gives.
#include "Instagram.h"

#include "InputText.h"
#include "MenuCommands.h"
#include "PictureIdentity.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"

namespace {

constexpr int kInstagramPagePauseMs = 3000;
// The saved query that lists a user's posts, twelve at a time.
const QString kInstagramPostsQuery = QStringLiteral("17991233890457762");

const QString kInstagramAgent = QStringLiteral(
    "User-Agent: Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/30.0.1599.101 Safari/537.36");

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
    PageRequest request(state.m_strRoot + QStringLiteral(".com/") + user);
    request.BrowserCookies(site);
    QString text;
    if (!request.Fetch(text))
        return;
    state.m_strProfileId = Take(text, "\"profile_id\":\"", "\"");
    site.SetOwnerFolder(QString());

    AlbumEntry album;
    album.m_strUrl = request.Http().m_strUrl;
    album.m_strName = user;
    album.m_nKind = 0;
    album.m_nPicCount = -1;
    state.m_strUser = user;
    site.AddAlbum(album);
}

// Lists one reply's posts, a video in place of its still; the verdict's
// cursor is the next page's. A post with several pictures names its first
// one twice, so an address just listed is left out.
PageVerdict ReadInstagramPage(SiteContext &site, int albumIndex, QString &text, QString &lastAdded)
{
    const QString next = Value(text, "\"end_cursor\":\"", "\"");
    const QStringList nodes = PiecesAfter(text, QStringLiteral("\"__typename\":"));
    if (nodes.isEmpty())
        return {false};
    for (QString node : nodes) {
        QString description = UnescapeUnicode(Value(node, "\"id\":\"", "\""));
        QString address = Value(node, "\"video_url\":\"", "\"");
        if (!address.isEmpty())
            description += QStringLiteral(".mp4");
        else
            address = Value(node, "\"display_url\":\"", "\"");
        if (address.isEmpty() || address == lastAdded)
            continue;
        lastAdded = address;
        address.replace(QLatin1String("\\u0026"), QLatin1String("&"));
        if (!site.AddPicture(address, description, QString(), albumIndex))
            return {false};
    }
    // A cursor that does not move would ask for this page again: the
    // paging ends on it.
    if (next.isEmpty())
        return {false};
    SleepMs(kInstagramPagePauseMs);
    return {true, next};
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
    const QString referer = site.Album(albumIndex).m_strUrl;
    const QString profileId = site.Family<InstagramState>().m_strProfileId;
    QString lastAdded;
    Paging paging;
    paging.m_adds = Paging::PICTURES;
    // A reply whose posts were all listed before still leads on.
    paging.m_bEndWhenNothingAdded = false;
    paging.m_request = PageRequest()
                           .Header(kInstagramAgent)
                           .Gzip()
                           .Header(QStringLiteral("Accept-Language:zh-CN,zh;q=0.8"))
                           .Header(QStringLiteral("X-IG-App-ID: ") + profileId)
                           .Referer(referer)
                           .BrowserCookies(site, referer);
    paging.m_address = [&profileId](int, const QString &cursor) {
        return InstagramPostsAddress(profileId, cursor);
    };
    paging.m_read = [&](int, QString &text) { return ReadInstagramPage(site, albumIndex, text, lastAdded); };
    ReadPages(site, paging);
}

namespace {

// Picture addresses are signed per request and served from whichever CDN
// host is near: the path alone names the picture.
QString InstagramPictureIdentity(const QString &address)
{
    QString stable = StableAddress(address, {});
    KeepBefore(stable, QStringLiteral("?"));
    return stable.mid(stable.indexOf(QLatin1Char('/')));
}

} // namespace

const SiteFamily kInstagram{
    .m_site = Site::Instagram,
    .m_pName = "Instagram",
    .m_domains = {"instagram.com"},
    .m_fnListCase = FetchInstagramAlbumList,
    .m_photoRows = {{SUB_ANY, {ListInstagramPhotos}}},
    .m_logins = {{CMD_LOGIN_INSTAGRAM, 6, QT_TRANSLATE_NOOP("LoginMenu", "Instagram"), LoginWindow::Browser,
                  "https://www.instagram.com/", true}},
    .m_fnPictureIdentity = InstagramPictureIdentity,
    .m_pSourceFile = __FILE__,
};
