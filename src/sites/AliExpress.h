// AliExpress items (site 11): the classic page lists its pictures in
// "imageBigViewURL" (sub-type 4), the newer one carries its data in a
// script (sub-type 5).
#pragma once

#include <QString>

class CGleanerEngine;

void ListAliExpressItem(CGleanerEngine &dlg, const QString &input);
void ListAliExpressPhotos(CGleanerEngine &dlg, int albumIndex);
void ListAliExpressPhotosJson(CGleanerEngine &dlg, int albumIndex);
