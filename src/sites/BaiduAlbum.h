// A user's albums on the Baidu album service and their pictures (site 1,
// sub-type 0).
#pragma once

#include <QString>

class SiteContext;

// The album service's part of site 1's list fetch: a user page address, or
// any Baidu page that links to the user's profile.
void FetchBaiduUserAlbumList(SiteContext &site, QString &input);

void ListBaiduPhotos(SiteContext &site, int albumIndex);
