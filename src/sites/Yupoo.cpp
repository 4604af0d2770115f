// PLACEHOLDER: replaced by the family's helper.
#include "Yupoo.h"
#include "GleanerEngine.h"

void FetchYupooAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListYupooPhotos(CGleanerEngine &, int) {}
void ListYupooPhotosOld(CGleanerEngine &, int) {}
