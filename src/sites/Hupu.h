// Hupu albums (site 15).
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kHupu;
