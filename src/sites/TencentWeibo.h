// Tencent Weibo albums and their pictures (site 0, sub-type 2).
#pragma once

#include <QString>

class SiteContext;

// What a Tencent Weibo list leaves for the picture lists.
struct TencentWeiboState {
    QString m_strUin;  // the user's number, read from the user's page
    QString m_strUser; // the user's name, as the address gave it
};

// The Tencent Weibo part of site 0's list fetch: the input cut to the user.
void FetchTencentWeiboAlbumList(SiteContext &site, QString &input);

void ListTencentWeiboPhotos(SiteContext &site, int albumIndex);
