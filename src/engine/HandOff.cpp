/*
 * Builds, for each picture of a download job, what another downloader needs to fetch it: the
 * address, the folder, the file name and the request header lines. HandedPictures walks the job in
 * order and normalises each address. PictureHeaders merges the picture's own header lines with a
 * default User-Agent and the cookie store's cookies, each added only when the picture has none of
 * its own. Aria2InputFile then writes that list as text, with line breaks stripped from values and
 * Cookie lines dropped.
 */
#include "HandOff.h"

#include "CookieStore.h"
#include "HttpClient.h"

#include <cstring>

namespace {

// Matches on the text before the first colon, trimmed and compared case-insensitively, so
// "user-agent : x" counts as a User-Agent line.
bool HasHeader(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines)
        if (line.section(QLatin1Char(':'), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList PictureHeaders(const QString &url, const QString &own)
{
    QStringList lines;
    // Splits on CR LF and keeps only lines with visible text, each one trimmed.
    for (const QString &line : own.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    // A User-Agent the picture brings wins; otherwise the text after the first colon of
    // kDefaultAgent is used.
    if (!HasHeader(lines, QStringLiteral("User-Agent")))
        lines.append(QStringLiteral("User-Agent: ")
                     + QString::fromLatin1(std::strchr(kDefaultAgent, ':') + 1));
    // Looked up with the final address, after any "http:" prefix, so the cookie store sees a full
    // address.
    const QString cookies = GetUrlCookies(url);
    if (!cookies.isEmpty() && !HasHeader(lines, QStringLiteral("Cookie")))
        lines.append(QStringLiteral("Cookie: ") + cookies);
    return lines;
}

} // namespace

QList<HandedPicture> HandedPictures(const DownloadJob &job)
{
    QList<HandedPicture> pictures;
    for (int i = 0; i < job.Count(); ++i) {
        const PhotoEntry photo = job.At(i);
        QString url = AddressWithoutFallback(photo.m_strUrl);
        if (!url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            url.prepend(QLatin1String("http:")); // "//host/path", as the workers take it
        pictures.append({url, job.m_strFolder, photo.m_strFileName, PictureHeaders(url, photo.m_strHeaders)});
    }
    return pictures;
}

QByteArray Aria2InputFile(const QList<HandedPicture> &pictures)
{
    // A line end inside a value would start an option of its own.
    auto line = [](const QString &text) {
        // The value is copied first because text is const; CR and LF are both removed before the
        // UTF-8 encoding.
        return QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).toUtf8();
    };
    QByteArray text;
    for (const HandedPicture &picture : pictures) {
        // The address starts the entry unindented; each option line below it starts with two
        // spaces.
        text += line(picture.m_strUrl) + '\n';
        // Empty folder or file name lines are left out, so aria2 falls back to its own choice.
        if (!picture.m_strFolder.isEmpty())
            text += "  dir=" + line(picture.m_strFolder) + '\n';
        if (!picture.m_strFileName.isEmpty())
            text += "  out=" + line(picture.m_strFileName) + '\n';
        for (const QString &header : picture.m_headers)
            if (!header.startsWith(QLatin1String("Cookie:"), Qt::CaseInsensitive))
                text += "  header=" + line(header) + '\n';
    }
    return text;
}
