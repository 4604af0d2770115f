// Tieba: the albums of a forum (site 1, sub-type 1) and the pictures of one
// thread as an album (sub-type 2).
#pragma once

#include <QString>

class CGleanerEngine;

// Tieba's part of site 1's list fetch: a thread (or its picture page)
// becomes one album that downloads at once; any other address names a
// forum.
void FetchTiebaAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListTiebaAlbumPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTiebaPostPhotos(CGleanerEngine &dlg, int albumIndex);
