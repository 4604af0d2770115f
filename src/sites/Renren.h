// Renren albums and Renren sites (site 3).
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kRenren;

// What the list fetch found, for the photo listing.
enum RenrenSubType : int {
    RENREN_ALBUMS = 0, // users' and public pages' albums
    RENREN_SITE = 10,  // the posts of a Renren site
};
