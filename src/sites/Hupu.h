// Hupu albums (site 15).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kHupu;

// List-fetch case (see ListDispatch.h).
void FetchHupuAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A Hupu user's address, or one album's address (".../photo/a...").
void ListHupuAlbums(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListHupuPhotos(CGleanerEngine &dlg, int albumIndex);
