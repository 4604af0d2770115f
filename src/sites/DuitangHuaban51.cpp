// PLACEHOLDER: replaced by the family's helper.
#include "DuitangHuaban51.h"
#include "GleanerEngine.h"

// Every body here is empty, so the list cases leave input and autoDownload untouched and add
// nothing.
void FetchDuitangAlbumList(CGleanerEngine &, QString &, bool &) {}
void Fetch51AlbumList(CGleanerEngine &, QString &, bool &) {}
void ListDuitangPhotos(CGleanerEngine &, int) {}
void ListHuabanPhotos(CGleanerEngine &, int) {}
void List51Photos(CGleanerEngine &, int) {}
