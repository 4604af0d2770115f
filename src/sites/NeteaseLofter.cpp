// PLACEHOLDER: replaced by the family's helper.
#include "NeteaseLofter.h"
#include "GleanerEngine.h"

void FetchNeteaseAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchLofterAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListNeteasePhotos(CGleanerEngine &, int) {}
void ListNeteaseWorkPhotos(CGleanerEngine &, int) {}
void ListLofterPhotos(CGleanerEngine &, int) {}
