// The 51 community's albums (site 8).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kHome51;

// List-fetch case (see ListDispatch.h).
void Fetch51AlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void List51Photos(CGleanerEngine &dlg, int albumIndex);
