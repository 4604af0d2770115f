/*
 * Picks the first row of the family's photo rows that matches the sub-type and wraps its chain as
 * one lister, which calls each listing function in turn with a shared SiteContext and stops after
 * the first one that ends the listing.
 */
#include "PhotoListing.h"

#include "GleanerEngine.h"
#include "SiteContext.h"

namespace {

bool Matches(const PhotoListRow &row, int subType)
{
    switch (row.m_nSubType) {
    case SUB_ANY:
        return true;
    case SUB_NOT_ZERO:
        return subType != 0;
    default:
        return row.m_nSubType == subType;
    }
}

bool ListingEnded(const CGleanerEngine &engine)
{
    const quint8 state = engine.m_nDownState.load();
    // The listing counts as ended once any picture is in the job, so later functions in a chain
    // run only while earlier ones found nothing and no stop came.
    return engine.m_job.Count() > 0 || state == DOWN_ALBUM_DONE || state == DOWN_STOP;
}

} // namespace

PhotoLister FindPhotoLister(const SiteFamily *family, int subType)
{
    if (!family)
        return PhotoLister();
    for (const PhotoListRow &row : family->m_photoRows) {
        if (!Matches(row, subType))
            continue;
        return [chain = row.m_chain](CGleanerEngine &engine, int albumIndex) {
            SiteContext site(engine);
            for (PhotoListFn list : chain) {
                list(site, albumIndex);
                if (ListingEnded(engine))
                    return;
            }
        };
    }
    return PhotoLister();
}
