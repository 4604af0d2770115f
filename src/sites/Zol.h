// ZOL user albums (site 9; ZOL product addresses typed here are listed as
// products): a user's album list and albums, page after page.
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kZol;

enum ZolSubType : int { ZOL_USER_ALBUMS = 0 };

// What the list fetch keeps: the user listed.
struct ZolState {
    QString m_strUser;
};
