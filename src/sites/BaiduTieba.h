// Baidu albums and Tieba (site 1).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchBaiduAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListBaiduPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTiebaAlbumPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTiebaPostPhotos(CGleanerEngine &dlg, int albumIndex);
