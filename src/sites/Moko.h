// Moko posts (site 12): a user's post lists, page after page; every post is
// an album.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case (see ListDispatch.h).
void FetchMokoAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A Moko user's post lists: the address of the user's list page, or of one
// post list ("/category/" or "/new/").
void ListMokoAlbums(CGleanerEngine &dlg, const QString &input);
void ListMokoPhotos(CGleanerEngine &dlg, int albumIndex);
