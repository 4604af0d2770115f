#include "PhotoListing.h"

#include "GleanerEngine.h"

namespace {

bool Matches(const PhotoListRow &row, int site, int subType)
{
    if (row.m_nSite != site)
        return false;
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
    return engine.m_job.Count() > 0 || state == DOWN_ALBUM_DONE || state == DOWN_STOP;
}

} // namespace

PhotoLister FindPhotoLister(const PhotoListTable &table, int site, int subType)
{
    for (const PhotoListRow &row : table) {
        if (!Matches(row, site, subType))
            continue;
        return [chain = row.m_chain](CGleanerEngine &engine, int albumIndex) {
            for (PhotoListFn list : chain) {
                list(engine, albumIndex);
                if (ListingEnded(engine))
                    return;
            }
        };
    }
    return PhotoLister();
}
