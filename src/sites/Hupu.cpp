// Hupu (site 15): the list-fetch case, a user's paged album list or one
// album, and the pages of each album's pictures.
#include "Hupu.h"

#include "InputText.h"
#include "MenuCommands.h"
#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kHupuNothingFound = QT_TRANSLATE_NOOP(
    "Hupu",
    "请先在登录菜单里登录虎扑帐号后重试(登录时勾上下次自动登录)\n\n如果登录菜单里不能登录，请在IE里登录");
const char *const kHupuPasswordMessage = QT_TRANSLATE_NOOP("Hupu", "请先在IE里输入密码后，再下载");
const QString kHupuMaintenance = QStringLiteral("当前页面正在维护中");
const QString kHupuWrongPassword = QStringLiteral("你输入的密码错误");

// Hupu pages come in UTF-8 or in the system code page.
constexpr unsigned kHupuReply = RF_GUNZIP | RF_AUTO;

// The user part of a Hupu address.
QString HupuUser(QString input)
{
    CutThrough(input, HostName(hosts::kHupuDomain) + QLatin1Char('/'));
    KeepBeforeEach(input, {"/", "&", "*", "?", "#"});
    return input;
}

// An album's path on the personal-space host without its page suffix, from
// an album address or link: "alice/photo/a12" for ".../alice/photo/a12-2.html".
// Links that carry the host or a leading "/" give the same path.
QString HupuAlbumPath(QString link)
{
    CutThrough(link, QStringLiteral(".com/"));
    while (link.startsWith(QLatin1Char('/')))
        link.remove(0, 1);
    KeepBeforeEach(link, {"-", ".htm"});
    return link;
}

// False when the page could not be read or the site shows its maintenance
// page instead. Like every request of the family: one attempt, 20-second
// time-outs, gzip welcome.
bool FetchHupuPage(const QString &url, QString &text)
{
    return PageRequest(url).Gzip().Fetch(text, kHupuReply) && !FoundAfterStart(text, kHupuMaintenance);
}

void AddHupuSingleAlbum(SiteContext &site, const QString &input)
{
    QString text;
    if (!FetchHupuPage(input, text))
        return;
    CutThrough(text, QStringLiteral("class=\"albumlist"));
    AlbumEntry album;
    album.m_strCoverUrl = Value(text, "src=\"", "\"");
    album.m_strName = Value(text, "alt=\"", "\"");
    album.m_strUrl = HupuAlbumPath(input);
    album.m_nPicCount = IntAtStart(Value(text, ">共", "张"));
    site.AddAlbum(album);
    site.SetOwnerFolder(HupuUser(input));
}

// One album of a user's list (the text after one "<li"). A locked album has
// no title attribute; its link text names it.
AlbumEntry ReadHupuAlbum(QString piece)
{
    CutThrough(piece, QStringLiteral("login_pwd('"));
    AlbumEntry album;
    album.m_strUrl = HupuAlbumPath(Take(piece, "href=\"", "\""));
    album.m_strCoverUrl = Take(piece, "src=\"", "\"");
    album.m_strName = Take(piece, "title=\"", "\"");
    if (album.m_strName.isEmpty()) {
        album.m_strName = Take(piece, ">", "</");
        album.m_nKind = AK_PASSWORD;
    }
    album.m_nPicCount = IntAtStart(Take(piece, "(共", "张"));
    return album;
}

bool AddHupuAlbums(SiteContext &site, QString page)
{
    CutThrough(page, QStringLiteral("class=\"album_list"));
    KeepBefore(page, QStringLiteral("</ul>"));
    for (const QString &piece : PiecesAfter(page, QStringLiteral("<li")))
        if (!site.AddAlbum(ReadHupuAlbum(piece)))
            return false;
    return true;
}

bool AddHupuPictures(SiteContext &site, QString page, int albumIndex)
{
    CutThrough(page, QStringLiteral("class=\"albumlist_list"));
    KeepBefore(page, QStringLiteral("</ul>"));
    for (QString piece : PiecesAfter(page, QStringLiteral("<li"))) {
        QString picture = Take(piece, "src=\"", "\"");
        picture.replace(QLatin1String("small."), QLatin1String("big."));
        picture.replace(QLatin1String("https://"), QLatin1String("http://"));
        if (!site.AddPicture(picture, Take(piece, "title=\"", "\""), QString(), albumIndex))
            return false;
    }
    return true;
}

// A user's address, or one album's address (".../photo/a...").
void ListHupuAlbums(SiteContext &site, const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("/photo/a"))) {
        AddHupuSingleAlbum(site, input);
        return;
    }
    const QString user = HupuUser(input);
    site.SetOwnerFolder(user);
    Paging paging;
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return QStringLiteral("%1/%2/photo-%3")
            .arg(HttpsRoot(hosts::kHupuSpace), user, QString::number(page));
    };
    paging.m_fetch = FetchHupuPage;
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        const bool more = text.contains(QStringLiteral("id=\"j_next"));
        return {AddHupuAlbums(site, text) && more};
    };
    ReadPages(site, paging);
}

void FetchHupuAlbumList(SiteContext &site, QString &input, bool &)
{
    ListHupuAlbums(site, input);
    TellNothingFound(site, Translate("Hupu", kHupuNothingFound));
}

void ListHupuPhotos(SiteContext &site, int albumIndex)
{
    const AlbumEntry album = site.Album(albumIndex);
    Paging paging;
    paging.m_request.Gzip();
    paging.m_nDecode = kHupuReply;
    paging.m_adds = Paging::PICTURES;
    paging.m_bEndWhenNothingAdded = false;
    paging.m_address = [&](int page, const QString &) {
        return QStringLiteral("%1/%2-%3.html")
            .arg(HttpsRoot(hosts::kHupuSpace), album.m_strUrl, QString::number(page));
    };
    paging.m_read = [&](int, QString &text) -> PageVerdict {
        if ((album.m_nKind & AK_PASSWORD) && FoundAfterStart(text, kHupuWrongPassword)) {
            site.Tell(Translate("Hupu", kHupuPasswordMessage));
            return {false};
        }
        const bool more = text.contains(QStringLiteral("class=\"next"));
        return {AddHupuPictures(site, text, albumIndex) && more};
    };
    ReadPages(site, paging);
}

} // namespace

const SiteFamily kHupu{
    .m_site = Site::Hupu,
    .m_pName = "虎扑",
    .m_domains = {"hupu.com"},
    .m_fnListCase = FetchHupuAlbumList,
    .m_photoRows = {{SUB_ANY, {ListHupuPhotos}}},
    .m_logins = {{CMD_LOGIN_HUPU, 12, QT_TRANSLATE_NOOP("LoginMenu", "虎扑"), LoginWindow::Page,
                  "https://passport.hupu.com/login", false}},
    .m_pSourceFile = __FILE__,
};
