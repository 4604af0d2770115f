// Lofter blogs (site 19).
#pragma once

#include "SiteFamily.h"

#include <QString>

class CGleanerEngine;

extern const SiteFamily kLofter;

// The posts of a blog, by its root address ending with "/".
void ListLofterPosts(CGleanerEngine &dlg, const QString &blog);
