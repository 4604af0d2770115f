// Site 1: Baidu albums and Tieba in one site box entry.
#pragma once

#include <QString>

class CGleanerEngine;

// Site 1's list-fetch case (see ListDispatch.h): a Tieba address goes to
// Tieba, any other Baidu address to the album service.
void FetchBaiduAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Adds one picture titled with its own text, or with the album's name when
// it has none; false when the download was stopped.
bool AddTitledPicture(CGleanerEngine &dlg, QString address, const QString &title, int albumIndex);
