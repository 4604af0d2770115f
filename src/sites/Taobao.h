// Taobao and Tmall items (site 11, which also takes 1688, Alibaba and
// AliExpress items): the item's interface replies, captured by the hidden
// browser, give its main and description pictures.
#pragma once

#include "SiteFamily.h"

#include <QString>

// What the list fetch captured for the photo listing: the item's detail
// reply, and its description reply (empty when only main pictures are
// wanted).
struct TaobaoState {
    QString m_strDetail;
    QString m_strDescription;
};

extern const SiteFamily kTaobao;
