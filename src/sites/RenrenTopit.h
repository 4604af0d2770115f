// Renren albums and Renren sites (site 3) and Topit (site 20).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchRenrenAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchTopitAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListRenrenPhotos(CGleanerEngine &dlg, int albumIndex);
void ListRenrenPhotosByPage(CGleanerEngine &dlg, int albumIndex);
void ListRenrenPhotosByLink(CGleanerEngine &dlg, int albumIndex);
void ListRenrenSitePhotos(CGleanerEngine &dlg, int albumIndex);
void ListTopitPhotos(CGleanerEngine &dlg, int albumIndex);
