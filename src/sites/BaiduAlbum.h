// Baidu albums and Tieba (site 1): a user's albums on the Baidu album
// service (sub-type 0), the albums of a Tieba forum (1) and the pictures of
// one Tieba thread (2).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchBaiduAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists, on the list-fetch thread.
void ListBaiduAlbums(CGleanerEngine &dlg, const QString &userId);
void ListTiebaAlbums(CGleanerEngine &dlg, const QString &forum);
// One album for a thread's picture page ("/photo/p?kw=...&fp=1&tid=...").
void AddTiebaPostAlbum(CGleanerEngine &dlg, const QString &address);

// Photo listing (see PhotoListing.h).
void ListBaiduPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTiebaAlbumPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTiebaPostPhotos(CGleanerEngine &dlg, int albumIndex);
