// PConline albums (site 14).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kPconline;

// List-fetch case (see ListDispatch.h).
void FetchPconlineAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A PConline photo-list address with "_dk1stp_" where the page marker goes.
void ListPconlineAlbums(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListPconlinePhotos(CGleanerEngine &dlg, int albumIndex);
