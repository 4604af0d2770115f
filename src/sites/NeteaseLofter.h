// NetEase photo albums and works (site 2) and Lofter (site 19).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchNeteaseAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchLofterAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListNeteasePhotos(CGleanerEngine &dlg, int albumIndex);
void ListNeteaseWorkPhotos(CGleanerEngine &dlg, int albumIndex);
void ListLofterPhotos(CGleanerEngine &dlg, int albumIndex);
