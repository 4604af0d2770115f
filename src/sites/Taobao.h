// Taobao and Tmall items (site 11, which also takes 1688, Alibaba and
// AliExpress items): the item's interface replies, captured by the hidden
// browser, give its main and description pictures.
#pragma once

#include "SiteFamily.h"

extern const SiteFamily kTaobao;
