#include "SiteRegistry.h"

#include "BabytreePconlineHupu.h"
#include "Baidu.h"
#include "DuitangHuaban51.h"
#include "InstagramDoubanWeChat.h"
#include "MenuCommands.h"
#include "NeteaseLofter.h"
#include "Poco.h"
#include "Qq.h"
#include "RenrenTopit.h"
#include "ShopItems.h"
#include "SinaWeibo.h"
#include "SiteContext.h"
#include "Yupoo.h"
#include "ZolPchomeMoko.h"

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

const SiteFamily kInstagram{
    .m_site = Site::Instagram,
    .m_pName = "Instagram",
    .m_domains = {"instagram.com"},
    .m_fnListCase = Case<FetchInstagramAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListInstagramPhotos>}}},
    .m_logins = {{CMD_LOGIN_INSTAGRAM, 6, "Instagram", LoginWindow::Browser, "https://www.instagram.com/", true}},
};

const SiteFamily kPoco{
    .m_site = Site::Poco,
    .m_pName = "POCO",
    .m_domains = {"poco.cn"},
    .m_fnListCase = Case<FetchPocoAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListPocoPhotos>}}},
};

const SiteFamily kYupoo{
    .m_site = Site::Yupoo,
    .m_pName = "又拍",
    .m_domains = {"yupoo.com", "x.yupoo.com"},
    .m_fnListCase = Case<FetchYupooAlbumList>,
    .m_photoRows = {{1, {List<ListYupooPhotos>}}, {SUB_ANY, {List<ListYupooPhotosOld>}}},
    .m_logins = {{CMD_LOGIN_YUPOO, 5, "又拍（下载器没弹窗提示你登录，就不要在这里登录）", LoginWindow::Browser,
                  "https://www.yupoo.com/account/login/", true}},
    .m_ownOptions = {CMD_OPT_YUPOO_BIG},
};

const SiteFamily kHome51{
    .m_site = Site::Home51,
    .m_pName = "51社区",
    .m_domains = {"51.com"},
    .m_fnListCase = Case<Fetch51AlbumList>,
    .m_photoRows = {{SUB_ANY, {List<List51Photos>}}},
};

const SiteFamily kZol{
    .m_site = Site::Zol,
    .m_pName = "中关村在线",
    .m_fnListCase = Case<FetchZolAlbumList>,
    .m_photoRows = {{1, {List<ListZolProductPhotos>}}, {SUB_ANY, {List<ListZolPhotos>}}},
};

const SiteFamily kPchomeDouban{
    .m_site = Site::PchomeDouban,
    .m_pName = "PChome/豆瓣",
    .m_domains = {"pchome.com.tw", "douban.com/"},
    .m_fnListCase = Case<FetchDoubanPchomeAlbumList>,
    .m_photoRows = {{0, {List<ListPchomePhotos>}}, {SUB_ANY, {List<ListDoubanPhotos>}}},
};

const SiteFamily kTaobao{
    .m_site = Site::Taobao,
    .m_pName = "淘宝/天猫/1688/阿里巴巴/速卖通",
    .m_domains = {"taobao.com", "tmall.com/", "1688.com", "alibaba.com", "aliexpress.com"},
    .m_fnListCase = Case<FetchShopAlbumList>,
    .m_photoRows = {{2, {List<List1688Photos>}},
                    {3, {List<ListAlibabaPhotos>}},
                    {4, {List<ListAliExpressPhotos>}},
                    {5, {List<ListAliExpressPhotosJson>}},
                    {SUB_ANY, {List<ListTaobaoPhotos>}}},
    .m_logins = {{CMD_LOGIN_TAOBAO, 8, "淘宝（Taobao）", LoginWindow::Browser,
                  "https://login.taobao.com/member/login.jhtml", true}},
    .m_ownOptions = {CMD_OPT_MAIN_PICS_ONLY, CMD_OPT_DESC_PICS_ONLY},
};

const SiteFamily kMoko{
    .m_site = Site::Moko,
    .m_pName = "美空",
    .m_domains = {"moko.cc"},
    .m_fnListCase = Case<FetchMokoAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListMokoPhotos>}}},
    .m_logins = {{CMD_LOGIN_MOKO, 10, "美空", LoginWindow::Page,
                  "https://www.moko.cc/jsps/common/login.jsp?tourl=https%3A//www.moko.cc/", false}},
};

const SiteFamily kBabytree{
    .m_site = Site::Babytree,
    .m_pName = "宝宝树",
    .m_domains = {"babytree.com"},
    .m_fnListCase = Case<FetchBabytreeAlbumList>,
    .m_photoRows = {{0, {List<ListBabytreePhotos>}}, {SUB_ANY, {List<ListBabytreePhotosOld>}}},
};

const SiteFamily kPconline{
    .m_site = Site::Pconline,
    .m_pName = "太平洋电脑网",
    .m_domains = {"pconline.com.cn"},
    .m_fnListCase = Case<FetchPconlineAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListPconlinePhotos>}}},
};

const SiteFamily kHupu{
    .m_site = Site::Hupu,
    .m_pName = "虎扑",
    .m_domains = {"hupu.com"},
    .m_fnListCase = Case<FetchHupuAlbumList>,
    .m_photoRows = {{SUB_ANY, {List<ListHupuPhotos>}}},
    .m_logins = {{CMD_LOGIN_HUPU, 12, "虎扑", LoginWindow::Page, "https://passport.hupu.com/login", false}},
};

const SiteFamily kJd{
    .m_site = Site::Jd,
    .m_pName = "京东/中关村产品",
    .m_domains = {"jd.com", "zol.com.cn", "jd.hk"},
    .m_fnListCase = Case<FetchJdAlbumList>,
    .m_photoRows = {{1, {List<ListZolProductPhotos>}}, {SUB_ANY, {List<ListJdPhotos>}}},
    .m_logins = {{CMD_LOGIN_JD, 7, "京东(jd.com)", LoginWindow::Browser, "https://www.jd.com/", true}},
    .m_ownOptions = {CMD_OPT_MAIN_PICS_ONLY, CMD_OPT_DESC_PICS_ONLY},
};

const SiteFamily kWeChatShop{
    .m_site = Site::WeChatShop,
    .m_pName = "微商相册",
    .m_domains = {"szwego.com"},
    .m_fnListCase = Case<FetchWeChatShopAlbumList>,
    // Instagram addresses listed here keep their own photo listing
    // (sub-type 0); WeChat-business albums are sub-type 1.
    .m_photoRows = {{0, {List<ListInstagramPhotos>}}, {SUB_ANY, {List<ListWeChatShopPhotos>}}},
    .m_logins = {{CMD_LOGIN_WECHAT_SHOP, 3, "微商相册", LoginWindow::Browser, "", true}},
    .m_strUnknownContentExt = QStringLiteral(".mp4"),
};

const SiteFamily kDuitangHuaban{
    .m_site = Site::DuitangHuaban,
    .m_pName = "堆糖/花瓣",
    .m_domains = {"huaban.com", "duitang.com"},
    .m_fnListCase = Case<FetchDuitangAlbumList>,
    .m_photoRows = {{0, {List<ListDuitangPhotos>}}, {SUB_ANY, {List<ListHuabanPhotos>}}},
    .m_logins = {{CMD_LOGIN_HUABAN, 4, "花瓣网", LoginWindow::Browser, "https://huaban.com/", true}},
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
