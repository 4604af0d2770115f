// The one table of the site families: which operation lists an album's
// pictures for each site and sub-type. Adding a family adds its rows here.
#pragma once

#include "PhotoListing.h"

const PhotoListTable &SitePhotoListers();
