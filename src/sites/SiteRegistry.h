// The table of the site families: one descriptor per site index, each
// defined in its family's own file. Adding a family adds one line here.
#pragma once

#include "SiteFamily.h"

const SiteFamilies &SiteFamilyTable();
// The display names, in index order.
const QStringList &SiteNames();
