// Lofter blogs (site 19).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchLofterAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// The posts of a blog, by its root address ending with "/".
void ListLofterPosts(CGleanerEngine &dlg, const QString &blog);

// Photo listing (see PhotoListing.h).
void ListLofterPhotos(CGleanerEngine &dlg, int albumIndex);
