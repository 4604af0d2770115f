#include "SiteRegistry.h"

#include "QqFamily.h"
#include "Qzone.h"

const ListCaseTable &SiteListCases()
{
    static const ListCaseTable table = [] {
        ListCaseTable cases{};
        cases[0] = FetchQqAlbumList;
        return cases;
    }();
    return table;
}

const PhotoListTable &SitePhotoListers()
{
    // First match wins: a family's exact sub-types come before its
    // SUB_ANY / SUB_NOT_ZERO row.
    static const PhotoListTable table = {
        {0, 0, {ListQzonePhotos, ListQzonePhotosLegacy}},
        {0, 1, {ListQqGroupPhotos}},
        {0, 2, {ListTencentWeiboPhotos}},
    };
    return table;
}
