// Renren albums and Renren sites (site 3).
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kRenren;
