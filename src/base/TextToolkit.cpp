#include "TextToolkit.h"

#include "WholeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Returns -1 for anything that is not a hexadecimal digit, which callers use as a stop signal.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

int HexDigit(char c)
{
    return HexDigit(QChar::fromLatin1(c));
}

// The value of the leading hexadecimal digits of the first four units.
ushort ParseHex4(const QString &piece)
{
    // Needs at least four units, which UnescapeUnicode checks beforehand: "4e2dx" gives 0x4E2D and
    // "12zz" gives 0x12.
    ushort value = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const int digit = HexDigit(piece.at(i));
        if (digit < 0)
            break;
        value = ushort(value * 16 + digit);
    }
    return value;
}

const char *CodecName(unsigned codePage)
{
    switch (codePage) {
    // The ANSI code page is treated as GBK; any other unknown code page yields nullptr, which
    // BytesToText turns into an empty result.
    case CP_ANSI:
    case CP_GBK:
        return "GBK";
    case CP_BIG5:
        return "Big5";
    case CP_EUCKR:
        return "EUC-KR";
    case CP_UTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// Trims white space and strips full stops at both ends until neither
// changes the name, so the result never starts or ends in "." (and so is
// never "." or "..").
void TrimDotsAndSpace(QString &name)
{
    QString before;
    // Example: " . a . " trims to ". a .", then loses the trailing and leading dots to give " a ",
    // and a second pass trims it to "a".
    do {
        before = name;
        name = name.trimmed();
        qsizetype end = name.size();
        while (end > 0 && name.at(end - 1) == u'.')
            --end;
        name.truncate(end);
        qsizetype start = 0;
        while (start < name.size() && name.at(start) == u'.')
            ++start;
        name.remove(0, start);
    } while (name != before);
}

bool OnlyFullStops(const QString &name)
{
    for (QChar c : name) {
        if (c != u'.')
            return false;
    }
    // An empty name does not count as only full stops.
    return !name.isEmpty();
}

void RemoveUnsafeCharacters(QString &name)
{
    // Characters Windows forbids in file names, line breaks and the bell are removed. Tab and
    // backspace are converted before the control pass, so they become '_' and ' ' instead of
    // vanishing.
    for (QChar c : QStringView(u"\r\n\\/:*?\"<>|\a"))
        name.remove(c);
    name.replace(u'\t', u'_');
    name.replace(QChar(u'\b'), QChar(u' '));
    RemoveControlCharacters(name);
}

bool IsBidiControl(char16_t c)
{
    // The Unicode embedding, override and isolate marks, LRM, RLM and the Arabic letter mark; all
    // of them can reorder how a name is displayed.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
           || c == 0x061C;
}

} // namespace

void RemoveControlCharacters(QString &text, QStringView keep)
{
    text.removeIf([keep](QChar c) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0) || IsBidiControl(u);
        // Characters listed in keep survive even when they are controls.
        return control && !keep.contains(c);
    });
}

QString ExtractBetween(QString &source, const QString &start, const QString &end, unsigned flags)
{
    // Without the start marker the result is empty and source is left as it is, even with
    // EB_CONSUME.
    const qsizetype at = source.indexOf(start);
    if (at < 0)
        return QString();
    QString rest = source.mid(at + start.size());
    QString result;
    // Without the end marker the result is the rest when EB_TAKE_REST is set, and empty otherwise;
    // with both markers it is the text between them.
    if (flags & EB_TAKE_REST)
        result = rest;
    const qsizetype endAt = rest.indexOf(end);
    if (endAt >= 0)
        result = rest.left(endAt);
    // Consuming drops only the start marker and what precedes it: "a<b>c" with "<" and ">" yields
    // "b" and leaves "b>c".
    if (flags & EB_CONSUME)
        source = std::move(rest);
    return result;
}

qsizetype CutThrough(QString &text, const QString &marker, bool includeMarker)
{
    const qsizetype at = text.indexOf(marker);
    // Returns the marker's position before removal, or -1 with the text unchanged.
    if (at >= 0)
        text.remove(0, includeMarker ? at + marker.size() : at);
    return at;
}

qsizetype KeepBefore(QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.truncate(at);
    return at;
}

QString TextBefore(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at >= 0 ? text.left(at) : QString();
}

int CountOccurrences(const QString &text, const QString &marker)
{
    if (marker.isEmpty())
        return 0;
    // QString::count() would count overlapping matches; these must not.
    int count = 0;
    // With "aaaa" and "aa" this counts 2, where overlapping matches would give 3.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size()))
        ++count;
    return count;
}

int SplitText(const QString &text, const QString &separator, QStringList &parts)
{
    parts.clear();
    const int count = CountOccurrences(text, separator);
    // With no separator, parts stays empty rather than holding the whole text; otherwise it gets
    // count + 1 items.
    if (count > 0)
        parts = text.split(separator);
    return count;
}

QString ExtractNested(const QString &source, const QString &outerStart, const QString &outerEnd,
                      const QString &innerStart, const QString &innerEnd)
{
    // ExtractBetween takes its source by non-const reference, so working on a copy keeps the
    // caller's text untouched.
    QString work = source;
    QString outer = ExtractBetween(work, outerStart, outerEnd);
    return ExtractBetween(outer, innerStart, innerEnd);
}

void ReplacePairs(QString &text, const QString &fromList, const QString &toList)
{
    if (fromList.isEmpty())
        return;
    // Lists with different numbers of items cannot be paired, so the whole from text is replaced
    // by the whole to text: with "a|b" and "x", the literal "a|b" is searched for.
    if (fromList.count(u'|') != toList.count(u'|')) {
        text.replace(fromList, toList);
        return;
    }
    const QStringList from = fromList.split(u'|');
    const QStringList to = toList.split(u'|');
    // Pairs apply in order to the text as changed so far: "a|b" to "b|c" turns "a" into "b" and
    // then into "c".
    for (qsizetype k = 0; k < from.size(); ++k) {
        // An empty item would otherwise be inserted between every character.
        if (!from.at(k).isEmpty())
            text.replace(from.at(k), to.at(k));
    }
}

QString StripTags(const QString &text)
{
    QString result = text;
    QString work = text;
    for (;;) {
        // Consuming moves the search past each "<", so each pass finds the next tag; the loop ends
        // when the extraction gives empty text. For example, "x<b>y</b>" gives "xy".
        const QString body = ExtractBetween(work, QStringLiteral("<"), QStringLiteral(">"), EB_CONSUME);
        if (body.isEmpty())
            return result;
        // Removes every occurrence of that tag from the result, not only the one just found.
        result.remove(u'<' + body + u'>');
    }
}

void DecodeHtmlEntities(QString &text)
{
    // Most names hold no entity; each replace below builds a search table.
    if (!text.contains(u'&'))
        return;
    // "&amp;" goes before "&lt;" so that an escaped entity decodes fully.
    static const char16_t *const pairs[][2] = {
        {u"&quot;", u"\""}, {u"&amp;", u"&"},    {u"&lt;", u"<"},  {u"&gt;", u">"},
        {u"&nbsp;", u" "},  {u"&hellip;", u"…"}, {u"&#39;", u"'"}, {u"&#092;", u"\\"},
    };
    for (const auto &pair : pairs)
        text.replace(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1]));
}

QString UnescapeUnicode(const QString &text)
{
    const QStringList pieces = text.split(QStringLiteral("\\u"));
    QString result = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        if (piece.size() < 4) {
            result += piece;
            continue;
        }
        // A unit of value 0 would end the text for every later C-string
        // consumer, so it is left out.
        if (const ushort unit = ParseHex4(piece))
            result += QChar(unit);
        result += QStringView(piece).mid(4);
    }
    return result;
}

QString UrlDecodeUtf8(const QString &text)
{
    constexpr qsizetype kMaxBytes = 1024;
    // The text goes through GBK first, so percent escapes decode byte by byte; the resulting bytes
    // are then read as UTF-8.
    const QByteArray in = TextToGbk(text);
    QByteArray out;
    out.reserve(kMaxBytes);
    // Decoding stops once the output reaches 1024 bytes.
    for (qsizetype i = 0; i < in.size() && out.size() < kMaxBytes; ++i) {
        if (in.at(i) != '%') {
            out.append(in.at(i));
            continue;
        }
        if (i + 2 >= in.size())
            break;
        const int high = HexDigit(in.at(i + 1));
        const int low = HexDigit(in.at(i + 2));
        // A cut-off escape, a non-hex digit or %00 ends decoding there, keeping the bytes so far.
        // For example, "%E4%B8%AD" gives the bytes E4 B8 AD and so U+4E2D.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            break;
        out.append(char(high * 16 + low));
        i += 2;
    }
    return BytesToText(CP_UTF8, out);
}

QString LeftUnits(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    // Steps back one unit rather than cutting a surrogate pair: asked for 3 units where unit 2 is
    // a high surrogate, it returns 2. A negative count yields empty text.
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(std::max<qsizetype>(units, 0));
}

void CleanFileName(QString &name, int number, bool fallback)
{
    // Entities are decoded before unsafe characters are removed, so "&lt;" ends up removed as "<".
    DecodeHtmlEntities(name);
    while (name.contains(QStringLiteral("  ")))
        name.replace(QStringLiteral("  "), QStringLiteral(" "));
    name = name.trimmed();
    // A name of only dots would be trimmed to nothing, so ".." becomes two U+3002 ideographic full
    // stops instead.
    if (OnlyFullStops(name))
        name.replace(u'.', QChar(0x3002));
    RemoveUnsafeCharacters(name);
    TrimDotsAndSpace(name);
    // The fallback replaces the name only when asked for and the result is empty or 1000 units or
    // longer. It uses the number unless that is kNoFallbackNumber, and the local time to the
    // second otherwise.
    if (!fallback || (!name.isEmpty() && name.size() < 1000))
        return;
    if (number != kNoFallbackNumber)
        name = QStringLiteral("pic%1").arg(number);
    else
        name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString BytesToText(unsigned codePage, const QByteArray &bytes, qsizetype count)
{
    const char *codec = CodecName(codePage);
    if (!codec)
        return QString();
    QByteArrayView view(bytes);
    // A negative count means all bytes.
    if (count >= 0 && count < view.size())
        view = view.first(count);
    // Decoding stops at the first NUL byte.
    const qsizetype nul = view.indexOf('\0');
    if (nul >= 0)
        view = view.first(nul);
    // Stateless: a sequence cut off at the end becomes a replacement
    // character instead of vanishing; a byte-order mark is kept as U+FEFF.
    QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // An encoding the Qt build does not support yields empty text.
    if (!decoder.isValid())
        return QString();
    return decoder.decode(view);
}

QByteArray TextToGbk(const QString &text)
{
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

// Accepts lead bytes up to 0xFD with four or five continuation bytes. Pure ASCII is not reported
// as UTF-8: "AB" gives false, "C3 A9" gives true and a lone "C3" gives false.
bool IsUtf8Text(const QByteArray &bytes)
{
    int pending = 0;
    bool sawHighByte = false;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80)
            sawHighByte = true;
        if (pending > 0) {
            if (b < 0x80 || b > 0xBF)
                return false;
            --pending;
        } else if (b < 0x80) {
            continue;
        } else if (b >= 0xC0 && b <= 0xDF) {
            pending = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending = 2;
        } else if (b >= 0xF0 && b <= 0xF7) {
            pending = 3;
        } else if (b >= 0xF8 && b <= 0xFB) {
            pending = 4;
        } else if (b >= 0xFC && b <= 0xFD) {
            pending = 5;
        } else {
            return false;
        }
    }
    return pending == 0 && sawHighByte;
}

QByteArray Md5Hex(const QByteArray &bytes)
{
    // Lower-case hex, 32 characters.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QString Md5OfParts(const QString &a, const QString &b, const QString &c, bool upperCase)
{
    // The three parts are joined before GBK encoding, so only their concatenation affects the
    // hash.
    const QString hex = QString::fromLatin1(Md5Hex(TextToGbk(a + b + c)));
    return upperCase ? hex.toUpper() : hex;
}

void WriteUtf16TextFile(const QString &path, const QByteArray &bytes)
{
    // Prefixes FF FE, the UTF-16LE byte-order mark, so bytes should already be UTF-16LE, as
    // Utf16Bytes gives. An empty path falls back to 1.txt, and the outcome of the write is not
    // returned.
    WriteWholeFile(path.isEmpty() ? QStringLiteral("1.txt") : path, "\xFF\xFE" + bytes);
}

QByteArray Utf16Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // Low byte first, so "A" gives 41 00, matching the mark that WriteUtf16TextFile writes.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
