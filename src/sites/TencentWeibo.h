// Tencent Weibo albums and their pictures (site 0, sub-type 2).
#pragma once

#include <QString>

class SiteContext;

// The Tencent Weibo part of site 0's list fetch: the input cut to the user.
void FetchTencentWeiboAlbumList(SiteContext &site, QString &input);

void ListTencentWeiboPhotos(SiteContext &site, int albumIndex);
