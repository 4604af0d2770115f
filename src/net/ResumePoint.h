// A partly received picture kept for a range request: a transfer cut off
// after a good part of a large body leaves that part beside its target
// ("<target>.resume") with what the server said of the whole body
// ("<target>.resume.info"); the next transfer to the same target asks only
// for the rest, and takes it only if the server's reply continues exactly
// that body.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class PartFile;

struct ResumePoint {
    qint64 m_nFrom = 0;     // bytes kept
    qint64 m_nTotal = 0;    // the whole body's length
    QByteArray m_validator; // the reply's ETag, else its Last-Modified
};

// Bodies smaller than this are fetched again whole.
inline constexpr qint64 kResumeMinBytes = 1024 * 1024;

QString ResumePath(const QString &savePath);
// The part kept for savePath when it came from url; a kept part of another
// address, or one that does not match its record, is removed.
std::optional<ResumePoint> FindResumePoint(const QString &savePath, const QString &url);
// Records file (its bytes so far) for a later transfer of url to savePath;
// false when nothing was kept.
bool KeepForResume(PartFile &file, const QString &savePath, const QString &url, qint64 total,
                   const QByteArray &validator);
void DropResumePoint(const QString &savePath);

// The reply's validator: its ETag when strong or weak, else Last-Modified.
QByteArray ReplyValidator(const QByteArray &headers);
// A 206 reply whose Content-Range continues point's body to its end.
bool ContinuesFrom(const QByteArray &headers, const ResumePoint &point);
