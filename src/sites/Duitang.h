// Duitang and Huaban boards (site 18) and the 51 community (site 8).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchDuitangAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void Fetch51AlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists. Duitang takes the user id (or, with the album page in
// m_strParam1 and its number in m_strParam2, lists that one album); Huaban
// takes a board address containing "/boards/"; 51 takes the user id.
void ListDuitangAlbums(CGleanerEngine &dlg, const QString &userId);
void ListHuabanBoard(CGleanerEngine &dlg, const QString &input);
void List51Albums(CGleanerEngine &dlg, const QString &userId);

// Photo listing (see PhotoListing.h).
void ListDuitangPhotos(CGleanerEngine &dlg, int albumIndex);
void ListHuabanPhotos(CGleanerEngine &dlg, int albumIndex);
void List51Photos(CGleanerEngine &dlg, int albumIndex);
