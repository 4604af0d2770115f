// Duitang albums (site 18, sub-type 0): a user's albums, or one album,
// through the site's JSON interface.
#pragma once

#include <QString>

class CGleanerEngine;

// The site's list case for a Duitang address: a user page or an album page.
void FetchDuitangAlbums(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListDuitangPhotos(CGleanerEngine &dlg, int albumIndex);
