// Site 4, Sina blog and Weibo: the list-fetch case picks the family by the
// address.
#include "Sina.h"

#include "MenuCommands.h"
#include "PictureIdentity.h"
#include "SinaBlog.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Translation.h"
#include "Weibo.h"

namespace {

const char *const kNothingFound = QT_TRANSLATE_NOOP(
    "Sina", "没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");

// Picks the family by the address: an article list ("/s/" after the start) first, then any Weibo
// address, and every other address as a blog's photo categories; the nothing-found notice is
// handed over after whichever branch ran.
void FetchSinaAlbumList(SiteContext &site, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("/s/"))) {
        site.SetSubType(SINA_BLOG_ARTICLES);
        // Drops the "_<page>.html" tail, e.g. ".../s/articlelist_12_0_1.html" becomes
        // ".../s/articlelist_12_0"; an address without "_" becomes empty, which the article
        // listing takes as no list page.
        const qsizetype last = input.lastIndexOf(QLatin1Char('_'));
        input = last < 0 ? QString() : input.left(last);
        ListSinaArticleAlbums(site, input);
    } else if (FoundAfterStart(input, HostName(hosts::kWeibo) + QLatin1Char('/'))) {
        site.SetSubType(SINA_WEIBO);
        ListWeiboAlbums(site, input);
    } else {
        site.SetSubType(SINA_BLOG_CATEGORIES);
        ListSinaBlogAlbums(site, input);
    }
    TellNothingFound(site, Translate("Sina", kNothingFound));
}

// Weibo pictures go round the numbered image hosts by their place in the
// list: the path ("/large/<pid>.jpg") names the picture.
QString SinaPictureIdentity(const QString &address)
{
    const QString stable = StableAddress(address, {});
    // The text before the first slash is read as the host.
    const qsizetype slash = stable.indexOf(QLatin1Char('/'));
    // Addresses on other hosts keep their whole stable form.
    if (slash < 0 || !stable.left(slash).endsWith(HostName(hosts::kWeiboImageDomain)))
        return stable;
    // E.g. "wx2.sinaimg.cn/large/ab.jpg" and "wx3.sinaimg.cn/large/ab.jpg" both give
    // "/large/ab.jpg".
    return stable.mid(slash);
}

} // namespace

const SiteFamily kSina{
    .m_site = Site::Sina,
    .m_pName = "新浪博客/微博",
    .m_domains = {"sina.com", "weibo.com/"},
    .m_fnListCase = FetchSinaAlbumList,
    .m_photoRows = {{SINA_BLOG_CATEGORIES, {ListSinaBlogPhotos}},
                    {SINA_BLOG_ARTICLES, {ListSinaArticlePhotos}},
                    {SINA_WEIBO, {ListWeiboPhotos}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_WEIBO, 1, QT_TRANSLATE_NOOP("LoginMenu", "新浪微博（登录时勾上下次自动登录）"),
                  LoginWindow::Browser, "https://weibo.com/login.php", true}},
    .m_fnPictureIdentity = SinaPictureIdentity,
    .m_pSourceFile = __FILE__,
};
