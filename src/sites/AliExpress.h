// AliExpress items (site 11): the classic page lists its pictures in
// "imageBigViewURL" (sub-type 4), the newer one carries its data in a
// script (sub-type 5).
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
