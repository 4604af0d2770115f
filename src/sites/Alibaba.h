// Alibaba's international item pages (site 11): the page gives the company,
// the title and the thumbnails of the main pictures.
#pragma once

#include <QString>

enum AlibabaSubType : int { ALIBABA_ITEM = 3 };

class SiteContext;

void ListAlibabaItem(SiteContext &site, const QString &input);
void ListAlibabaPhotos(SiteContext &site, int albumIndex);
