/*
 * Checks the decoding helpers on hand-built responses, with no server involved. InflateBody is
 * tested on gzip and zlib data, GetReplyBytes on when inflating is applied, and DecodeReply on how
 * flags and headers choose the character set, together with entity and NUL handling.
 */
#include "FixtureServer.h"
#include "HttpClient.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Marks the body as gzip whenever the header text contains "gzip", the way a fetched reply would
// be marked.
HttpResponse ResponseWith(const QByteArray &body, const QString &headers = "HTTP/1.1 200 OK\r\n\r\n")
{
    HttpResponse response;
    response.m_body = body;
    response.m_nBodyLength = body.size();
    response.m_strHeaders = headers;
    response.m_bGzip = headers.contains("gzip");
    return response;
}

QString Decode(HttpResponse response, unsigned flags)
{
    QString text;
    DecodeReply(response, text, flags);
    return text;
}

// qCompress puts a four-byte length before its zlib data, so mid(4) leaves plain zlib. Half a gzip
// stream yields a prefix of the original, and data that is not compressed yields nothing.
TEST(InflateBodyTest, ReadsGzipAndZlibAndKeepsWhatPrecedesAnError)
{
    const std::string original(20000, 'q');
    const QByteArray gz = QByteArray::fromStdString(fixture::Gzip(original));
    EXPECT_EQ(InflateBody(gz), QByteArray::fromStdString(original));
    EXPECT_EQ(InflateBody(qCompress(QByteArray("zlib body")).mid(4)), "zlib body");
    const QByteArray truncated = InflateBody(gz.left(gz.size() / 2));
    EXPECT_TRUE(QByteArray::fromStdString(original).startsWith(truncated));
    EXPECT_TRUE(InflateBody("not compressed at all").isEmpty());
}

// Bytes that fail to inflate come back raw, and the gzip mark is cleared.
TEST(GetReplyBytesTest, FallsBackToRawBodyWhenNotInflatable)
{
    HttpResponse response = ResponseWith("plain text", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(GetReplyBytes(response, RF_GUNZIP), "plain text");
    EXPECT_FALSE(response.m_bGzip);
}

// Without RF_GUNZIP the compressed bytes come back as they are, and the gzip mark stays set.
TEST(GetReplyBytesTest, InflatesOnlyWhenAsked)
{
    const QByteArray gz = QByteArray::fromStdString(fixture::Gzip("abc"));
    HttpResponse response = ResponseWith(gz, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(GetReplyBytes(response, RF_UTF8), gz);
    EXPECT_EQ(GetReplyBytes(response, RF_GUNZIP), "abc");
    EXPECT_TRUE(response.m_bGzip);
}

// Flags of 0 read the bytes as GBK, and RF_AUTO tells UTF-8 from GBK. Entities are decoded until
// none remain, so "&amp;lt;" ends as "<".
TEST(DecodeReplyTest, ChoosesTheCharacterSetByFlags)
{
    const QString chinese = QStringLiteral("中文相册");
    const QByteArray utf8 = chinese.toUtf8();
    const QByteArray gbk = QStringEncoder("GBK").encode(chinese);
    const QString traditional = QStringLiteral("中文相冊");
    const QByteArray big5 = QStringEncoder("Big5").encode(traditional);
    const QByteArray euckr = QStringEncoder("EUC-KR").encode(QStringLiteral("사진첩"));
    struct Case {
        QByteArray body;
        unsigned flags;
        QString expected;
    } cases[] = {
        {utf8, RF_UTF8, chinese},
        {gbk, 0, chinese},
        {big5, RF_BIG5, traditional},
        {euckr, RF_EUCKR, QStringLiteral("사진첩")},
        {utf8, RF_AUTO, chinese},
        {gbk, RF_AUTO, chinese},
        {utf8 + QByteArray("\0tail", 5), RF_UTF8, chinese + "tail"}, // a NUL hides nothing
        {"a &lt;b&gt; &amp;lt; &quot;c&quot;", RF_UTF8, "a <b> < \"c\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decode(ResponseWith(c.body), c.flags), c.expected) << c.flags;
}

// With charset=GBK in the headers, RF_UTF8 is overridden, and the NUL is dropped even when
// RF_KEEP_NUL is set.
TEST(DecodeReplyTest, CharsetGbkInHeadersWinsAndNulBytesAreDropped)
{
    const QByteArray gbk = QStringEncoder("GBK").encode(QStringLiteral("前\0后"));
    const QString headers = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n\r\n";
    EXPECT_EQ(Decode(ResponseWith(gbk, headers), RF_UTF8), QStringLiteral("前后"));
    EXPECT_EQ(Decode(ResponseWith(gbk, headers), RF_UTF8 | RF_KEEP_NUL), QStringLiteral("前后"));
    // The rule is exact: a lower-case charset name leaves the flags in charge.
    const QString lower = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n\r\n";
    EXPECT_EQ(Decode(ResponseWith(QStringLiteral("中").toUtf8(), lower), RF_UTF8), QStringLiteral("中"));
}

} // namespace
