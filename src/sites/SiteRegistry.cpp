#include "SiteRegistry.h"

#include "Babytree.h"
#include "Baidu.h"
#include "DuitangHuaban.h"
#include "Home51.h"
#include "Hupu.h"
#include "Instagram.h"
#include "Jd.h"
#include "MenuCommands.h"
#include "Moko.h"
#include "NeteaseLofter.h"
#include "PchomeDouban.h"
#include "Pconline.h"
#include "Poco.h"
#include "Qq.h"
#include "RenrenTopit.h"
#include "SinaWeibo.h"
#include "SiteContext.h"
#include "Taobao.h"
#include "WeChatShop.h"
#include "Yupoo.h"
#include "Zol.h"

#include "ListDispatch.h"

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

const SiteFamily kNetease{
    .m_site = Site::Netease,
    .m_pName = "网易相册",
    .m_domains = {"163.com"},
    .m_fnListCase = Case<FetchNeteaseAlbumList>,
    .m_photoRows = {{1, {List<ListNeteaseWorkPhotos>}}, {SUB_ANY, {List<ListNeteasePhotos>}}},
};

const SiteFamily kRenren{
    .m_site = Site::Renren,
    .m_pName = "人人网",
    .m_domains = {"renren.com"},
    .m_fnListCase = Case<FetchRenrenAlbumList>,
    .m_photoRows = {{0, {List<ListRenrenPhotos>, List<ListRenrenPhotosByPage>, List<ListRenrenPhotosByLink>}},
                    {10, {List<ListRenrenSitePhotos>}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_RENREN, 9, "人人", LoginWindow::Page, "http://www.renren.com/", false}},
};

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
};

const SiteFamily kLofter{
    .m_site = Site::Lofter,
    .m_pName = "LOFTER",
    .m_domains = {"lofter.com"},
    .m_fnListCase = Case<FetchLofterAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListLofterPhotos>}}},
};

const SiteFamily kTopit{
    .m_site = Site::Topit,
    .m_pName = "Topit",
    .m_domains = {".topit."},
    .m_fnListCase = Case<FetchTopitAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListTopitPhotos>}}},
    // A reply this short from the picture host is the site's placeholder.
    .m_pPlaceholderHost = ".topit.",
    .m_nPlaceholderBytes = 600,
};

} // namespace

const SiteFamilies &SiteFamilyTable()
{
    static const SiteFamilies table = {
        &kQzone, &kBaidu,  &kNetease,  &kRenren,   &kSina,     &kInstagram,   &kPoco,
        &kYupoo, &kHome51, &kZol,      &kPchomeDouban, &kTaobao, &kMoko,      &kBabytree,
        &kPconline, &kHupu, &kJd,      &kWeChatShop, &kDuitangHuaban, &kLofter, &kTopit,
    };
    return table;
}

const QStringList &SiteNames()
{
    static const QStringList names = FamilyNames(SiteFamilyTable());
    return names;
}
