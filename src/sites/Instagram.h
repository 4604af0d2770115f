// Instagram users (site 5; site 17 takes their addresses too): a user is one
// album, its posts paged through the GraphQL query interface.
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

extern const SiteFamily kInstagram;

enum InstagramSubType : int { INSTAGRAM_USER = 0 };

// What the list fetch keeps: the address up to the site's ".com/", the user
// listed, and the profile id the query interface asks for.
struct InstagramState {
    QString m_strRoot;
    QString m_strUser;
    QString m_strProfileId;
};

// The list-fetch case (see InputText.h).
void FetchInstagramAlbumList(SiteContext &site, QString &input, bool &autoDownload);

void ListInstagramPhotos(SiteContext &site, int albumIndex);
