/*
 * Picks the site an input address belongs to by testing each family's domain and excluded-domain
 * lists in table order, then lets the chosen family read a sub-type from the address.
 */
#include "SourceDetection.h"

#include "InputText.h"

#include <algorithm>

namespace {

// A domain counts when it occurs after the first character.
bool ContainsAny(const QString &input, const std::vector<const char *> &domains)
{
    return std::any_of(domains.cbegin(), domains.cend(), [&input](const char *domain) {
        return FoundAfterStart(input, QString::fromUtf8(domain));
    });
}

bool Detects(const SiteFamily &family, const QString &input)
{
    // An excluded domain overrides any matched one, so a family can claim a domain while leaving
    // its subdomains to another family.
    return ContainsAny(input, family.m_domains) && !ContainsAny(input, family.m_notDomains);
}

SourceChoice ChoiceOf(const SiteFamily &family, const QString &input)
{
    // A family without a sub-type reader gives -1, leaving the sub-type box as it is.
    return {SiteIndex(family.m_site), family.m_fnSubTypeOf ? family.m_fnSubTypeOf(input) : -1};
}

} // namespace

SourceChoice DetectSource(const SiteFamilies &families, const QString &input, int currentSite)
{
    // Plain text, such as a bare number, keeps the current site and leaves the sub-type box alone.
    if (!HasWebAddress(input))
        return {currentSite, -1};
    for (const SiteFamily *family : families)
        if (Detects(*family, input))
            return ChoiceOf(*family, input);
    const SiteFamily *current = FamilyOf(families, currentSite);
    // When no family matched, the current family still reads a sub-type; a currentSite outside the
    // table yields -1.
    return current ? ChoiceOf(*current, input) : SourceChoice{currentSite, -1};
}

bool IsKnownAddress(const SiteFamilies &families, const QString &input)
{
    return std::any_of(families.begin(), families.end(),
                       [&input](const SiteFamily *family) { return Detects(*family, input); });
}
