// Duitang and Huaban boards (site 18) and the 51 community (site 8).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchDuitangAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void Fetch51AlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListDuitangPhotos(CGleanerEngine &dlg, int albumIndex);
void ListHuabanPhotos(CGleanerEngine &dlg, int albumIndex);
void List51Photos(CGleanerEngine &dlg, int albumIndex);
