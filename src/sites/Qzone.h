// QQ Zone albums and their pictures, and the moods album (site 0,
// sub-type 0).
#pragma once

#include <QString>

class SiteContext;

// The name and cover mark of the moods album that ends a QQ Zone list.
inline constexpr char kMoodAlbumName[] = "说说里的图片";
inline constexpr char kMoodAlbumCover[] = "123";

// The login values a QQ Zone request carries.
struct QzoneLogin {
    quint32 m_nGtk = 5381; // g_tk of the skey cookie; 5381 when there is none
    QString m_strLoginUin; // the logged-in QQ number
};

// What a QQ Zone list leaves for the picture lists: the hosts the route
// service named for the QQ number.
struct QzoneState {
    // The host the legacy picture list asks: the album list's ("p"), which
    // the legacy album list replaces with the next route's "plist" host.
    QString m_strListHost;
    QString m_strViewHost;  // the legacy album view's ("nu")
    QString m_strPhotoHost; // the picture list's ("s")
};

// A cache-busting stamp such as "0.5000152592547380"; equal within a second.
// QQ groups, Baidu albums and Tieba send it too.
QString RandomStamp();
// The g_tk and login number from the cookies a request to cookieAddress
// carries.
QzoneLogin ReadQzoneLogin(const QString &cookieAddress, bool preferPSkey, bool stripZeros);

// QQ Zone's part of site 0's list fetch: the input cut to the QQ number.
void FetchQzoneAlbumList(SiteContext &site, QString &input);

void ListQzoneAlbums(SiteContext &site, const QString &qq);
void ListQzonePhotos(SiteContext &site, int albumIndex);
void ListQzonePhotosLegacy(SiteContext &site, int albumIndex);
void ListQzoneMoodPhotos(SiteContext &site, int albumIndex);
