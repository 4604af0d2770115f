// The tables of the site families: what each site does with the user's
// input, and which operation lists an album's pictures for each site and
// sub-type. Adding a family adds its entries here.
#pragma once

#include "ListDispatch.h"
#include "PhotoListing.h"

const ListCaseTable &SiteListCases();
const PhotoListTable &SitePhotoListers();
