// Source detection: which site an address typed into the input box belongs
// to, so that the list fetch takes the right branch.
#pragma once

#include <QString>

struct SourceChoice {
    int m_nSite = 0;
    // For site 0, the sub-type to select (0 QQ Zone, 1 QQ group, 2 Tencent
    // Weibo); -1 leaves the sub-type box as it is.
    int m_nSubType = -1;
};

// The site for input, given the site chosen now. Text without "http://" or
// "https://" keeps the current site; an unknown address too.
SourceChoice DetectSource(const QString &input, int currentSite);
