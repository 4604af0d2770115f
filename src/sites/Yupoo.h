// Yupoo albums, classic and new style (site 7).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchYupooAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListYupooPhotos(CGleanerEngine &dlg, int albumIndex);
void ListYupooPhotosOld(CGleanerEngine &dlg, int albumIndex);
