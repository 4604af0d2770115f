// Taobao and Tmall items (site 11, which also takes 1688, Alibaba and
// AliExpress items): the item's interface replies, captured by the hidden
// browser, give its main and description pictures.
#pragma once

#include <QString>

class CGleanerEngine;

// The list-fetch case of site 11 (see ListDispatch.h).
void FetchShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

void ListTaobaoItem(CGleanerEngine &dlg, const QString &input);
void ListTaobaoPhotos(CGleanerEngine &dlg, int albumIndex);
