// PLACEHOLDER: replaced by the family's helper.
#include "BabytreePconlineHupu.h"
#include "GleanerEngine.h"

// Each list fetch here does nothing: input and the auto-download flag come back as they were, and
// no album is added.
void FetchBabytreeAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchPconlineAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchHupuAlbumList(CGleanerEngine &, QString &, bool &) {}
// The photo listings add no pictures for any album index.
void ListBabytreePhotos(CGleanerEngine &, int) {}
void ListBabytreePhotosOld(CGleanerEngine &, int) {}
void ListPconlinePhotos(CGleanerEngine &, int) {}
void ListHupuPhotos(CGleanerEngine &, int) {}
