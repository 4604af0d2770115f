// Site 4: Sina blogs (SinaBlog.h) and Weibo (Weibo.h) share one entry of
// the site box.
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch case (see ListDispatch.h).
void FetchSinaAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
