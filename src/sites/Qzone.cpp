// QQ Zone albums and their pictures.
#include "Qzone.h"

#include "CookieStore.h"
#include "GleanerEngine.h"
#include "SiteHosts.h"
#include "SiteTokens.h"
#include "StringCtrl.h"

#include <ctime>

QString RandomStamp()
{
    // The site expects the first draw of the classic 15-bit generator seeded
    // with the time in seconds; computed here so no shared state is touched.
    const quint32 seed = quint32(std::time(nullptr));
    const quint32 r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFFu;
    return QString::asprintf("%0.16f", r / 32767.0);
}

QzoneLogin ReadQzoneLogin(const QString &cookieAddress, bool preferPSkey, bool stripZeros)
{
    QString cookies = GetUrlCookies(cookieAddress) + QLatin1Char(';');
    const bool pskey = preferPSkey && cookies.indexOf(QLatin1String("p_skey=")) > 0;
    QzoneLogin login;
    login.m_nGtk = ComputeGtk(ExtractBetween(
        cookies, pskey ? QStringLiteral("p_skey=") : QStringLiteral(" skey="), QStringLiteral(";")));
    QString uin = ExtractBetween(cookies, QStringLiteral(" uin="), QStringLiteral(";"), EB_CONSUME);
    uin.remove(QLatin1Char('o'));
    while (stripZeros && uin.startsWith(QLatin1Char('0')))
        uin.remove(0, 1);
    login.m_strLoginUin = uin;
    return login;
}

QString QzoneHomeAddress(const QString &qq)
{
    return QStringLiteral("http://%1/%2").arg(QLatin1String(hosts::kQzoneUser), qq);
}

// PLACEHOLDERS below: replaced by the QQ Zone helper.
bool LookupQzoneRoute(CGleanerEngine &, const QString &, HttpRequest &, unsigned, QzoneRoute &, QString &) { return false; }
void ListQzoneAlbums(CGleanerEngine &, const QString &) {}
void ListQzoneAlbumsLegacy(CGleanerEngine &, const QString &) {}
void ListQzonePhotos(CGleanerEngine &, int) {}
void ListQzonePhotosLegacy(CGleanerEngine &, int) {}
