/*
 * Turns a received reply into page text. GetReplyBytes inflates a gzip or zlib body when the flags
 * ask for it and the reply is marked compressed, with the result capped at kMaxPageBytes.
 * DecodeReply then strips NUL bytes and applies the skip and stop markers to bodies that really
 * were compressed. It picks a character set from the headers and flags, and decodes HTML entities.
 * An oversized inflation yields empty bytes plus an error text, never a cut body. An empty
 * inflation falls back to the raw bytes with m_bGzip cleared.
 */
#include "HttpClient.h"
#include "ReplyMarkers.h"
#include "TextToolkit.h"

#include <zlib.h>

bool TrimByMarkers(QByteArray &body, const QByteArray &skipThrough, const QByteArray &stopAt)
{
    if (!skipThrough.isEmpty()) {
        // The search restarts at the front after each removal, so the loop ends after the last
        // occurrence. For "a|b|c" with skipThrough "|", the body becomes "b|c", then "c".
        for (qsizetype at = body.indexOf(skipThrough); at >= 0; at = body.indexOf(skipThrough))
            body.remove(0, at + skipThrough.size());
    }
    if (stopAt.isEmpty())
        return false;
    // stopAt is searched only after the skip, so an occurrence inside the removed front does not
    // count.
    const qsizetype stop = body.indexOf(stopAt);
    if (stop < 0)
        return false;
    body.truncate(stop);
    return true;
}

QByteArray InflateBody(const QByteArray &bytes, qint64 limit, bool *overflow)
{
    QByteArray out;
    if (overflow)
        *overflow = false;
    z_stream stream{};
    // 15 + 32: a zlib or a gzip header, detected automatically.
    if (inflateInit2(&stream, 47) != Z_OK)
        return out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    char buffer[8192];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // The bytes this call produced; inflate can stop with output room left once the input runs
        // out.
        const auto produced = qsizetype(sizeof buffer - stream.avail_out);
        // The check comes before the append, so out never exceeds limit. With out 4 KB below the
        // limit and an 8 KB chunk arriving, the whole result is cleared rather than truncated.
        if (out.size() + produced > limit) {
            // A small reply that inflates without end is an attack, not a page.
            if (overflow)
                *overflow = true;
            out.clear();
            break;
        }
        out.append(buffer, produced);
        // Stops when all input is used and this pass produced nothing. A damaged stream also ends
        // the loop, through its status, and returns what was inflated up to that point.
        if (produced == 0 && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    return out;
}

QByteArray GetReplyBytes(HttpResponse &response, unsigned flags)
{
    if (!(flags & RF_GUNZIP) || !response.m_bGzip)
        return response.m_body;
    bool overflow = false;
    QByteArray inflated = InflateBody(response.m_body, kMaxPageBytes, &overflow);
    if (overflow) {
        // The limit is shown in whole megabytes: a limit of 8388608 gives 8388608 >> 20 = 8.
        response.m_strError = QStringLiteral("reply inflates to more than %1 MB").arg(kMaxPageBytes >> 20);
        return QByteArray();
    }
    // An empty inflation is treated as an uncompressed body; clearing m_bGzip keeps DecodeReply
    // from trimming it by the markers.
    if (inflated.isEmpty()) {
        response.m_bGzip = false;
        return response.m_body;
    }
    return inflated;
}

namespace {

QString DecodeByFlags(const QByteArray &bytes, const HttpResponse &response, unsigned flags)
{
    // A header containing exactly "charset=GBK" (case-sensitive) wins over every flag. After that
    // the flags are tried in a fixed order, so when several are set UTF-8 beats EUC-KR, which
    // beats Big5. RF_AUTO picks UTF-8 only when IsUtf8Text accepts the bytes; everything else
    // falls to CP_ANSI.
    if (response.m_strHeaders.contains(QLatin1String("charset=GBK")))
        return BytesToText(CP_ANSI, bytes);
    if (flags & RF_UTF8)
        return BytesToText(CP_UTF8, bytes);
    if (flags & RF_EUCKR)
        return BytesToText(CP_EUCKR, bytes);
    if (flags & RF_BIG5)
        return BytesToText(CP_BIG5, bytes);
    if ((flags & RF_AUTO) && IsUtf8Text(bytes))
        return BytesToText(CP_UTF8, bytes);
    return BytesToText(CP_ANSI, bytes);
}

} // namespace

void DecodeReply(HttpResponse &response, QString &text, unsigned flags)
{
    // GetReplyBytes may clear m_bGzip, so the check below sees whether inflation really took
    // place.
    QByteArray bytes = GetReplyBytes(response, flags);
    // A NUL would end the text conversion early and hide the rest of the
    // reply; it carries nothing a page means.
    bytes.replace('\0', QByteArray());
    // During reading the markers could not be applied to compressed data.
    if (response.m_bGzip)
        TrimByMarkers(bytes, response.m_skipThrough, response.m_stopAt);
    text = DecodeByFlags(bytes, response, flags);
    DecodeHtmlEntities(text);
}
