// PLACEHOLDER: replaced by the family's helper.
#include "RenrenTopit.h"
#include "GleanerEngine.h"

void FetchRenrenAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchTopitAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListRenrenPhotos(CGleanerEngine &, int) {}
void ListRenrenPhotosByPage(CGleanerEngine &, int) {}
void ListRenrenPhotosByLink(CGleanerEngine &, int) {}
void ListRenrenSitePhotos(CGleanerEngine &, int) {}
void ListTopitPhotos(CGleanerEngine &, int) {}
