// Duitang and Huaban (site 18): one entry of the site box for two sites,
// told apart by the address.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kDuitangHuaban;
