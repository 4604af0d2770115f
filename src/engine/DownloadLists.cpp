#include "DownloadLists.h"

#include "SaveReply.h"
#include "TextToolkit.h"
#include "WholeFile.h"

#include <QFile>

#include <algorithm>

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

// No NUL and no byte above 0x7F: the same text in GBK as in UTF-8.
bool IsPlainAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return b != 0 && b < 0x80;
    });
}

QString ListFileText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // A list of plain addresses does not start the GBK decoder, whose tables
    // take longer to load than a short run's whole list.
    if (IsUtf8Text(bytes) || IsPlainAscii(bytes))
        return QString::fromUtf8(bytes);
    return BytesToText(CP_GBK, bytes);
}

} // namespace

namespace {

// The marker's lines, the first being the album's first address.
QStringList ReadMarkerLines(const QString &folder)
{
    QFile file(MarkerPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    QStringList lines = text.split(QLatin1Char('\n'));
    // An address with a fallback was stored with its CR LF; the first line
    // is the address itself.
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

QString ReadMarkerLine(const QString &folder)
{
    const QStringList lines = ReadMarkerLines(folder);
    return lines.isEmpty() ? QString() : lines.first();
}

QSet<QString> ReadMarkerArrivals(const QString &folder)
{
    QSet<QString> arrived;
    const QStringList lines = ReadMarkerLines(folder);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            arrived.insert(lines[i]);
    }
    return arrived;
}

void WriteMarkerFile(const QString &folder, const QString &url, const QStringList &arrivals)
{
    QString text = url;
    for (const QString &address : arrivals)
        text += QLatin1Char('\n') + address;
    // Replaced in one step, as the pictures are, and like them not flushed to
    // disk: the marker speaks of pictures whose own bytes may still be in the
    // page cache, so waiting for its flush (up to 100 ms of every album) would
    // not make the album safe from a power cut. A marker lost in one only
    // makes the next run list the album whole and recognise what is there.
    QString path = MarkerPath(folder);
    PartFile file(path);
    const QByteArray bytes = Utf16Bytes(text);
    if (file.Write(bytes.constData(), bytes.size()))
        file.Commit(path, false);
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
