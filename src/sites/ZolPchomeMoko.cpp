// PLACEHOLDER: replaced by the family's helper.
#include "ZolPchomeMoko.h"
#include "GleanerEngine.h"

void FetchZolAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchDoubanPchomeAlbumList(CGleanerEngine &, QString &, bool &) {}
void FetchMokoAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListZolPhotos(CGleanerEngine &, int) {}
void ListPchomePhotos(CGleanerEngine &, int) {}
void ListMokoPhotos(CGleanerEngine &, int) {}
