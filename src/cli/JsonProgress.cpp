/*
 * Writes each download event as one compact JSON object with an "event" field, one object to a
 * line, on the stream it was given. Every event method builds its object and passes it to Emit.
 * Emit serialises the object before locking and holds the mutex only to write and flush the line,
 * so lines from worker threads do not interleave. Counts below zero come out as JSON null.
 * JsonProgressWanted decides from the --progress option whether these events are wanted at all.
 */
#include "JsonProgress.h"

#include "CliArgs.h"
#include "JobReport.h"
#include "Translation.h"

#include <QJsonDocument>

namespace {

QJsonValue Count(int count)
{
    // A negative count means unknown: -1 becomes null, and 12 stays 12.
    return count < 0 ? QJsonValue() : QJsonValue(count);
}

} // namespace

void JsonProgress::Emit(QJsonObject event)
{
    // Compact output plus a newline keeps each event on a single line. Serialising here, outside
    // the lock, keeps the locked part short.
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(m_lock);
    // The whole line is written and flushed while the lock is held, so a reader on a pipe sees
    // each event as soon as it is emitted.
    std::fwrite(line.constData(), 1, size_t(line.size()), m_stream);
    std::fflush(m_stream);
}

void JsonProgress::JobStarted(int albums)
{
    Emit({{QStringLiteral("event"), QStringLiteral("job-started")}, {QStringLiteral("albums"), albums}});
}

void JsonProgress::AlbumStarted(int number, int albums, const QString &name, int declared)
{
    Emit({{QStringLiteral("event"), QStringLiteral("album-started")},
          {QStringLiteral("album"), number},
          {QStringLiteral("albums"), albums},
          {QStringLiteral("name"), name},
          {QStringLiteral("declared"), Count(declared)}});
}

void JsonProgress::PictureDone(const QString &url, const QString &path, qint64 bytes, const QString &reason)
{
    // The reason alone chooses the event name. url, path and bytes appear in both kinds, and
    // "reason" only in picture-failed.
    QJsonObject event{{QStringLiteral("event"), reason.isEmpty() ? QStringLiteral("picture-arrived")
                                                                 : QStringLiteral("picture-failed")},
                      {QStringLiteral("url"), url},
                      {QStringLiteral("path"), path},
                      {QStringLiteral("bytes"), bytes}};
    if (!reason.isEmpty())
        event.insert(QStringLiteral("reason"), reason);
    Emit(event);
}

void JsonProgress::AlbumDone(int number, const AlbumReport &album)
{
    // declared may be null. listError appears only when the album's listing failed.
    QJsonObject event{{QStringLiteral("event"), QStringLiteral("album-done")},
                      {QStringLiteral("album"), number},
                      {QStringLiteral("name"), album.m_strName},
                      {QStringLiteral("folder"), album.m_strFolder},
                      {QStringLiteral("declared"), Count(album.m_nDeclared)},
                      {QStringLiteral("listed"), album.m_nListed},
                      {QStringLiteral("arrived"), album.m_nArrived},
                      {QStringLiteral("skipped"), album.m_nSkipped},
                      {QStringLiteral("failed"), album.Failed()}};
    if (!album.m_strListError.isEmpty())
        event.insert(QStringLiteral("listError"), album.m_strListError);
    Emit(event);
}

void JsonProgress::JobDone(const JobReport &report)
{
    // complete and the sums come from the JobReport. stopReason is added only when the run ended
    // early.
    QJsonObject event{{QStringLiteral("event"), QStringLiteral("job-done")},
                      {QStringLiteral("albums"), int(report.m_albums.size())},
                      {QStringLiteral("listed"), report.Listed()},
                      {QStringLiteral("arrived"), report.Arrived()},
                      {QStringLiteral("skipped"), report.Skipped()},
                      {QStringLiteral("failed"), report.Failed()},
                      {QStringLiteral("complete"), report.Complete()}};
    if (!report.m_strStopReason.isEmpty())
        event.insert(QStringLiteral("stopReason"), report.m_strStopReason);
    Emit(event);
}

void JsonProgress::Message(const QString &text)
{
    Emit({{QStringLiteral("event"), QStringLiteral("message")}, {QStringLiteral("text"), text}});
}

void JsonProgress::Question(const QString &text, std::optional<bool> answer)
{
    QJsonObject event{{QStringLiteral("event"), QStringLiteral("question")}, {QStringLiteral("text"), text}};
    // A missing "answer" key, not a null, marks a question still waiting for its answer; otherwise
    // the key holds true or false.
    if (answer)
        event.insert(QStringLiteral("answer"), *answer);
    Emit(event);
}

bool JsonProgressWanted(const CliArgs &args, QString &problem)
{
    // Without --progress the result is false and problem is left alone. "--progress json" gives
    // true. Any other value sets problem and gives false.
    if (!args.Has(kProgressOption))
        return false;
    if (args.Value(kProgressOption) != QLatin1String("json"))
        problem = Translate("Cli", "--progress takes json");
    return problem.isEmpty();
}
