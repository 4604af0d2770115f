// Site 0: QQ Zone, QQ groups and Tencent Weibo in one site box entry.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kQzone;
