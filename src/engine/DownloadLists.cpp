#include "DownloadLists.h"

#include "StringCtrl.h"
#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString MarkerPath(const QString &folder)
{
    return folder + QLatin1String(kMarkerFileName);
}

bool IsAddress(const QString &line)
{
    return line.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || line.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString ListFileText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (IsUtf8Text(bytes))
        return QString::fromUtf8(bytes);
    return BytesToText(CP_GBK, bytes);
}

} // namespace

QString ReadMarkerLine(const QString &folder)
{
    QFile file(MarkerPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                                      bytes.size() / 2);
    KeepBefore(text, QStringLiteral("\n"));
    // An address with a fallback was stored with its CR LF; the first line
    // is the address itself.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

void WriteMarkerFile(const QString &folder, const QString &url)
{
    QSaveFile file(MarkerPath(folder));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(Utf16Bytes(url));
        file.commit();
    }
}

bool WriteThunderList(const DownloadJob &job, const QString &path)
{
    QByteArray bytes;
    for (const QString &url : job.m_arrUrls)
        bytes += TextToGbk(url) + "\r\n";
    return WriteWholeFile(path, bytes).isEmpty();
}

bool ReadDownloadList(const QString &path, DownloadListFile &list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = ListFileText(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (IsAddress(line) && !line.contains(QLatin1Char(' ')))
            list.m_urls.append({i + 1, line});
        else
            list.m_badLines.append(i + 1);
    }
    return true;
}

bool WriteDownloadList(const QStringList &urls, const QString &path)
{
    QByteArray bytes;
    for (const QString &url : urls)
        bytes += url.toUtf8() + "\r\n";
    return WriteWholeFile(path, bytes).isEmpty();
}
