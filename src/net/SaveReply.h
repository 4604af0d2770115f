// Writing a received body to its file (internal to the engine).
#pragma once

#include <QFile>
#include <QString>

// The path a body is saved under: savePath, plus an extension chosen from
// the reply headers when its last five characters hold no full stop.
QString SaveTargetPath(const QString &savePath, const QString &headers);

// A file beside the target that takes a body until the body is accepted.
// Only Commit gives it the final name, so no partly written file ever
// carries it; an uncommitted file is removed.
class PartFile {
public:
    explicit PartFile(const QString &savePath);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    bool IsOpen() const { return m_file.isOpen(); }
    bool Write(const char *data, qint64 length);
    // Renames onto target, replacing a file there.
    bool Commit(const QString &target);

private:
    // Bodies arrive in pieces of a few KB; they reach the disk in chunks
    // of this size, one system call each.
    static constexpr qsizetype kWriteChunk = 256 * 1024;
    bool Flush();

    QFile m_file;
    QByteArray m_pending;
    bool m_bCreated = false; // ours to remove
    bool m_bCommitted = false;
};
