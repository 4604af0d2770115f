// PConline albums (site 14).
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kPconline;

// What the list fetch read from the address it was given.
struct PconlineState {
    QString m_strPageMarker; // of a list page's address ("_p2_")
    QString m_strUser;       // of an address on another host
};
