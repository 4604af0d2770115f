// Site 4: Sina blogs (SinaBlog.h) and Weibo (Weibo.h) share one entry of
// the site box.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kSina;

// Which family an address went to, for the photo listing.
enum SinaSubType : int {
    SINA_BLOG_CATEGORIES = 0, // a blog's photo categories
    SINA_BLOG_ARTICLES = 1,   // the articles of a blog's article list
    SINA_WEIBO = 2,           // a Weibo user's albums
};
