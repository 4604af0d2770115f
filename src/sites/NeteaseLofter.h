// NetEase photo albums and works (site 2) and Lofter (site 19).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchNeteaseAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchLofterAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists. The NetEase album list takes an album page or the user's home
// page; the works list takes the user's photography page; the Lofter list
// takes the blog's root address ending with "/".
void ListNeteaseAlbums(CGleanerEngine &dlg, const QString &address);
void ListNeteaseWorks(CGleanerEngine &dlg, const QString &address);
void ListLofterPosts(CGleanerEngine &dlg, const QString &blog);

// Photo listing (see PhotoListing.h).
void ListNeteasePhotos(CGleanerEngine &dlg, int albumIndex);
void ListNeteaseWorkPhotos(CGleanerEngine &dlg, int albumIndex);
void ListLofterPhotos(CGleanerEngine &dlg, int albumIndex);

// The address of a picture value of the NetEase data files, such as
// "12/photo/a/b.jpg": the part before the first "/" names the image server.
QString NeteasePictureAddress(const QString &value);
