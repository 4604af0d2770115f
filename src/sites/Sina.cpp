// Site 4, Sina blog and Weibo: the list-fetch case picks the family by the
// address.
#include "Sina.h"

#include "GleanerEngine.h"
#include "SinaBlog.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Weibo.h"

namespace {

const QString kNothingFound =
    QStringLiteral("没有获取到相册，请在登录菜单里登录新浪(微博)帐号后重试,登录时勾上下次自动登录");

} // namespace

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
