// Site 0: QQ Zone, QQ groups and Tencent Weibo in one site box entry.
#pragma once

#include "SiteFamily.h"

// The sub-type box's choices, which also pick the picture list.
enum QqSubType : int { QQ_ZONE = 0, QQ_GROUP = 1, QQ_TENCENT_WEIBO = 2 };

extern const SiteFamily kQzone;
