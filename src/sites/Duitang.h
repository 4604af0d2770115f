// Duitang albums (site 18 with Huaban): a user's albums, or one album,
// through the site's JSON interface.
#pragma once

#include <QString>

class SiteContext;

// What the list fetch keeps of an album address.
struct DuitangState {
    QString m_strAlbumPage; // the album's page; empty for a user's address
    QString m_strAlbumId;
};

// The site's list case for a Duitang address: a user page or an album page.
void FetchDuitangAlbums(SiteContext &site, QString &input, bool &autoDownload);

// Photo listing (see PhotoListing.h).
void ListDuitangPhotos(SiteContext &site, int albumIndex);
