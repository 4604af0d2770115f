// WeChat-business albums (site 17): every post of a shop with pictures is an
// album, read from the shop's JSON album interface. Instagram addresses
// typed here are listed as Instagram users.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kWeChatShop;
