// The photo-listing dispatch: which operation lists an album's pictures for
// a site and sub-type. The engine knows no site; the sites layer hands it the
// table, one row per case, tried in order (the first match wins).
#pragma once

#include <climits>
#include <functional>
#include <vector>

class CGleanerEngine;

// Lists the pictures of album `albumIndex` through AddPicture.
using PhotoListFn = void (*)(CGleanerEngine &engine, int albumIndex);
using PhotoLister = std::function<void(CGleanerEngine &engine, int albumIndex)>;

// Sub-type values of a row besides exact ones.
enum SubTypeMatch : int {
    SUB_ANY = INT_MIN,          // every sub-type
    SUB_NOT_ZERO = INT_MIN + 1, // every sub-type but 0
};

struct PhotoListRow {
    int m_nSite;
    int m_nSubType; // exact, SUB_ANY or SUB_NOT_ZERO
    // Tried in order while the album still has no picture; an empty chain
    // lists nothing on purpose.
    std::vector<PhotoListFn> m_chain;
};

using PhotoListTable = std::vector<PhotoListRow>;

// The row's chain as one lister; an empty function when no row matches
// (an unknown site).
PhotoLister FindPhotoLister(const PhotoListTable &table, int site, int subType);
