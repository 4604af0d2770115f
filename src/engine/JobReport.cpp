/*
 * Writes a run's report as indented JSON and reads it back, checking the type of every field and
 * that the counts agree. Albums and failures are converted one by one under FromJson and ToJson.
 * Cookie lines are stripped both on writing and on reading. The report also provides the job
 * totals, summed over albums, and each album's failure reasons grouped by kind.
 */
#include "JobReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <utility>

// Lines are split on LF and trimmed, which also drops any CR, then joined with CR LF. Example:
// "Referer: a\r\nCookie: b" becomes "Referer: a".
QString WithoutCookies(const QString &headers)
{
    QStringList kept;
    for (const QString &line : headers.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString name = trimmed.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) != 0)
            kept.append(trimmed);
    }
    return kept.join(QStringLiteral("\r\n"));
}

namespace {

// Reading accepts this exact version only; any other number rejects the file.
constexpr int kVersion = 1;

// Example: "time-out (12 s)" gives "time-out"; a reason that is empty or starts with " (" gives
// "unknown".
QString ReasonKind(const QString &reason)
{
    const qsizetype detail = reason.indexOf(QLatin1String(" ("));
    const QString kind = (detail < 0 ? reason : reason.left(detail)).trimmed();
    return kind.isEmpty() ? QStringLiteral("unknown") : kind;
}

// The stored headers go through WithoutCookies, so no Cookie line is ever written.
QJsonObject FailureToJson(const PictureFailure &failure)
{
    return QJsonObject{
        {QStringLiteral("url"), failure.m_strUrl},
        {QStringLiteral("path"), failure.m_strPath},
        {QStringLiteral("headers"), WithoutCookies(failure.m_strHeaders)},
        {QStringLiteral("reason"), failure.m_strReason},
    };
}

// A declared count of -1 is written as null. "sent" is written only when positive, and a reader
// that finds no "sent" leaves it at 0.
QJsonObject AlbumToJson(const AlbumReport &album)
{
    QJsonArray failures;
    for (const PictureFailure &failure : album.m_failures)
        failures.append(FailureToJson(failure));
    QJsonObject object{
        {QStringLiteral("name"), album.m_strName},
        {QStringLiteral("folder"), album.m_strFolder},
        {QStringLiteral("declared"), album.m_nDeclared < 0 ? QJsonValue() : QJsonValue(album.m_nDeclared)},
        {QStringLiteral("listed"), album.m_nListed},
        {QStringLiteral("arrived"), album.m_nArrived},
        {QStringLiteral("skipped"), album.m_nSkipped},
        {QStringLiteral("deleted"), album.m_nDeleted},
        {QStringLiteral("duplicates"), album.m_nDuplicates},
        {QStringLiteral("failed"), album.Failed()},
        {QStringLiteral("listError"), album.m_strListError},
        {QStringLiteral("reasons"), album.GroupedReasons()},
        {QStringLiteral("failures"), failures},
    };
    if (album.m_nSent > 0)
        object.insert(QStringLiteral("sent"), album.m_nSent);
    return object;
}

// A whole number >= 0 stored under key; false when it is anything else.
bool ReadCount(const QJsonObject &object, const char *key, int &value)
{
    const QJsonValue field = object.value(QLatin1String(key));
    // A default of -1 makes every non-number negative. With the other tests this rejects -1, 2.5,
    // values above INT_MAX and a missing key.
    const double number = field.toDouble(-1);
    if (!field.isDouble() || number < 0 || number > INT_MAX || number != int(number))
        return false;
    value = int(number);
    return true;
}

// A count that reports of older versions may lack: a missing key reads as 0.
bool ReadOptionalCount(const QJsonObject &object, const char *key, int &value)
{
    // A missing key leaves value as it was, which is 0 in a freshly made struct.
    return !object.contains(QLatin1String(key)) || ReadCount(object, key, value);
}

// A text stored under key; a missing key reads as empty.
bool ReadText(const QJsonObject &object, const char *key, QString &value)
{
    const QJsonValue field = object.value(QLatin1String(key));
    // null, a number or an object fails; only a string or a missing key passes.
    if (!field.isString() && !field.isUndefined())
        return false;
    value = field.toString();
    return true;
}

bool FailureFromJson(const QJsonValue &value, PictureFailure &failure)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !ReadText(object, "url", failure.m_strUrl)
        || !ReadText(object, "path", failure.m_strPath) || !ReadText(object, "headers", failure.m_strHeaders)
        || !ReadText(object, "reason", failure.m_strReason))
        return false;
    // Cookie lines are stripped again on reading, in case a file holds them anyway.
    failure.m_strHeaders = WithoutCookies(failure.m_strHeaders);
    // An entry without a url or a path is rejected.
    return !failure.m_strUrl.isEmpty() && !failure.m_strPath.isEmpty();
}

bool AlbumFromJson(const QJsonValue &value, AlbumReport &album)
{
    const QJsonObject object = value.toObject();
    // Besides the field types, an album that claims more arrived than listed is rejected.
    if (!value.isObject() || !ReadText(object, "name", album.m_strName)
        || !ReadText(object, "folder", album.m_strFolder)
        || !ReadText(object, "listError", album.m_strListError)
        || !ReadCount(object, "listed", album.m_nListed) || !ReadCount(object, "arrived", album.m_nArrived)
        || !ReadCount(object, "skipped", album.m_nSkipped)
        || !ReadOptionalCount(object, "deleted", album.m_nDeleted)
        || !ReadOptionalCount(object, "duplicates", album.m_nDuplicates)
        || album.m_nArrived > album.m_nListed)
        return false;
    const QJsonValue declared = object.value(QLatin1String("declared"));
    // A null "declared" leaves the value at -1. A missing key is undefined rather than null, so
    // ReadCount fails and the album is rejected.
    if (!declared.isNull() && !ReadCount(object, "declared", album.m_nDeclared))
        return false;
    // Only a hand-off run has pictures sent.
    if (object.contains(QLatin1String("sent"))
        && (!ReadCount(object, "sent", album.m_nSent) || album.m_nArrived + album.m_nSent > album.m_nListed))
        return false;
    // "failures" must be an array, even an empty one, and a single bad entry rejects the whole
    // album.
    const QJsonValue failures = object.value(QLatin1String("failures"));
    if (!failures.isArray())
        return false;
    for (const QJsonValue &entry : failures.toArray()) {
        PictureFailure failure;
        if (!FailureFromJson(entry, failure))
            return false;
        album.m_failures.append(failure);
    }
    return true;
}

int Sum(const QList<AlbumReport> &albums, int AlbumReport::*count)
{
    int sum = 0;
    for (const AlbumReport &album : albums)
        sum += album.*count;
    return sum;
}

} // namespace

// Kinds are collected in first-seen order, and the stable sort then orders them by count while
// ties keep that order. Example: "HTTP 404", "time-out (a)", "HTTP 404" gives "HTTP 404 ×2,
// time-out ×1".
QString AlbumReport::GroupedReasons() const
{
    QList<std::pair<QString, int>> counts; // in first-seen order
    for (const PictureFailure &failure : m_failures) {
        const QString kind = ReasonKind(failure.m_strReason);
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return c.first == kind; });
        if (it == counts.end())
            counts.append({kind, 1});
        else
            ++it->second;
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[kind, count] : counts)
        parts.append(QStringLiteral("%1 \u00D7%2").arg(kind).arg(count));
    return parts.join(QStringLiteral(", "));
}

int JobReport::Listed() const
{
    return Sum(m_albums, &AlbumReport::m_nListed);
}

int JobReport::Arrived() const
{
    return Sum(m_albums, &AlbumReport::m_nArrived);
}

int JobReport::Skipped() const
{
    return Sum(m_albums, &AlbumReport::m_nSkipped);
}

int JobReport::Deleted() const
{
    return Sum(m_albums, &AlbumReport::m_nDeleted);
}

int JobReport::Sent() const
{
    return Sum(m_albums, &AlbumReport::m_nSent);
}

int JobReport::Failed() const
{
    // Because the sums are linear, this equals the sum of every album's Failed().
    return Listed() - Arrived() - Sent();
}

bool JobReport::Complete() const
{
    // With no albums, all_of is true, so an empty report without a stop reason counts as complete.
    const bool listed = std::all_of(m_albums.begin(), m_albums.end(), [](const AlbumReport &album) {
        return album.m_strListError.isEmpty() && !album.CameEmpty();
    });
    return listed && Failed() == 0 && m_strStopReason.isEmpty();
}

// The top-level totals and "complete" are derived when writing. FromJson does not read them,
// because they follow from the albums.
QByteArray JobReport::ToJson() const
{
    QJsonArray albums;
    for (const AlbumReport &album : m_albums)
        albums.append(AlbumToJson(album));
    const QJsonObject root{
        {QStringLiteral("version"), kVersion},    {QStringLiteral("stopReason"), m_strStopReason},
        {QStringLiteral("complete"), Complete()}, {QStringLiteral("listed"), Listed()},
        {QStringLiteral("arrived"), Arrived()},   {QStringLiteral("skipped"), Skipped()},
        {QStringLiteral("failed"), Failed()},     {QStringLiteral("albums"), albums},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Everything is read into a temporary, and report is replaced only after every album has parsed,
// so it is left untouched on any failure.
bool JobReport::FromJson(const QByteArray &json, JobReport &report)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // object() gives an empty object for a non-object document, and the isObject test below
    // rejects that case.
    const QJsonObject root = document.object();
    JobReport read;
    int version = 0;
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !ReadCount(root, "version", version) || version != kVersion
        || !ReadText(root, "stopReason", read.m_strStopReason)
        || !root.value(QLatin1String("albums")).isArray())
        return false;
    for (const QJsonValue &entry : root.value(QLatin1String("albums")).toArray()) {
        AlbumReport album;
        if (!AlbumFromJson(entry, album))
            return false;
        read.m_albums.append(album);
    }
    report = std::move(read);
    return true;
}
