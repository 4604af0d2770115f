// Site 4: Sina blogs (SinaBlog.h) and Weibo (Weibo.h) share one entry of
// the site box.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kSina;
