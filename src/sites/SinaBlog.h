// Sina blog albums (site 4; see Sina.h for the sub-types).
#pragma once

#include <QString>

class SiteContext;

// What the category list found out about the blog.
struct SinaBlogState {
    QString m_strUid; // the blog owner's number
};

// Album lists. The blog's photo categories (SINA_BLOG_CATEGORIES), and the
// articles of a blog's article list given without its "_<page>.html" tail
// (SINA_BLOG_ARTICLES).
void ListSinaBlogAlbums(SiteContext &site, const QString &address);
void ListSinaArticleAlbums(SiteContext &site, const QString &listAddress);

// Photo listing (see PhotoListing.h).
void ListSinaBlogPhotos(SiteContext &site, int albumIndex);
void ListSinaArticlePhotos(SiteContext &site, int albumIndex);
