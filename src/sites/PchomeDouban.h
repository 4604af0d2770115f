// Site 10, "PChome/豆瓣": PChome users and Douban albums and films share the
// site box entry.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kPchomeDouban;
