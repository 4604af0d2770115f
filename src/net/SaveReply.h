// Writing a received body to its file (internal to the engine).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The path a body is saved under: savePath, plus an extension chosen from
// the reply headers when its last five characters hold no full stop.
QString SaveTargetPath(const QString &savePath, const QString &headers);

// Whether a body that should be a picture starts like a web page or a JSON
// document; returns "HTML", "JSON" or an empty text. Leading blanks and a
// UTF-8 byte-order mark are skipped. needMore is set when head is too short
// to tell yet.
QString NonPictureKind(const QByteArray &head, bool &needMore);

// A file beside the target that takes a body until the body is accepted.
// Only Commit gives it the final name, so no partly written file ever
// carries it; an uncommitted file is removed. While it is open it holds a
// lock, so that a cleanup by another job leaves it alone.
class PartFile {
public:
    explicit PartFile(const QString &savePath);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const char *data, qint64 length);
    // Moves onto target. With keepExisting, a different file already there
    // stays and the body takes the first free "name(2).ext", "name(3).ext",
    // ...; a file there with the same bytes is taken as this body. Without
    // it, the target is replaced. The path used is left in target.
    bool Commit(QString &target, bool keepExisting);

    // Continues the body kept at kept (its bytes become this file's first
    // ones); false, leaving this file empty, when it cannot.
    bool TakeOver(const QString &kept);
    // Back to an empty file (the server sent the whole body after all).
    bool Restart();
    // Moves the bytes so far to path and lets them stay there.
    bool Keep(const QString &path);

    // The system's error of the last failed step (0 when none).
    int Errno() const { return m_nErrno; }

private:
    // Bodies over TLS arrive in pieces of at most one record (16 KB); they
    // reach the disk in chunks of this size, one system call each (a buffer
    // small enough to come from the heap, not from fresh pages). Larger
    // pieces (plain HTTP hands over whole reads) are written as they are.
    static constexpr qsizetype kWriteChunk = 64 * 1024;
    static constexpr qsizetype kDirectPiece = 16 * 1024 + 1;
    bool Flush();
    bool WriteOut(const char *data, qsizetype length);
    bool Close();
    bool PlaceAt(const QString &target);

    QString m_strPath;
    int m_fd = -1;
    QByteArray m_pending;
    bool m_bCommitted = false;
    int m_nErrno = 0;
};

// Removes the part files that stopped jobs left for these targets (folder +
// name, as given to PartFile) in their folders; a part file that a running
// transfer holds is left alone.
void RemoveStalePartFiles(const QString &folder, const QStringList &names);

// Whether a system error means that nothing more can be written to the
// folder (a full disk, a read-only or forbidden folder), so that a job
// should stop instead of failing picture after picture.
bool IsFolderWriteError(int error);
