// Renren albums and Renren sites (site 3).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchRenrenAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// New-style ("v7") pages: one album's address holding "/v7", or a numeric
// user or public-page id for the whole list.
void ListRenrenAlbums(CGleanerEngine &dlg, const QString &input);
// Classic pages: one album's address, or a numeric user id.
void ListRenrenAlbumsClassic(CGleanerEngine &dlg, const QString &input);
// The albums of a public page, by its numeric id.
void ListRenrenPageAlbums(CGleanerEngine &dlg, const QString &id);
// The posts of a Renren site, by its address as typed (a tag filter
// included); each post is one album.
void ListRenrenSiteAlbums(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListRenrenPhotos(CGleanerEngine &dlg, int albumIndex);
void ListRenrenPhotosByPage(CGleanerEngine &dlg, int albumIndex);
void ListRenrenPhotosByLink(CGleanerEngine &dlg, int albumIndex);
void ListRenrenSitePhotos(CGleanerEngine &dlg, int albumIndex);
