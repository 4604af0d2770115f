// PChome albums (site 10): a user's album list and albums, page after page.
#pragma once

#include <QString>

enum PchomeSubType : int { PCHOME_ALBUMS = 0 };

// What the list fetch keeps: the user listed, whose photo pages are the
// pictures' Referer.
struct PchomeState {
    QString m_strUser;
};

class SiteContext;

// The PChome branch of site 10's list fetch: the input names the user.
void FetchPchomeAlbumList(SiteContext &site, QString &input);

void ListPchomePhotos(SiteContext &site, int albumIndex);
