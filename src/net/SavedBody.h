// A body on its way to a file: undone content encoding, checked to be no
// web page, counted against its size limit, written to a part file.
#pragma once

#include "SaveReply.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct z_stream_s;

class SavedBody {
public:
    // encoding is the reply's Content-Encoding ("gzip", "deflate" or empty);
    // maxBytes 0 means no limit. resumed bytes of the body are in the file
    // already (checked by the transfer that wrote them).
    SavedBody(PartFile &file, const QByteArray &encoding, qint64 maxBytes, qint64 resumed = 0);
    ~SavedBody();
    SavedBody(const SavedBody &) = delete;
    SavedBody &operator=(const SavedBody &) = delete;

    // False when the body must be given up; Failure() says why.
    bool Take(const char *data, qint64 length);
    // Called once the transfer has ended.
    bool Finish();

    qint64 Written() const { return m_nWritten; }
    const QString &Failure() const { return m_strFailure; }
    // The system's error when the disk refused the bytes, else 0.
    int SaveErrno() const { return m_nSaveErrno; }

private:
    bool Decoded(const char *data, qint64 length);
    bool PassHead(const QByteArray &head);
    bool Store(const char *data, qint64 length);
    bool Fail(const QString &reason);

    PartFile &m_file;
    qint64 m_nMaxBytes;
    std::unique_ptr<z_stream_s> m_inflate;
    bool m_bInflateDone = false;
    QByteArray m_head; // the first bytes, until they show what the body is
    bool m_bChecked = false;
    qint64 m_nWritten = 0;
    QString m_strFailure;
    int m_nSaveErrno = 0;
};

// Content-Encoding of a header block, lower case, or empty for none or
// "identity".
QByteArray ContentEncoding(const QByteArray &headers);
