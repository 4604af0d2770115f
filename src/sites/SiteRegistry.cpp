/*
 * Builds, once, the table that maps each site index to its family descriptor, together with the
 * display names taken from that table. Both are function-local statics, so they are filled on
 * first use and then shared. SiteNames is derived from SiteFamilyTable, so names and descriptors
 * always share the same index order.
 */
#include "SiteRegistry.h"

#include "Babytree.h"
#include "Baidu.h"
#include "DuitangHuaban.h"
#include "Home51.h"
#include "Hupu.h"
#include "Instagram.h"
#include "Jd.h"
#include "Lofter.h"
#include "Moko.h"
#include "Netease.h"
#include "PchomeDouban.h"
#include "Pconline.h"
#include "Poco.h"
#include "Qq.h"
#include "Renren.h"
#include "Sina.h"
#include "Taobao.h"
#include "Topit.h"
#include "WeChatShop.h"
#include "Yupoo.h"
#include "Zol.h"

// In site-index order: the index is the place in this table.
const SiteFamilies &SiteFamilyTable()
{
    static const SiteFamilies table = {
        &kQzone,    &kBaidu,  &kNetease, &kRenren,       &kSina,          &kInstagram, &kPoco,
        &kYupoo,    &kHome51, &kZol,     &kPchomeDouban, &kTaobao,        &kMoko,      &kBabytree,
        &kPconline, &kHupu,   &kJd,      &kWeChatShop,   &kDuitangHuaban, &kLofter,    &kTopit,
    };
    return table;
}

const QStringList &SiteNames()
{
    static const QStringList names = FamilyNames(SiteFamilyTable());
    return names;
}
