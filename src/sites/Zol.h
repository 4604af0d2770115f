// ZOL user albums (site 9; ZOL product addresses typed here are listed as
// products): a user's album list and albums, page after page.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case (see ListDispatch.h).
void FetchZolAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A ZOL user's albums, by the bare user id.
void ListZolAlbums(CGleanerEngine &dlg, const QString &id);
void ListZolPhotos(CGleanerEngine &dlg, int albumIndex);
