// ZOL product pages (site 9 or 16): one product page is one album, its
// pictures named after the section they stand in.
#pragma once

#include <QString>

enum ZolProductSubType : int { ZOL_PRODUCT = 1 };

class SiteContext;

// The ZOL product branch of the ZOL and JD list fetches.
void FetchZolProductList(SiteContext &site, QString &input, bool &autoDownload);

void ListZolProductPhotos(SiteContext &site, int albumIndex);
