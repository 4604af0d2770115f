// WeChat-business albums (site 17): every post of a shop with pictures is an
// album, read from the shop's JSON album interface. Instagram addresses
// typed here are listed as Instagram users.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case (see ListDispatch.h).
void FetchWeChatShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListWeChatShopPosts(CGleanerEngine &dlg, const QString &shopId);
void ListWeChatShopPhotos(CGleanerEngine &dlg, int albumIndex);
