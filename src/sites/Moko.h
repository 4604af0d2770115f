// Moko posts (site 12): a user's post lists, page after page; every post is
// an album.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kMoko;
