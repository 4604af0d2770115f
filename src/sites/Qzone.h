// QQ Zone albums and their pictures, and the moods album (site 0,
// sub-type 0).
#pragma once

#include <QString>

class CGleanerEngine;
struct HttpRequest;

// The name and cover mark of the moods album that ends a QQ Zone list.
inline constexpr char kMoodAlbumName[] = "说说里的图片";
inline constexpr char kMoodAlbumCover[] = "123";

// The login values a QQ Zone request carries.
struct QzoneLogin {
    quint32 m_nGtk = 5381; // g_tk of the skey cookie; 5381 when there is none
    QString m_strLoginUin; // the logged-in QQ number
};

// Where this QQ number's albums are served (also left in m_strParam1-3).
struct QzoneRoute {
    qint32 m_nIdc = 0;
    QString m_strListHost;  // "p", kept in m_strParam1
    QString m_strViewHost;  // "nu", kept in m_strParam2
    QString m_strPhotoHost; // "s", kept in m_strParam3
};

// A cache-busting stamp such as "0.5000152592547380"; equal within a second.
QString RandomStamp();
// The g_tk and login number from the cookies a request to cookieAddress
// carries.
QzoneLogin ReadQzoneLogin(const QString &cookieAddress, bool preferPSkey, bool stripZeros);
// Fills route and m_strParam1-3 from the route service; false (after a
// message) when the lookup failed. rest receives the route reply after the
// default route's "s" value.
bool LookupQzoneRoute(CGleanerEngine &dlg, const QString &qq, HttpRequest &request, unsigned decodeFlags,
                      QzoneRoute &route, QString &rest);
// "http://user.qzone.qq.com/<qq>"
QString QzoneHomeAddress(const QString &qq);

// QQ Zone's part of site 0's list fetch: the input cut to the QQ number.
void FetchQzoneAlbumList(CGleanerEngine &dlg, QString &input);

void ListQzoneAlbums(CGleanerEngine &dlg, const QString &qq);
void ListQzoneAlbumsLegacy(CGleanerEngine &dlg, const QString &qq);
void ListQzonePhotos(CGleanerEngine &dlg, int albumIndex);
void ListQzonePhotosLegacy(CGleanerEngine &dlg, int albumIndex);
void ListQzoneMoodPhotos(CGleanerEngine &dlg, int albumIndex);
