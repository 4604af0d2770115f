// Douban albums and film photos (site 10): the album or film page is one
// album, its pictures read page after page by the next link.
#pragma once

#include <QString>

enum DoubanSubType : int { DOUBAN_ALBUM = 1, DOUBAN_FILM = 2 };

// What the list fetch keeps: the album's first page, where the photo
// listing starts.
struct DoubanState {
    QString m_strFirstPage;
};

class SiteContext;

// The Douban branch of site 10's list fetch.
void FetchDoubanAlbumList(SiteContext &site, QString &input, bool &autoDownload);

void ListDoubanPhotos(SiteContext &site, int albumIndex);
