// Operations still written against the whole engine, called through the
// adapter context, until they take the context themselves.
#pragma once

#include "SiteContext.h"

#include <QString>

template <void (*F)(CGleanerEngine &, QString &, bool &)>
void EngineCase(SiteContext &site, QString &input, bool &autoDownload)
{
    F(site.Engine(), input, autoDownload);
}

template <void (*F)(CGleanerEngine &, int)>
void EngineList(SiteContext &site, int albumIndex)
{
    F(site.Engine(), albumIndex);
}
