// POCO works (site 6).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kPoco;

// List-fetch case (see ListDispatch.h).
void FetchPocoAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// The works of one user (a bare numeric user id; anything else lists
// nothing), page by page through the site's signed interface. Leaves the id
// in m_strParam1 for the photo listing.
void ListPocoWorks(CGleanerEngine &dlg, const QString &userId);

// Photo listing (see PhotoListing.h).
void ListPocoPhotos(CGleanerEngine &dlg, int albumIndex);
