// Huaban boards (site 18 with Duitang): one board and its pins, through the
// site's JSON interface.
#pragma once

#include <QString>

class SiteContext;

// What the family keeps from the board's listing to its pins.
struct HuabanState {
    QString m_strSiteRoot;  // the board address up to "boards/"
    QString m_strBoardPage; // the board's page as the list fetch read it
    QString m_strCursor;    // the last pin listed: the next page starts after it
};

// The site's list case for any address that is not Duitang's: a board.
void FetchHuabanBoard(SiteContext &site, QString &input, bool &autoDownload);
// The board of an address containing "/boards/".
void ListHuabanBoard(SiteContext &site, const QString &input);

// Photo listing (see PhotoListing.h).
void ListHuabanPhotos(SiteContext &site, int albumIndex);
