// Babytree albums (site 13).
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kBabytree;

// What the list fetch keeps: the user code whose albums were listed.
struct BabytreeState {
    QString m_strUser;
};
