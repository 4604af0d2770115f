// QQ group albums and their pictures (site 0, sub-type 1).
#pragma once

#include <QString>

class SiteContext;

// The group's part of site 0's list fetch: the input cut to the group number.
void FetchQqGroupAlbumList(SiteContext &site, QString &input);

void ListQqGroupAlbums(SiteContext &site, const QString &group);
void ListQqGroupPhotos(SiteContext &site, int albumIndex);
