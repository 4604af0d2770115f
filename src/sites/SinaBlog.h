// Sina blog albums (site 4, sub-types 0 and 1).
#pragma once

#include <QString>

class SiteContext;

// What the category list found out about the blog.
struct SinaBlogState {
    QString m_strUid; // the blog owner's number
};

// Album lists. The blog's photo categories (sub-type 0), and the articles
// of a blog's article list given without its "_<page>.html" tail
// (sub-type 1).
void ListSinaBlogAlbums(SiteContext &site, const QString &address);
void ListSinaArticleAlbums(SiteContext &site, const QString &listAddress);

// Photo listing (see PhotoListing.h).
void ListSinaBlogPhotos(SiteContext &site, int albumIndex);
void ListSinaArticlePhotos(SiteContext &site, int albumIndex);
