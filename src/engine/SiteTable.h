// The sites the program serves, by index. The index is what the settings
// block, the list fetch and the download thread key on, so the order is fixed.
#pragma once

#include <QStringList>

constexpr int kSiteCount = 21;

// Display names, in index order.
const QStringList &SiteNames();
