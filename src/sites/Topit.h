// Topit (site 20).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchTopitAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A Topit user's albums (".../user/<id>") or one album (any other address).
void ListTopitAlbums(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListTopitPhotos(CGleanerEngine &dlg, int albumIndex);
