// Yupoo albums, classic and new style (site 7).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kYupoo;

// List-fetch case (see ListDispatch.h).
void FetchYupooAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// New-style pages: a user's address cut before "?" (the category suffix in
// m_strParam1), or one album's address with its "?" query.
void ListYupooAlbums(CGleanerEngine &dlg, const QString &input);
// Classic pages: a user's ".../photos/<user>/albums/" or one album's address.
void ListYupooAlbumsOld(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListYupooPhotos(CGleanerEngine &dlg, int albumIndex);
void ListYupooPhotosOld(CGleanerEngine &dlg, int albumIndex);
