// The rest of the QQ family (site 0): QQ Zone moods, QQ group albums and
// Tencent Weibo albums, and the site's case of the list fetch.
#pragma once

#include <QString>

class CGleanerEngine;

// The name and cover mark of the moods album that ends a QQ Zone list.
inline constexpr char kMoodAlbumName[] = "说说里的图片";
inline constexpr char kMoodAlbumCover[] = "123";

// Site 0's list-fetch case (see ListDispatch.h).
void FetchQqAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListQzoneMoodPhotos(CGleanerEngine &dlg, int albumIndex);
void ListQqGroupAlbums(CGleanerEngine &dlg, const QString &group);
void ListQqGroupPhotos(CGleanerEngine &dlg, int albumIndex);
void ListTencentWeiboAlbums(CGleanerEngine &dlg, const QString &user);
void ListTencentWeiboPhotos(CGleanerEngine &dlg, int albumIndex);
