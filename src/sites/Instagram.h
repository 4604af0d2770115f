// Instagram users (site 5; site 17 takes their addresses too): a user is one
// album, its posts paged through the GraphQL query interface.
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

extern const SiteFamily kInstagram;

// The list-fetch case (see ListDispatch.h).
void FetchInstagramAlbumList(SiteContext &site, QString &input, bool &autoDownload);

void ListInstagramPhotos(SiteContext &site, int albumIndex);
