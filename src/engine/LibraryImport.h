// Adopting folders downloaded before the library existed (or by another
// copy of the program): every album folder under a folder is read into the
// library, so that an update of the same account fetches only what is new.
#pragma once

#include "SiteFamily.h"

#include <QString>

class Library;

struct ImportResult {
    int m_nAlbums = 0;
    int m_nPictures = 0;
    QString m_strError; // empty when the import went through
};

// Reads folder and every folder below it that holds pictures or a marker
// file. site is the site the albums came from, or -1 to take it from the
// marker's addresses.
ImportResult ImportFolders(Library &library, const SiteFamilies &families, const QString &folder, int site);
