// PLACEHOLDER: replaced by the family's helper.
#include "Poco.h"
#include "GleanerEngine.h"

void FetchPocoAlbumList(CGleanerEngine &, QString &, bool &) {}
void ListPocoPhotos(CGleanerEngine &, int) {}
