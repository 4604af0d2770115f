// Site 10, "PChome/豆瓣": PChome users and Douban albums and films share the
// site box entry.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case (see ListDispatch.h).
void FetchDoubanPchomeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
