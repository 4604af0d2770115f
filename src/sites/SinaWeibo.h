// Sina blog albums and Weibo albums (site 4).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchSinaAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists. The blog's photo categories (sub-type 0), the articles of a
// blog's article list given without its "_<page>.html" tail (sub-type 1),
// and a Weibo user's albums, ending with the user's post pictures
// (sub-type 2).
void ListSinaBlogAlbums(CGleanerEngine &dlg, const QString &address);
void ListSinaArticleAlbums(CGleanerEngine &dlg, const QString &listAddress);
void ListWeiboAlbums(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListSinaBlogPhotos(CGleanerEngine &dlg, int albumIndex);
void ListSinaArticlePhotos(CGleanerEngine &dlg, int albumIndex);
void ListWeiboPhotos(CGleanerEngine &dlg, int albumIndex);
