// PLACEHOLDER: replaced by the family's helper.
#include "BaiduTieba.h"
#include "GleanerEngine.h"

void FetchBaiduAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListBaiduPhotos(CGleanerEngine &, int) {}
void ListTiebaAlbumPhotos(CGleanerEngine &, int) {}
void ListTiebaPostPhotos(CGleanerEngine &, int) {}
