// Site 4, Sina blog and Weibo: the list-fetch case picks the family by the
// address.
#include "Sina.h"

#include "GleanerEngine.h"
#include "SinaBlog.h"
#include "MenuCommands.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Weibo.h"

namespace {

// Operations still written against the whole engine, called through the
// adapter context.
template <void (*F)(CGleanerEngine &, QString &, bool &)>
void Case(SiteContext &site, QString &input, bool &autoDownload)
{
    F(site.Engine(), input, autoDownload);
}

template <void (*F)(CGleanerEngine &, int)>
void List(SiteContext &site, int albumIndex)
{
    F(site.Engine(), albumIndex);
}

const QString kNothingFound =
    QStringLiteral("没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");

void FetchSinaAlbumList(CGleanerEngine &dlg, QString &input, bool &)
{
    if (FoundAfterStart(input, QStringLiteral("/s/"))) {
        dlg.m_nSubType = 1;
        const qsizetype last = input.lastIndexOf(QLatin1Char('_'));
        input = last < 0 ? QString() : input.left(last);
        ListSinaArticleAlbums(dlg, input);
    } else if (FoundAfterStart(input, HostName(hosts::kWeibo) + QLatin1Char('/'))) {
        dlg.m_nSubType = 2;
        ListWeiboAlbums(dlg, input);
    } else {
        dlg.m_nSubType = 0;
        ListSinaBlogAlbums(dlg, input);
    }
    TellNothingFound(dlg, kNothingFound);
}

} // namespace

const SiteFamily kSina{
    .m_site = Site::Sina,
    .m_pName = "新浪博客/微博",
    .m_domains = {"sina.com", "weibo.com/"},
    .m_fnListCase = Case<FetchSinaAlbumList>,
    .m_photoRows = {{0, {List<ListSinaBlogPhotos>}},
                    {1, {List<ListSinaArticlePhotos>}},
                    {2, {List<ListWeiboPhotos>}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_WEIBO, 1, "新浪微博（登录时勾上下次自动登录）", LoginWindow::Browser,
                  "https://weibo.com/login.php", true}},
    .m_pSourceFile = __FILE__,
};
