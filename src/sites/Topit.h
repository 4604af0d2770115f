// Topit (site 20).
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kTopit;
