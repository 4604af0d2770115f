// Huaban boards (site 18, sub-type 1): one board and its pins, through the
// site's JSON interface.
#pragma once

#include <QString>

class CGleanerEngine;

// The site's list case for any address that is not Duitang's: a board.
void FetchHuabanBoard(CGleanerEngine &dlg, QString &input, bool &autoDownload);
// The board of an address containing "/boards/".
void ListHuabanBoard(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListHuabanPhotos(CGleanerEngine &dlg, int albumIndex);
