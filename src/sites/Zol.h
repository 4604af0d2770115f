// ZOL user albums (site 9; ZOL product addresses typed here are listed as
// products): a user's album list and albums, page after page.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kZol;
