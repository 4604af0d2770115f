// Sina blog albums and Weibo albums (site 4).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchSinaAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListSinaBlogPhotos(CGleanerEngine &dlg, int albumIndex);
void ListSinaArticlePhotos(CGleanerEngine &dlg, int albumIndex);
void ListWeiboPhotos(CGleanerEngine &dlg, int albumIndex);
