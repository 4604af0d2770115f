// NetEase photo albums and works (site 2).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchNeteaseAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists. The album list takes an album page or the user's home page;
// the works list takes the user's photography page.
void ListNeteaseAlbums(CGleanerEngine &dlg, const QString &address);
void ListNeteaseWorks(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListNeteasePhotos(CGleanerEngine &dlg, int albumIndex);
void ListNeteaseWorkPhotos(CGleanerEngine &dlg, int albumIndex);

// The address of a picture value of the NetEase data files, such as
// "12/photo/a/b.jpg": the part before the first "/" names the image server.
QString NeteasePictureAddress(const QString &value);
