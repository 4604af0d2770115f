/*
 * Holds the display names of the sites in their fixed index order.
 */
#include "SiteTable.h"

const QStringList &SiteNames()
{
    // Built once on the first call and returned by reference. Its 21 entries match kSiteCount, and
    // entry i names site i, so the list must grow and reorder only together with the site indices.
    static const QStringList names = {
        QStringLiteral("QQ空间/QQ群/腾讯微博"),
        QStringLiteral("百度相册/贴吧"),
        QStringLiteral("网易相册"),
        QStringLiteral("人人网"),
        QStringLiteral("新浪博客/微博"),
        QStringLiteral("Instagram"),
        QStringLiteral("POCO"),
        QStringLiteral("又拍"),
        QStringLiteral("51社区"),
        QStringLiteral("中关村在线"),
        QStringLiteral("PChome/豆瓣"),
        QStringLiteral("淘宝/天猫/1688/阿里巴巴/速卖通"),
        QStringLiteral("美空"),
        QStringLiteral("宝宝树"),
        QStringLiteral("太平洋电脑网"),
        QStringLiteral("虎扑"),
        QStringLiteral("京东/中关村产品"),
        QStringLiteral("微商相册"),
        QStringLiteral("堆糖/花瓣"),
        QStringLiteral("LOFTER"),
        QStringLiteral("Topit"),
    };
    return names;
}
