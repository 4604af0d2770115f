// Babytree albums (site 13), PConline albums (site 14) and Hupu albums (site 15).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchBabytreeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchPconlineAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchHupuAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListBabytreePhotos(CGleanerEngine &dlg, int albumIndex);
void ListBabytreePhotosOld(CGleanerEngine &dlg, int albumIndex);
void ListPconlinePhotos(CGleanerEngine &dlg, int albumIndex);
void ListHupuPhotos(CGleanerEngine &dlg, int albumIndex);
