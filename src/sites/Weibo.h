// Weibo albums (site 4, sub-type 2).
#pragma once

#include <QString>

class CGleanerEngine;

// A Weibo user's albums, ending with the user's post pictures.
void ListWeiboAlbums(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListWeiboPhotos(CGleanerEngine &dlg, int albumIndex);
