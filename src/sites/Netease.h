// NetEase photo albums and works (site 2).
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

extern const SiteFamily kNetease;

// What the list fetch found, for the photo listing; albums keep the
// sub-type the box gave.
enum NeteaseSubType : int {
    NETEASE_WORKS = 1, // the works of a photography page
};

// Kept from the album list to the download.
struct NeteaseState {
    QString m_strUser; // the albums' owner, as the album-data service names them
};

// The albums of an album page or of the user's home page.
void ListNeteaseAlbums(SiteContext &site, const QString &address);
void ListNeteasePhotos(SiteContext &site, int albumIndex);

// The address of a picture value of the NetEase data files, such as
// "12/photo/a/b.jpg": the part before the first "/" names the image server.
QString NeteasePictureAddress(const QString &value);
