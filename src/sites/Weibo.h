// Weibo albums (site 4, SINA_WEIBO in Sina.h).
#pragma once

#include <QString>

class SiteContext;

// Kept from the album list to the download.
struct WeiboState {
    QString m_strAddress; // the user's address as typed: the picture pages' referrer
    QString m_strUid;     // the user's number
};

// A Weibo user's albums, ending with the user's post pictures.
void ListWeiboAlbums(SiteContext &site, const QString &address);

// Photo listing (see PhotoListing.h).
void ListWeiboPhotos(SiteContext &site, int albumIndex);
