// Babytree albums (site 13).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kBabytree;

// List-fetch case (see ListDispatch.h).
void FetchBabytreeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A Babytree user's albums by user code: the current page form, and the
// older form for users whose albums the current one does not show.
void ListBabytreeAlbums(CGleanerEngine &dlg, const QString &code);
void ListBabytreeAlbumsOld(CGleanerEngine &dlg, const QString &code);

// Photo listing (see PhotoListing.h).
void ListBabytreePhotos(CGleanerEngine &dlg, int albumIndex);
void ListBabytreePhotosOld(CGleanerEngine &dlg, int albumIndex);
