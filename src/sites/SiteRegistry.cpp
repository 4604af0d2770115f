#include "SiteRegistry.h"

const PhotoListTable &SitePhotoListers()
{
    // First match wins: a family's exact sub-types come before its
    // SUB_ANY / SUB_NOT_ZERO row.
    static const PhotoListTable table = {};
    return table;
}
