// AliExpress items (site 11), from either of the two item pages the site
// has served.
#pragma once

#include <QString>

enum AliExpressSubType : int {
    ALIEXPRESS_PAGE = 4, // the classic page, its pictures in "imageBigViewURL"
    ALIEXPRESS_DATA = 5, // the page that carries its data in a script
};

class SiteContext;

void ListAliExpressItem(SiteContext &site, const QString &input);
void ListAliExpressPhotos(SiteContext &site, int albumIndex);
void ListAliExpressPhotosJson(SiteContext &site, int albumIndex);
