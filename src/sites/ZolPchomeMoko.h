// ZOL user albums (site 9), PChome albums (site 10) and Moko posts (site 12).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchZolAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchDoubanPchomeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchMokoAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A ZOL user's albums, by the bare user id.
void ListZolAlbums(CGleanerEngine &dlg, const QString &id);
// A PChome user's albums, by the bare user id.
void ListPchomeAlbums(CGleanerEngine &dlg, const QString &id);
// A Moko user's post lists: the address of the user's list page, or of one
// post list ("/category/" or "/new/").
void ListMokoAlbums(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListZolPhotos(CGleanerEngine &dlg, int albumIndex);
void ListPchomePhotos(CGleanerEngine &dlg, int albumIndex);
void ListMokoPhotos(CGleanerEngine &dlg, int albumIndex);
