// Instagram users (site 5), Douban albums and film photos (site 10,
// sub-types 1 and 2) and WeChat-business albums (site 17).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchInstagramAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchWeChatShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
// The first branch of the Douban/PChome case: a Douban address.
void FetchDoubanAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListInstagramUser(CGleanerEngine &dlg, const QString &user);
void ListDoubanAlbum(CGleanerEngine &dlg, const QString &input);
void ListDoubanFilm(CGleanerEngine &dlg, const QString &input);
void ListWeChatShopPosts(CGleanerEngine &dlg, const QString &shopId);

// Photo listing (see PhotoListing.h).
void ListInstagramPhotos(CGleanerEngine &dlg, int albumIndex);
void ListDoubanPhotos(CGleanerEngine &dlg, int albumIndex);
void ListWeChatShopPhotos(CGleanerEngine &dlg, int albumIndex);
