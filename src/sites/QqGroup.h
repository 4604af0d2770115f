// QQ group albums and their pictures (site 0, sub-type 1).
#pragma once

#include <QString>

class CGleanerEngine;

// The group's part of site 0's list fetch: the input cut to the group number.
void FetchQqGroupAlbumList(CGleanerEngine &dlg, QString &input);

void ListQqGroupAlbums(CGleanerEngine &dlg, const QString &group);
void ListQqGroupPhotos(CGleanerEngine &dlg, int albumIndex);
