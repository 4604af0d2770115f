// JD items (site 16, which also takes ZOL product pages): the hidden browser
// renders the item page; its picture strip, its variants' pages and its
// description give the pictures.
#pragma once

#include "SiteFamily.h"

enum JdSubType : int { JD_ITEM = 0 };

extern const SiteFamily kJd;
