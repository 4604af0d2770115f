// Duitang and Huaban (site 18): one entry of the site box for two sites,
// told apart by the address.
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kDuitangHuaban;

// List-fetch case (see ListDispatch.h).
void FetchDuitangHuabanAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
