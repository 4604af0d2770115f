// Sina blog albums (site 4, sub-types 0 and 1).
#pragma once

#include <QString>

class CGleanerEngine;

// Album lists. The blog's photo categories (sub-type 0), and the articles
// of a blog's article list given without its "_<page>.html" tail
// (sub-type 1).
void ListSinaBlogAlbums(CGleanerEngine &dlg, const QString &address);
void ListSinaArticleAlbums(CGleanerEngine &dlg, const QString &listAddress);

// Photo listing (see PhotoListing.h).
void ListSinaBlogPhotos(CGleanerEngine &dlg, int albumIndex);
void ListSinaArticlePhotos(CGleanerEngine &dlg, int albumIndex);
