// Duitang and Huaban (site 18): one entry of the site box for two sites,
// told apart by the address.
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchDuitangAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
