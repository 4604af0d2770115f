// Source detection: which site an address typed into the input box belongs
// to, so that the list fetch takes the right branch.
#pragma once

#include "SiteFamily.h"

#include <QString>

struct SourceChoice {
    int m_nSite = 0;
    // The sub-type the address selects in the site's sub-type box; -1
    // leaves the box as it is.
    int m_nSubType = -1;
};

// The site for input, given the site chosen now: the first family, in index
// order, whose detection rules the address meets. Text without "http://" or
// "https://" keeps the current site; an unknown address too, with the
// sub-type the current family reads from it.
SourceChoice DetectSource(const SiteFamilies &families, const QString &input, int currentSite);

// Whether some family's detection rules take the address.
bool IsKnownAddress(const SiteFamilies &families, const QString &input);
