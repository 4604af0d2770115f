// Reply decoding: gzip and zlib bodies, the character-set flags, the
// markers that cut a compressed body after inflating, and HTML entities.
//
// Input: flags byte, header byte, skip-marker length, stop-marker length,
// the two markers, then the body.
#include "FuzzSupport.h"
#include "HttpClient.h"

#include <cstdlib>

namespace {

QString Headers(uint8_t choice)
{
    QString headers = QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html");
    if (choice & 2)
        headers += QStringLiteral("; charset=GBK");
    if (choice & 4)
        headers += QStringLiteral("; charset=utf-8");
    if (choice & 1)
        headers += QStringLiteral("\r\nContent-Encoding: gzip");
    return headers + QStringLiteral("\r\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const unsigned flags = data[0];
    const uint8_t choice = data[1];
    QByteArray rest = InputBytes(data + 4, size - 4);
    const QByteArray skip = rest.left(data[2] % 16);
    rest.remove(0, skip.size());
    const QByteArray stop = rest.left(data[3] % 16);
    rest.remove(0, stop.size());

    HttpResponse response;
    response.m_strHeaders = Headers(choice);
    response.m_bGzip = choice & 1;
    response.m_body = rest;
    response.m_nBodyLength = rest.size();
    response.m_skipThrough = skip;
    response.m_stopAt = stop;

    HttpResponse copy = response;
    const QByteArray bytes = GetReplyBytes(copy, flags);
    // Without inflating, or with a body that is not gzip, the body comes back as it is.
    if ((!(flags & RF_GUNZIP) || !response.m_bGzip) && bytes != rest)
        abort();
    QString text;
    DecodeReply(response, text, flags);
    InflateBody(rest);
    return 0;
}
