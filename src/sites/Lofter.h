// Lofter blogs (site 19).
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

extern const SiteFamily kLofter;

// What the post list found out about the blog.
struct LofterState {
    QString m_strBlogId; // the archive service's number of the blog
};

// The posts of a blog, by its root address ending with "/".
void ListLofterPosts(SiteContext &site, const QString &blog);
