// JD items (site 16, which also takes ZOL product pages): the hidden browser
// renders the item page; its picture strip, its variants' pages and its
// description give the pictures.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case of site 16 (see ListDispatch.h).
void FetchJdAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListJdItem(CGleanerEngine &dlg, const QString &input);
void ListJdPhotos(CGleanerEngine &dlg, int albumIndex);
