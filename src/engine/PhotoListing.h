// The photo-listing dispatch: which operation lists an album's pictures for
// the current site and sub-type, from the rows of the site's family.
#pragma once

#include "SiteFamily.h"

#include <functional>

class CGleanerEngine;

using PhotoLister = std::function<void(CGleanerEngine &engine, int albumIndex)>;

// The first matching row's chain as one lister; an empty function when no
// row matches or there is no family (an unknown site).
PhotoLister FindPhotoLister(const SiteFamily *family, int subType);
