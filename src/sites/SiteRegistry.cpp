#include "SiteRegistry.h"

#include "Babytree.h"
#include "BaiduTieba.h"
#include "DuitangHuaban.h"
#include "Home51.h"
#include "Hupu.h"
#include "Instagram.h"
#include "Jd.h"
#include "Lofter.h"
#include "MenuCommands.h"
#include "Moko.h"
#include "Netease.h"
#include "PchomeDouban.h"
#include "Pconline.h"
#include "Poco.h"
#include "QqFamily.h"
#include "Qzone.h"
#include "Renren.h"
#include "Sina.h"
#include "SiteContext.h"
#include "Taobao.h"
#include "Topit.h"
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

int QqSubTypeOf(const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("//t.qq.com")))
        return 2;
    if (FoundAfterStart(input, QStringLiteral("qun.qzone.qq.com")) || FoundAfterStart(input, QStringLiteral("qun.qq.com")))
        return 1;
    return 0;
}

QString QzoneLoginStart(const QString &box, bool firstSubType)
{
    if (box.isEmpty())
        return QStringLiteral("https://qzone.qq.com/");
    return QStringLiteral("https://user.qzone.qq.com/") + (IsAllDigits(box) && firstSubType ? box : QString());
}

const SiteFamily kQzone{
    .m_site = Site::Qzone,
    .m_pName = "QQ空间/QQ群/腾讯微博",
    .m_domains = {"qq.com/"},
    .m_notDomains = {"163.com/"},
    .m_fnSubTypeOf = QqSubTypeOf,
    .m_subTypeChoices = {QStringLiteral("QQ空间相册"), QStringLiteral("QQ群相册"), QStringLiteral("腾讯微博相册")},
    .m_bBareInput = true,
    .m_fnListCase = Case<FetchQqAlbumList>,
    .m_photoRows = {{0, {List<ListQzonePhotos>, List<ListQzonePhotosLegacy>}},
                    {1, {List<ListQqGroupPhotos>}},
                    {2, {List<ListTencentWeiboPhotos>}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_QZONE, 0, "QQ空间/QQ群", LoginWindow::Page, "", false, QzoneLoginStart},
                 {CMD_LOGIN_TENCENT_WEIBO, 11, "腾讯微博（登录时勾上下次自动登录）", LoginWindow::Page, "https://t.qq.com/",
                  false}},
    .m_bAlbumTimeInNames = true,
};

const SiteFamily kBaidu{
    .m_site = Site::Baidu,
    .m_pName = "百度相册/贴吧",
    .m_domains = {"baidu.com"},
    .m_fnListCase = Case<FetchBaiduAlbumList>,
    .m_photoRows = {{0, {List<ListBaiduPhotos>}},
                    {1, {List<ListTiebaAlbumPhotos>}},
                    {SUB_ANY, {List<ListTiebaPostPhotos>}}},
    .m_logins = {{CMD_LOGIN_BAIDU, 2, "百度", LoginWindow::Page, "https://passport.baidu.com/", false}},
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
