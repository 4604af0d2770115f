// Site 1: Baidu albums and Tieba in one site box entry.
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

// What the list case found, which picks the picture list (the site has no
// sub-type box).
enum BaiduSubType : int { BAIDU_ALBUM = 0, TIEBA_FORUM = 1, TIEBA_THREAD = 2 };

extern const SiteFamily kBaidu;

// Adds one picture titled with its own text, or with the album's name when
// it has none; false when the download was stopped.
bool AddTitledPicture(SiteContext &site, QString address, const QString &title, int albumIndex);
