/*
 * Keeps and checks what a cut transfer needs to resume. KeepForResume moves the part file to
 * "<target>.resume" and writes a compact JSON record of url, total length and validator beside it.
 * FindResumePoint reads that record back, takes the kept file's size as the offset, and removes
 * both files when the record does not fit. ReplyValidator picks the validator from reply headers.
 * ContinuesFrom accepts a reply only when its Content-Range runs exactly from the kept size to the
 * end of the recorded total.
 */
#include "ResumePoint.h"

#include "SaveReply.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString InfoPath(const QString &savePath)
{
    return ResumePath(savePath) + QStringLiteral(".info");
}

// The value of a header line, without the name; empty when missing.
QByteArray HeaderValue(const QByteArray &headers, const QByteArray &name)
{
    // Lines are split on LF only; trimmed() drops a trailing CR. The first line whose name matches
    // wins.
    for (const QByteArray &line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips a line that starts with a colon, since it has no name.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

QString ResumePath(const QString &savePath)
{
    return savePath + QStringLiteral(".resume");
}

void DropResumePoint(const QString &savePath)
{
    QFile::remove(ResumePath(savePath));
    QFile::remove(InfoPath(savePath));
}

std::optional<ResumePoint> FindResumePoint(const QString &savePath, const QString &url)
{
    if (!QFileInfo::exists(InfoPath(savePath)))
        return std::nullopt;
    QFile info(InfoPath(savePath));
    // At most 64 KB of the record is read. An unreadable or malformed record becomes an empty
    // object, whose missing url and validator make the check below drop it.
    const QJsonObject record = info.open(QIODevice::ReadOnly)
                                   ? QJsonDocument::fromJson(info.read(64 * 1024)).object()
                                   : QJsonObject();
    ResumePoint point;
    // A missing .resume file gives size 0, which fails the minimum below.
    point.m_nFrom = QFileInfo(ResumePath(savePath)).size();
    // The total is stored as a JSON number, that is a double, which holds lengths exactly up to
    // 2^53.
    point.m_nTotal = qint64(record.value(QLatin1String("total")).toDouble());
    point.m_validator = record.value(QLatin1String("validator")).toString().toLatin1();
    // Example: a 3 MB part of a 10 MB body from the same url with a validator is kept. A 512 KB
    // part, or one already as long as the total, is removed.
    if (record.value(QLatin1String("url")).toString() != url || point.m_validator.isEmpty()
        || point.m_nFrom < kResumeMinBytes || point.m_nFrom >= point.m_nTotal) {
        DropResumePoint(savePath);
        return std::nullopt;
    }
    return point;
}

bool KeepForResume(PartFile &file, const QString &savePath, const QString &url, qint64 total,
                   const QByteArray &validator)
{
    const QJsonObject record{
        {QStringLiteral("url"), url},
        {QStringLiteral("total"), double(total)},
        {QStringLiteral("validator"), QString::fromLatin1(validator)},
    };
    // Keep closes and renames the part file. The record is written only after that succeeds, and a
    // failed record write removes the kept part too, so no part stays without its record.
    if (!file.Keep(ResumePath(savePath)))
        return false;
    // An empty result from WriteWholeFile is taken as success.
    if (WriteWholeFile(InfoPath(savePath), QJsonDocument(record).toJson(QJsonDocument::Compact)).isEmpty())
        return true;
    DropResumePoint(savePath);
    return false;
}

QByteArray ReplyValidator(const QByteArray &headers)
{
    const QByteArray etag = HeaderValue(headers, "ETag");
    // The ETag is preferred, and is kept as it stands, including a weak "W/" prefix.
    return etag.isEmpty() ? HeaderValue(headers, "Last-Modified") : etag;
}

bool ContinuesFrom(const QByteArray &headers, const ResumePoint &point)
{
    static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match =
        range.match(QString::fromLatin1(HeaderValue(headers, "Content-Range")));
    // With m_nFrom 3145728 and m_nTotal 10485760, only "bytes 3145728-10485759/10485760" matches.
    // An unknown total "*" or a range ending early fails.
    return match.hasMatch() && match.captured(1).toLongLong() == point.m_nFrom
           && match.captured(2).toLongLong() == point.m_nTotal - 1
           && match.captured(3).toLongLong() == point.m_nTotal;
}
