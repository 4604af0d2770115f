// POCO works (site 6).
#pragma once

#include "SiteFamily.h"

#include <QString>

extern const SiteFamily kPoco;

// What the list fetch keeps for the photo listing: the user whose works
// were listed, the Referer of every work page.
struct PocoState {
    QString m_strUserId;
};
