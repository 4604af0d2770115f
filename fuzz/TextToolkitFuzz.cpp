// The text toolkit: every function, with the input cut at NUL bytes into
// its arguments.
//
// Input: a choice byte, then the arguments separated by NUL bytes. The
// choice picks UTF-8 or raw UTF-16 arguments (the latter reach lone
// surrogates), the extraction flags, and the numbers.
#include "FuzzSupport.h"
#include "TextToolkit.h"

#include <cstdlib>

namespace {

QString ToText(const QByteArray &bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes);
    // The bytes are read as 16-bit units in host order, so unpaired surrogates pass through as
    // they are; size / 2 drops an odd last byte.
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

void CheckLeftUnits(const QString &text, qsizetype units)
{
    const QString left = LeftUnits(text, units);
    // The result must be a prefix of text no longer than units, with negative units treated as 0:
    // units -3 allows only an empty result.
    if (left.size() > std::max<qsizetype>(units, 0) || !text.startsWith(left))
        abort();
    // The cut must not end between the two halves of a surrogate pair.
    if (left.size() < text.size() && !left.isEmpty() && left.back().isHighSurrogate()
        && text.at(left.size()).isLowSurrogate())
        abort();
}

void CutAndSearch(const QString &text, const QList<QString> &a, unsigned choice)
{
    QString work = text;
    // Each call that changes its argument gets a fresh copy of text, so one call's changes never
    // feed the next.
    ExtractBetween(work, a[0], a[1], choice & (EB_CONSUME | EB_TAKE_REST));
    work = text;
    CutThrough(work, a[0], choice & 4);
    work = text;
    KeepBefore(work, a[0]);
    TextBefore(text, a[0]);
    if (CountOccurrences(text, a[0]) < 0)
        abort();
    QStringList parts;
    SplitText(text, a[0], parts);
    ExtractNested(text, a[0], a[1], a[2], a[3]);
    work = text;
    ReplacePairs(work, a[0], a[1]);
}

void Convert(const QString &text, const QByteArray &raw, unsigned choice)
{
    StripTags(text);
    QString work = text;
    DecodeHtmlEntities(work);
    UnescapeUnicode(text);
    UrlDecodeUtf8(text);
    // Bits 8 to 15 minus 8 give -8 to 247: a second byte 0x05 asks for -3 units.
    CheckLeftUnits(text, qsizetype(choice >> 8) - 8);
    work = text;
    CleanFileName(work, int(choice >> 16), choice & 8);
    static const unsigned pages[] = {CP_ANSI, CP_GBK, CP_BIG5, CP_EUCKR, CP_UTF8, 1252};
    // choice >> 4 modulo 6 picks the page, e.g. choice 0x50 gives 5, page 1252; bit 0x80 passes
    // the upper two bytes as a count, else -1.
    BytesToText(pages[(choice >> 4) % 6], raw, (choice & 0x80) ? qsizetype(choice >> 8) : -1);
    TextToGbk(text);
    IsUtf8Text(raw);
    Md5Hex(raw);
    Utf16Bytes(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first three bytes form choice, so shorter inputs are skipped.
    if (size < 3)
        return 0;
    const unsigned choice = data[0] | unsigned(data[1]) << 8 | unsigned(data[2]) << 16;
    const bool utf16 = choice & 0x40;
    // The code below reads five pieces, args[0] to args[4], from this split.
    const QList<QByteArray> raw = SplitInput(InputBytes(data + 3, size - 3), QByteArray(1, '\0'), 5);
    QList<QString> args;
    for (const QByteArray &piece : raw)
        args.append(ToText(piece, utf16));
    CutAndSearch(args[0], args.mid(1), choice);
    Convert(args[0], raw[0], choice);
    // Bit 2 of choice is passed as the flag.
    Md5OfParts(args[0], args[1], args[2], choice & 2);
    return 0;
}
