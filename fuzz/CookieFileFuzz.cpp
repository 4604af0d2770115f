// The cookie file reader: any bytes as the saved cookie file, loaded into
// the shared store the way a start-up does, then read back for the hosts
// and paths the lines name (which goes through the store's own line parser
// and the domain, path and expiry rules). The same bytes as a cookies.txt
// file to import: every cookie read from it must come back the same from
// the line it is written as.
#include "CookieStore.h"
#include "CookiesTxt.h"
#include "CurlShare.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

void WriteCookieFile(const QByteArray &bytes)
{
    const QString path = CookieFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
}

// Addresses built from a line's domain and path fields.
QStringList AddressesOf(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split('\t');
    QString host = QString::fromUtf8(fields[0]);
    host.remove(QStringLiteral("#HttpOnly_"));
    const QString path = fields.size() > 2 ? QString::fromUtf8(fields[2]) : QString();
    return {QStringLiteral("http://") + host + path,
            QStringLiteral("https://www.") + host + QStringLiteral("/")};
}

void CheckCookiesTxtRoundTrip(const QByteArray &bytes)
{
    for (const NetscapeCookie &cookie : ParseCookiesTxt(bytes).m_cookies) {
        const CookiesTxt again = ParseCookiesTxt(CookieTxtLine(cookie));
        if (again.m_cookies.size() != 1 || !(again.m_cookies.first() == cookie))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString unused = UsePrivateFolders();
    const QByteArray bytes = InputBytes(data, size);
    CheckCookiesTxtRoundTrip(bytes);
    {
        // Each input starts from an empty store.
        EasyPtr easy = NewSharedEasy(true);
        curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
    }
    WriteCookieFile(bytes);
    LoadSavedCookies(SharedCurl());
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 8); ++i) {
        for (const QString &address : AddressesOf(lines[i]))
            GetUrlCookies(address);
    }
    return 0;
}
