/*
 * Lookup helpers over the site-family table: a bounds-checked lookup by index, the display names,
 * and whether a menu option applies to a site.
 */
#include "SiteFamily.h"

#include <algorithm>

const SiteFamily *FamilyOf(const SiteFamilies &families, int site)
{
    return site >= 0 && site < int(families.size()) ? families[size_t(site)] : nullptr;
}

QStringList FamilyNames(const SiteFamilies &families)
{
    QStringList names;
    // Every slot is dereferenced here, so the table must hold no nullptr.
    for (const SiteFamily *family : families)
        names.append(QString::fromUtf8(family->m_pName));
    return names;
}

bool OptionApplies(const SiteFamilies &families, int site, int command)
{
    auto owns = [command](const SiteFamily *family) {
        return family
               && std::find(family->m_ownOptions.cbegin(), family->m_ownOptions.cend(), command)
                      != family->m_ownOptions.cend();
    };
    // Example: a command listed only by site 3 applies to site 3 alone, while a command no family
    // lists applies everywhere; an out-of-range site owns nothing.
    return owns(FamilyOf(families, site)) || std::none_of(families.cbegin(), families.cend(), owns);
}
