// PChome albums (site 10, sub-type 0): a user's album list and albums, page
// after page.
#pragma once

#include <QString>

class SiteContext;

// The PChome branch of site 10's list fetch: the input names the user.
void FetchPchomeAlbumList(SiteContext &site, QString &input);

void ListPchomePhotos(SiteContext &site, int albumIndex);
