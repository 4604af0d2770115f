/*
 * Feeds a reply body into a PartFile, undoing gzip or deflate encoding and refusing bodies that
 * start like a page. Take runs raw bytes through a zlib stream when one was set up, then hands
 * each decoded piece to Decoded. Decoded enforces the size limit and holds the first bytes until
 * NonPictureKind can judge them; Store then writes them. The first failure is kept, and every
 * later call returns false. Finish must be called at the end: it judges a head that never reached
 * kHeadBytes and catches a compressed stream that was cut short.
 */
#include "SavedBody.h"

#include <cstring>

#include <zlib.h>

namespace {

// Enough to tell a page from a picture, and short enough for a tiny picture.
constexpr qsizetype kHeadBytes = 64;

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QByteArray ContentEncoding(const QByteArray &headers)
{
    for (const QByteArray &line : headers.split('\n')) {
        // 17 is the length of "content-encoding:". The name is compared ignoring case and the
        // value is lowercased, so "Content-Encoding: GZip" gives "gzip"; the first such line wins.
        if (line.size() > 17 && qstrnicmp(line.constData(), "content-encoding:", 17) == 0) {
            const QByteArray value = line.mid(17).trimmed().toLower();
            return value == "identity" ? QByteArray() : value;
        }
    }
    return QByteArray();
}

SavedBody::SavedBody(PartFile &file, const QByteArray &encoding, qint64 maxBytes, qint64 resumed)
    : m_file(file), m_nMaxBytes(maxBytes), m_bChecked(resumed > 0), m_nWritten(resumed)
{
    if (encoding.isEmpty())
        return;
    // Any other encoding fails at once, so Take refuses every byte.
    if (encoding != "gzip" && encoding != "x-gzip" && encoding != "deflate") {
        Fail(QStringLiteral("unsupported content encoding %1").arg(QString::fromLatin1(encoding)));
        return;
    }
    m_inflate = std::make_unique<z_stream_s>();
    // Null zalloc, zfree and opaque fields select zlib's default allocator, hence the zeroing
    // before inflateInit2.
    std::memset(m_inflate.get(), 0, sizeof(z_stream_s));
    // 15 + 32: a zlib or a gzip header, detected automatically.
    if (inflateInit2(m_inflate.get(), 47) != Z_OK) {
        m_inflate.reset();
        Fail(QStringLiteral("cannot decode the content encoding"));
    }
}

SavedBody::~SavedBody()
{
    if (m_inflate)
        inflateEnd(m_inflate.get());
}

bool SavedBody::Fail(const QString &reason)
{
    // Only the first reason is kept, so later failures that follow from it do not hide it.
    if (m_strFailure.isEmpty())
        m_strFailure = reason;
    return false;
}

bool SavedBody::Take(const char *data, qint64 length)
{
    if (!m_strFailure.isEmpty())
        return false;
    if (!m_inflate)
        return Decoded(data, length);
    // Once the compressed stream has ended, further input is accepted and dropped.
    if (m_bInflateDone)
        return true; // bytes after the end of the compressed stream
    z_stream_s &stream = *m_inflate;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(length);
    char buffer[64 * 1024];
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible this pass; the loop condition decides
        // whether to go on.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return Fail(QStringLiteral("damaged compressed body"));
        if (!Decoded(buffer, qint64(sizeof buffer - stream.avail_out)))
            return false;
        if (status == Z_STREAM_END) {
            m_bInflateDone = true;
            break;
        }
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return true;
}

bool SavedBody::Decoded(const char *data, qint64 length)
{
    // Held head bytes count too, since they are not yet written. With maxBytes 1048576, 1048000
    // bytes written and 1000 more arriving, the body fails.
    if (m_nMaxBytes > 0 && m_nWritten + m_head.size() + length > m_nMaxBytes)
        return Fail(QStringLiteral("body is larger than %1 KB").arg(m_nMaxBytes / 1024));
    if (m_bChecked)
        return Store(data, length);
    // A first piece that holds the whole head is checked where it is, not copied.
    if (m_head.isEmpty() && length >= kHeadBytes)
        return PassHead(QByteArray::fromRawData(data, qsizetype(length)));
    m_head.append(data, qsizetype(length));
    bool needMore = false;
    // Collection goes on while the head is neither HTML nor JSON, could still grow into a page
    // marker, and is shorter than kHeadBytes. So "<ht" waits, while "<svg" passes at once.
    if (NonPictureKind(m_head, needMore).isEmpty() && needMore && m_head.size() < kHeadBytes)
        return true;
    // std::exchange leaves m_head empty, so Finish finds no held head.
    return PassHead(std::exchange(m_head, QByteArray()));
}

// The first bytes are enough, or all there is: a page fails, a picture's
// head goes to the file.
bool SavedBody::PassHead(const QByteArray &head)
{
    bool needMore = false;
    const QString kind = NonPictureKind(head, needMore);
    if (!kind.isEmpty())
        return Fail(QStringLiteral("not a picture (%1)").arg(kind));
    m_bChecked = true;
    return Store(head.constData(), head.size());
}

bool SavedBody::Store(const char *data, qint64 length)
{
    if (!m_file.Write(data, length)) {
        m_nSaveErrno = m_file.Errno();
        return Fail(QStringLiteral("cannot write the file: %1").arg(SystemReason(m_nSaveErrno)));
    }
    m_nWritten += length;
    return true;
}

bool SavedBody::Finish()
{
    if (!m_strFailure.isEmpty())
        return false;
    // A compressed body that produced bytes but never reached the stream end fails; one that
    // produced nothing counts as empty.
    if (m_inflate && !m_bInflateDone && m_nWritten + m_head.size() > 0)
        return Fail(QStringLiteral("compressed body ends early"));
    // A short head still being held is judged and written now; an empty body succeeds with nothing
    // written.
    return m_bChecked || m_head.isEmpty() || PassHead(std::exchange(m_head, QByteArray()));
}
