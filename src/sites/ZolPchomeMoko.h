// ZOL user albums (site 9), PChome albums (site 10) and Moko posts (site 12).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchZolAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchDoubanPchomeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchMokoAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListZolPhotos(CGleanerEngine &dlg, int albumIndex);
void ListPchomePhotos(CGleanerEngine &dlg, int albumIndex);
void ListMokoPhotos(CGleanerEngine &dlg, int albumIndex);
