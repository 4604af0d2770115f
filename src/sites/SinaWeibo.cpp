// PLACEHOLDER: replaced by the family's helper.
#include "SinaWeibo.h"
#include "GleanerEngine.h"

void FetchSinaAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListSinaBlogPhotos(CGleanerEngine &, int) {}
void ListSinaArticlePhotos(CGleanerEngine &, int) {}
void ListWeiboPhotos(CGleanerEngine &, int) {}
