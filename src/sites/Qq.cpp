// Site 0: QQ Zone, QQ groups and Tencent Weibo. The list case sends the
// input to the family that the sub-type box and the address name.
#include "Qq.h"

#include "InputText.h"
#include "MenuCommands.h"
#include "PictureIdentity.h"
#include "QqGroup.h"
#include "Qzone.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "TencentWeibo.h"

#include <QRegularExpression>

namespace {

bool IsTencentWeiboAddress(const QString &input)
{
    return input.contains(QStringLiteral("//%1/").arg(QLatin1String(hosts::kTencentWeibo)));
}

void FetchQqAlbumList(SiteContext &site, QString &input, bool &)
{
    if ((site.SubType() != QQ_ZONE && IsTencentWeiboAddress(input)) || site.SubType() == QQ_TENCENT_WEIBO)
        FetchTencentWeiboAlbumList(site, input);
    else if (site.SubType() == QQ_GROUP)
        FetchQqGroupAlbumList(site, input);
    else if (site.SubType() == QQ_ZONE)
        FetchQzoneAlbumList(site, input);
}

int QqSubTypeOf(const QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("//t.qq.com")))
        return QQ_TENCENT_WEIBO;
    if (FoundAfterStart(input, QStringLiteral("qun.qzone.qq.com"))
        || FoundAfterStart(input, QStringLiteral("qun.qq.com")))
        return QQ_GROUP;
    return QQ_ZONE;
}

QString QzoneLoginStart(const QString &box, bool firstSubType)
{
    if (box.isEmpty())
        return QStringLiteral("https://qzone.qq.com/");
    return QStringLiteral("https://user.qzone.qq.com/")
           + (IsAllDigits(box) && firstSubType ? box : QString());
}

// Query keys of album and picture addresses that follow the login and the
// request rather than the picture.
const std::vector<const char *> kQqVolatileKeys = {"qzonetoken", "g_tk", "uin", "hostUin",
                                                   "idcNum",     "bo",   "rf",  "t"};

// A QQ Zone picture is the part of its address after "psb?/" up to its size
// letter: the host and the size ("/b/" preview, "/o/" original, "/r/" raw
// upload) follow the big-picture switch, and "&bo=..." the request.
QString QqPictureIdentity(const QString &address)
{
    QString stable = StableAddress(address, kQqVolatileKeys);
    const qsizetype psb = stable.indexOf(QLatin1String("/psb?/"));
    if (psb < 0)
        return stable;
    stable.remove(0, psb + 1);
    static const QRegularExpression size(QStringLiteral("/[abmors]/"));
    return stable.replace(size, QStringLiteral("/~/"));
}

} // namespace

const SiteFamily kQzone{
    .m_site = Site::Qzone,
    .m_pName = "QQ空间/QQ群/腾讯微博",
    .m_domains = {"qq.com/"},
    .m_notDomains = {"163.com/"},
    .m_fnSubTypeOf = QqSubTypeOf,
    // The window shows these through the "SubTypes" translations.
    .m_subTypeChoices = {QStringLiteral(QT_TRANSLATE_NOOP("SubTypes", "QQ空间相册")),
                         QStringLiteral(QT_TRANSLATE_NOOP("SubTypes", "QQ群相册")),
                         QStringLiteral(QT_TRANSLATE_NOOP("SubTypes", "腾讯微博相册"))},
    .m_bBareInput = true,
    .m_fnListCase = FetchQqAlbumList,
    .m_photoRows = {{QQ_ZONE, {ListQzonePhotos, ListQzonePhotosLegacy}},
                    {QQ_GROUP, {ListQqGroupPhotos}},
                    {QQ_TENCENT_WEIBO, {ListTencentWeiboPhotos}},
                    {SUB_ANY, {}}},
    .m_logins = {{CMD_LOGIN_QZONE, 0, QT_TRANSLATE_NOOP("LoginMenu", "QQ空间/QQ群"), LoginWindow::Page, "",
                  false, QzoneLoginStart},
                 {CMD_LOGIN_TENCENT_WEIBO, 11,
                  QT_TRANSLATE_NOOP("LoginMenu", "腾讯微博（登录时勾上下次自动登录）"), LoginWindow::Page,
                  "https://t.qq.com/", false}},
    .m_bAlbumTimeInNames = true,
    .m_volatileQueryKeys = kQqVolatileKeys,
    .m_fnPictureIdentity = QqPictureIdentity,
    .m_pSourceFile = __FILE__,
};
