// Lofter blogs (site 19): the newest posts of a blog's archive, one album
// each, and each post's picture.
#include "Lofter.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDateTime>

namespace {

// Shown when the view page's title lacks the archive prefix.
const char *const kNotLofterBlog =
    QT_TRANSLATE_NOOP("Lofter", "输入的网址不是LOFTER博客的网址，请输入博客首页或文章的网址后重新获取");
// Shown when the view page holds no blogId value.
const char *const kNoLofterBlogId =
    QT_TRANSLATE_NOOP("Lofter", "没有找到该LOFTER博客的编号，请确认网址无误后重新获取");
// A Lofter archive page's title starts with this prefix; removing it leaves the blog's name for
// the save folder.
const QString kArchivePrefix = QStringLiteral("归档 - ");

// The number of posts asked for in the single archive call, so a blog gives at most this many
// albums.
constexpr int kLofterPostsAsked = 50;
// The request body is cut to this many bytes after encoding.
constexpr qsizetype kMaxPostBody = 1023;

QByteArray ArchiveBody(const QString &blogId)
{
    // Milliseconds are made by appending three zeros to the seconds, so 1700000000 becomes
    // 1700000000000.
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral("000");
    // The call's fields are sent one per line, joined with CR LF.
    const QStringList lines = {
        QStringLiteral("callCount=1"),
        QStringLiteral("scriptSessionId=${scriptSessionId}187"),
        QStringLiteral("httpSessionId="),
        QStringLiteral("c0-scriptName=ArchiveBean"),
        QStringLiteral("c0-methodName=getArchivePostByTime"),
        QStringLiteral("c0-id=0"),
        QStringLiteral("c0-param0=boolean:false"),
        QStringLiteral("c0-param1=number:") + blogId,
        QStringLiteral("c0-param2=number:") + now, // posts older than now
        QStringLiteral("c0-param3=number:%1").arg(kLofterPostsAsked),
        QStringLiteral("c0-param4=boolean:false"),
        QStringLiteral("batchId=1"),
    };
    return TextToGbk(lines.join(kCrLf)).left(kMaxPostBody);
}

// The archive service's newest posts of the blog.
PageRequest ArchiveRequest(const QString &blog, const QString &blogId)
{
    // Posted as plain text to the blog's own root plus the service path, with the Lofter host as
    // the Referer.
    return PageRequest(blog + QStringLiteral("dwr/call/plaincall/ArchiveBean.getArchivePostByTime.dwr"))
        .Gzip()
        .Referer(QStringLiteral("http://") + HostName(hosts::kLofter))
        .Header(QStringLiteral("Content-Type: text/plain"))
        .Post(ArchiveBody(blogId));
}

// One post piece (the text after one ".blogId="); false when it has no
// permalink.
bool ReadLofterPost(const QString &blog, QString piece, AlbumEntry &post)
{
    // The title is tried first, then the notice link title; if both are empty, the permalink
    // itself becomes the album name.
    QString name = Take(piece, R"(.title=")", R"(")");
    const QString permalink = Take(piece, R"(.permalink=")", R"(")");
    if (permalink.isEmpty())
        return false;
    if (name.isEmpty())
        name = Take(piece, R"(noticeLinkTitle=")", R"(")");
    name = UnescapeUnicode(name);
    post.m_strName = name.isEmpty() ? permalink : name;
    post.m_strUrl = blog + QStringLiteral("post/") + permalink;
    // The picture count stays unknown until the post page is read.
    post.m_nPicCount = -1;
    post.m_nKind = 0;
    return true;
}

// The part of a post page that holds the post's own pictures.
void KeepPostBody(QString &text)
{
    // The text is cut off at the next-title marker, then starts at the photo-post block if there
    // is one, or else at the content div.
    KeepBefore(text, QStringLiteral(R"(class="nctitle)"));
    const QString photoPost = QStringLiteral(R"(class="m-detail m-detail-photo)");
    if (FoundAfterStart(text, photoPost))
        CutThrough(text, photoPost);
    else
        CutThrough(text, QStringLiteral(R"(div class="content)"));
}

// The post's first picture address that is neither a thumbnail nor a
// folder, or "".
QString FirstPostPicture(const QString &text)
{
    // bigimgsrc addresses are preferred when any exist; otherwise the src of each img tag is read.
    const QString bigImage = QStringLiteral(R"(bigimgsrc=")");
    const bool big = FoundAfterStart(text, bigImage);
    for (QString piece : PiecesAfter(text, big ? bigImage : QStringLiteral("<img "))) {
        QString address = big ? Before(piece, R"(")") : Take(piece, R"(src=")", R"(")");
        // Addresses containing x0x90.jpg are thumbnails and are passed over.
        if (FoundAfterStart(address, QStringLiteral("x0x90.jpg")))
            continue;
        // The query is dropped; an empty address or one ending in / is skipped.
        KeepBefore(address, QStringLiteral("?"));
        if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
            return address;
    }
    return QString();
}

void FetchLofterAlbumList(SiteContext &site, QString &input, bool &)
{
    KeepBefore(input, QStringLiteral("post/"));
    if (!input.endsWith(QLatin1Char('/')))
        input += QLatin1Char('/');
    ListLofterPosts(site, input);
}

void ListLofterPhotos(SiteContext &site, int albumIndex)
{
    QString text;
    // A failed fetch leaves the album without pictures.
    if (!PageRequest(site.Album(albumIndex).m_strUrl).Gzip().Fetch(text, RF_GUNZIP))
        return;
    KeepPostBody(text);
    QString address = FirstPostPicture(text);
    if (address.isEmpty())
        return;
    // One picture per post.
    site.AddPicture(address, QStringLiteral("图片%1").arg(site.PictureCount() + 1), QString(), albumIndex);
}

} // namespace

void ListLofterPosts(SiteContext &site, const QString &blog)
{
    QString page;
    // The blog's view page proves the blog is a Lofter archive and gives its number.
    if (!PageRequest(blog + QStringLiteral("view")).Gzip().Fetch(page))
        return;
    QString title = Take(page, "<title>", "</title>");
    if (!title.startsWith(kArchivePrefix)) {
        site.Tell(Translate("Lofter", kNotLofterBlog));
        return;
    }
    CutThrough(title, kArchivePrefix);
    CleanFileName(title, kNoFallbackNumber, true);
    site.SetOwnerFolder(title);
    LofterState &state = site.Family<LofterState>();
    // The number is kept in the family state and fills the archive request's blog parameter.
    state.m_strBlogId = Take(page, "blogId=", R"(")");
    if (state.m_strBlogId.isEmpty()) {
        site.Tell(Translate("Lofter", kNoLofterBlogId));
        return;
    }
    // One request: the newest posts only.
    QString reply;
    if (!ArchiveRequest(blog, state.m_strBlogId).Fetch(reply, RF_GUNZIP))
        return;
    // Each piece after .blogId= in the reply describes one post; pieces without a permalink are
    // skipped.
    for (const QString &piece : PiecesAfter(reply, QStringLiteral(".blogId="))) {
        AlbumEntry post;
        if (!ReadLofterPost(blog, piece, post))
            continue;
        // A refused album ends the listing.
        if (!site.AddAlbum(post))
            return;
    }
}

// A single photo lister serves every sub-type; this family has no login entry.
const SiteFamily kLofter{
    .m_site = Site::Lofter,
    .m_pName = "LOFTER",
    .m_domains = {"lofter.com"},
    .m_fnListCase = FetchLofterAlbumList,
    .m_photoRows = {{SUB_ANY, {ListLofterPhotos}}},
    .m_pSourceFile = __FILE__,
};
