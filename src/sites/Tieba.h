// Tieba: the albums of a forum (site 1, sub-type 1) and the pictures of one
// thread as an album (sub-type 2).
#pragma once

#include <QString>

class SiteContext;

// What a Tieba list leaves for the picture lists.
struct TiebaState {
    QString m_strForum; // the forum's name, percent-encoded as its address gave it
};

// Tieba's part of site 1's list fetch: a thread (or its picture page)
// becomes one album that downloads at once; any other address names a
// forum.
void FetchTiebaAlbumList(SiteContext &site, QString &input, bool &autoDownload);

void ListTiebaAlbumPhotos(SiteContext &site, int albumIndex);
void ListTiebaPostPhotos(SiteContext &site, int albumIndex);
