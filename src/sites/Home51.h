// The 51 community's albums (site 8).
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kHome51;

// What the list fetch keeps for the photo listing: the user whose albums
// were listed, whose data view lists every album's pictures.
struct Home51State {
    QString m_strUser;
};
