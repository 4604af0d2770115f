// WeChat-business albums (site 17): every post of a shop with pictures is an
// album, read from the shop's JSON album interface. Instagram addresses
// typed here are listed as Instagram users.
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kWeChatShop;

enum WeChatShopSubType : int { WECHAT_SHOP_POSTS = 1 };

// What the list fetch keeps: the shop's address as typed, and the time
// stamp of the last post with pictures, which pages the posts.
struct WeChatShopState {
    QString m_strShop;
    QString m_strStamp;
};
