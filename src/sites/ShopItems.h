// Shop item pictures: Taobao and Tmall, 1688, Alibaba and AliExpress
// (site 11), JD (site 16) and ZOL product pages (site 9 or 16, sub-type 1).
// Each item page is one album.
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchJdAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
// The first branch of the ZOL and JD cases: a ZOL product address.
void FetchZolProductList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Album lists: one item each.
void ListTaobaoItem(CGleanerEngine &dlg, const QString &input);
void List1688Item(CGleanerEngine &dlg, const QString &input);
void ListAlibabaItem(CGleanerEngine &dlg, const QString &input);
void ListAliExpressItem(CGleanerEngine &dlg, const QString &input);
void ListJdItem(CGleanerEngine &dlg, const QString &input);
void ListZolProduct(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListTaobaoPhotos(CGleanerEngine &dlg, int albumIndex);
void List1688Photos(CGleanerEngine &dlg, int albumIndex);
void ListAlibabaPhotos(CGleanerEngine &dlg, int albumIndex);
void ListAliExpressPhotos(CGleanerEngine &dlg, int albumIndex);
void ListAliExpressPhotosJson(CGleanerEngine &dlg, int albumIndex);
void ListJdPhotos(CGleanerEngine &dlg, int albumIndex);
void ListZolProductPhotos(CGleanerEngine &dlg, int albumIndex);
