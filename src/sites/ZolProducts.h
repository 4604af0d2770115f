// ZOL product pages (site 9 or 16, sub-type 1): one product page is one
// album, its pictures named after the section they stand in.
#pragma once

#include <QString>

class CGleanerEngine;

// The ZOL product branch of the ZOL and JD list fetches.
void FetchZolProductList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListZolProductPhotos(CGleanerEngine &dlg, int albumIndex);
