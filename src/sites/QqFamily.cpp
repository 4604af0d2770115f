// PLACEHOLDER: replaced by the QQ family helper.
#include "QqFamily.h"
#include "GleanerEngine.h"
void ListQzoneMoodPhotos(CGleanerEngine &, int) {}
void ListQqGroupAlbums(CGleanerEngine &, const QString &) {}
void ListQqGroupPhotos(CGleanerEngine &, int) {}
void ListTencentWeiboAlbums(CGleanerEngine &, const QString &) {}
void ListTencentWeiboPhotos(CGleanerEngine &, int) {}
