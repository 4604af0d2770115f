// Marker-based text toolkit shared by every site adapter.
//
// Pages and JSON-like replies are taken apart without a parser: find fixed
// markers, cut out what lies between them. All positions and lengths are
// UTF-16 code units; every search is exact and case-sensitive. None of these
// functions keeps state, so all may run on any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Flags of ExtractBetween.
enum ExtractFlags : unsigned {
    EB_CONSUME = 1,   // move the source past the start marker
    EB_TAKE_REST = 2, // with no end marker, return the whole rest
};

// Code pages understood by BytesToText. CP_ANSI is the system code page of
// the sites' home market (GBK).
enum CodePage : unsigned {
    CP_ANSI = 0,
    CP_GBK = 936,
    CP_BIG5 = 950,
    CP_EUCKR = 51949,
    CP_UTF8 = 65001,
};

QString ExtractBetween(QString &source, const QString &start, const QString &end, unsigned flags = 0);
qsizetype CutThrough(QString &text, const QString &marker, bool includeMarker = true);
qsizetype KeepBefore(QString &text, const QString &marker);
QString TextBefore(const QString &text, const QString &marker);
int CountOccurrences(const QString &text, const QString &marker);
int SplitText(const QString &text, const QString &separator, QStringList &parts);
QString ExtractNested(const QString &source, const QString &outerStart, const QString &outerEnd,
                      const QString &innerStart, const QString &innerEnd);
void ReplacePairs(QString &text, const QString &fromList, const QString &toList);
QString StripTags(const QString &text);
void DecodeHtmlEntities(QString &text);
QString UnescapeUnicode(const QString &text);
QString UrlDecodeUtf8(const QString &text);

// At most `units` UTF-16 units of text, never ending inside a surrogate pair.
QString LeftUnits(const QString &text, qsizetype units);

// Number 65535 with the fallback asks for a time stamp instead of "pic%d".
constexpr int kNoFallbackNumber = 65535;
void CleanFileName(QString &name, int number, bool fallback);
// Removes control characters (C0 and C1, DEL) and the invisible marks that
// reorder text (bidi embeddings, overrides, isolates and marks): in a name
// they hide its real extension, on a terminal they drive it. Characters in
// keep stay.
void RemoveControlCharacters(QString &text, QStringView keep = {});

// Converts up to `count` bytes (the whole array when count < 0); the text
// ends at the first NUL. Empty on failure or an unknown code page.
QString BytesToText(unsigned codePage, const QByteArray &bytes, qsizetype count = -1);
QByteArray TextToGbk(const QString &text);
bool IsUtf8Text(const QByteArray &bytes);
QByteArray Md5Hex(const QByteArray &bytes);
QString Md5OfParts(const QString &a, const QString &b, const QString &c, bool upperCase);

// Writes FF FE and then the bytes unchanged; "1.txt" when path is empty.
// Failures are silent, and leave an existing file as it was.
void WriteUtf16TextFile(const QString &path, const QByteArray &bytes);
// The UTF-16LE units of a text, as WriteUtf16TextFile expects them.
QByteArray Utf16Bytes(const QString &text);
