// NetEase photo albums and works (site 2).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kNetease;

// The albums of an album page or of the user's home page.
void ListNeteaseAlbums(CGleanerEngine &dlg, const QString &address);
void ListNeteasePhotos(CGleanerEngine &dlg, int albumIndex);

// The address of a picture value of the NetEase data files, such as
// "12/photo/a/b.jpg": the part before the first "/" names the image server.
QString NeteasePictureAddress(const QString &value);
