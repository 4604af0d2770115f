// Site 0: QQ Zone, QQ groups and Tencent Weibo in one site box entry.
#pragma once

#include <QString>

class CGleanerEngine;

// Site 0's list-fetch case (see ListDispatch.h): sends the input to the
// family that the sub-type box and the address name.
void FetchQqAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
