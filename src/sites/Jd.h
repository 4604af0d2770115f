// JD items (site 16, which also takes ZOL product pages): the hidden browser
// renders the item page; its picture strip, its variants' pages and its
// description give the pictures.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kJd;
