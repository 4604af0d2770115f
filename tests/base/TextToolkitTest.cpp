/*
 * Checks the free text helpers against literal cases: cutting text between markers, counting and
 * splitting, pair replacement, tag, entity and escape decoding, file-name cleaning, code-page
 * conversion and UTF-8 detection, MD5 digests, and writing UTF-16 text files. Most tests walk a
 * table of inputs and expected outputs under SCOPED_TRACE, so a failing row names its input. U
 * turns UTF-8 literals into QString, and PrintTo makes gtest print QString values as text in
 * failure messages. File tests work in temporary folders, and the full-disk test is skipped when
 * its small file system cannot be mounted.
 */
#include "TextToolkit.h"

#include "SmallDisk.h"
#include "TestDirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Defined outside the anonymous namespace so that gtest's printer can find it for QString by
// argument-dependent lookup.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // Returns an empty array for a missing or unreadable file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- ExtractBetween and the cutting operations ---------------------------

struct ExtractCase {
    // source is the text before the call and sourceAfter what it must hold afterwards, since
    // EB_CONSUME edits the text in place.
    const char *source;
    const char *start;
    const char *end;
    unsigned flags;
    const char *result;
    const char *sourceAfter;
};

TEST(ExtractBetweenTest, Cases)
{
    // Without flags, only the value between the markers is returned. EB_CONSUME cuts the source to
    // start at that value, keeping the end marker, so "a=1;b=2;" becomes "2;". A missing start
    // marker leaves the source alone. A missing end marker gives an empty value unless
    // EB_TAKE_REST is set, which takes the rest.
    const ExtractCase cases[] = {
        {"a=1;b=2;", "b=", ";", 0, "2", "a=1;b=2;"},
        {"a=1;b=2;", "b=", ";", EB_CONSUME, "2", "2;"},
        {"a=1;b=2;", "c=", ";", EB_CONSUME, "", "a=1;b=2;"},
        {"k:v", "k:", "#", 0, "", "k:v"},
        {"k:v", "k:", "#", EB_TAKE_REST, "v", "k:v"},
        {"k:v", "k:", "#", EB_TAKE_REST | EB_CONSUME, "v", "v"},
        {"k:v#w", "k:", "#", EB_TAKE_REST | EB_CONSUME, "v", "v#w"},
        // An empty end marker is found at once, so nothing lies before it.
        {"a=1;", "a=", "", 0, "", "a=1;"},
        {"a=1;", "a=", "", EB_TAKE_REST, "", "a=1;"},
        {"a=1;", "a=", "", EB_CONSUME, "", "1;"},
        // An empty start marker matches at the beginning.
        {"abc;d", "", ";", 0, "abc", "abc;d"},
        // The end marker is looked for only after the start marker.
        {"x;a=1;", "a=", ";", 0, "1", "x;a=1;"},
        {"a==b", "a=", "=", 0, "", "a==b"},
        {"", "a", "b", EB_CONSUME | EB_TAKE_REST, "", ""},
    };
    for (const ExtractCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.source << " [" << c.start << "," << c.end << "] flags " << c.flags);
        QString source = U(c.source);
        EXPECT_EQ(ExtractBetween(source, U(c.start), U(c.end), c.flags), U(c.result));
        EXPECT_EQ(source, U(c.sourceAfter));
    }
}

TEST(ExtractBetweenTest, ConsumingLoopWalksThroughAPage)
{
    QString page = U("<ul><li>1</li><li>二</li><li></li><li>4</li></ul>");
    QStringList values;
    // Each consuming call leaves page starting at the value just taken, so the next search begins
    // after it.
    for (QString v; !(v = ExtractBetween(page, U("<li>"), U("</li>"), EB_CONSUME)).isEmpty();)
        values << v;
    // The empty item ends the walk, as it does in every adapter loop.
    EXPECT_EQ(values, QStringList({U("1"), U("二")}));
    // The walk stopped at the empty third item, with page cut to start there, right before that
    // item's end marker.
    EXPECT_EQ(page, U("</li><li>4</li></ul>"));
}

TEST(CutTest, CutThroughKeepBeforeTextBefore)
{
    QString text = U("key=value=more");
    // '=' first sits at index 3. CutThrough returns that index and drops the text through the
    // marker; with false it keeps the marker, here found at index 5.
    EXPECT_EQ(CutThrough(text, U("=")), 3);
    EXPECT_EQ(text, U("value=more"));
    EXPECT_EQ(CutThrough(text, U("="), false), 5);
    EXPECT_EQ(text, U("=more"));
    // A missing marker returns -1 and leaves the text alone; KeepBefore behaves the same way.
    EXPECT_EQ(CutThrough(text, U("#")), -1);
    EXPECT_EQ(text, U("=more"));

    text = U("name;rest;x");
    EXPECT_EQ(KeepBefore(text, U(";")), 4);
    EXPECT_EQ(text, U("name"));
    EXPECT_EQ(KeepBefore(text, U(";")), -1);
    EXPECT_EQ(text, U("name"));

    const QString fixed = U("abc|def");
    // TextBefore works on a copy and returns an empty string when the marker is missing.
    EXPECT_EQ(TextBefore(fixed, U("|")), U("abc"));
    EXPECT_EQ(TextBefore(fixed, U("#")), QString());
    EXPECT_EQ(fixed, U("abc|def"));
}

TEST(CountOccurrencesTest, CountsWithoutOverlapAndIgnoresEmptyMarker)
{
    // Matches do not overlap: "aaaa" holds two "aa" and "aaa" only one. An empty marker counts as
    // no match at all rather than matching everywhere.
    EXPECT_EQ(CountOccurrences(U("aaaa"), U("aa")), 2);
    EXPECT_EQ(CountOccurrences(U("aaa"), U("aa")), 1);
    EXPECT_EQ(CountOccurrences(U("a,b,,c"), U(",")), 3);
    EXPECT_EQ(CountOccurrences(U("abc"), U("x")), 0);
    EXPECT_EQ(CountOccurrences(U("abc"), QString()), 0);
    EXPECT_EQ(CountOccurrences(QString(), U("a")), 0);
}

struct SplitCase {
    const char *text;
    const char *separator;
    int count;
    QStringList parts;
};

TEST(SplitTextTest, Cases)
{
    // count is the number of separators found. With none, parts stays empty rather than holding
    // the whole text, and an empty separator also gives 0.
    const SplitCase cases[] = {
        {"abc", ",", 0, {}},       {"a,,b", ",", 2, {"a", "", "b"}},      {"a,", ",", 1, {"a", ""}},
        {",a", ",", 1, {"", "a"}}, {"a::b::c", "::", 2, {"a", "b", "c"}}, {"abc", "", 0, {}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.separator);
        // parts starts out non-empty to show that SplitText clears it first.
        QStringList parts = {U("left over")};
        EXPECT_EQ(SplitText(U(c.text), U(c.separator), parts), c.count);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(ExtractNestedTest, TakesInnerValueOfOuterBlockAndKeepsSource)
{
    const QString page = U("<a href=\"x\"></a><div id=\"p\"><a href=\"y\">t</a></div>");
    // The inner marker is searched only inside the outer block, so the earlier "x" link is
    // skipped. A missing outer block yields an empty string.
    EXPECT_EQ(ExtractNested(page, U("<div id=\"p\">"), U("</div>"), U("href=\""), U("\"")), U("y"));
    EXPECT_EQ(ExtractNested(page, U("<div id=\"q\">"), U("</div>"), U("href=\""), U("\"")), QString());
}

// ---- Replacing, tags and escapes -----------------------------------------

TEST(ReplacePairsTest, ReplacesItemByItemInListOrder)
{
    QString text = U("a-b-c");
    // Both lists are split at '|' and paired item by item.
    ReplacePairs(text, U("a|b"), U("1|2"));
    EXPECT_EQ(text, U("1-2-c"));

    // Item order matters: "a" becomes "b", which the second pair then turns into "c".
    text = U("a");
    ReplacePairs(text, U("a|b"), U("b|c"));
    EXPECT_EQ(text, U("c"));

    text = U("x|y and y");
    // With one replacement item against two search items, "x|y" is replaced as a whole text, so
    // the lone "y" stays.
    ReplacePairs(text, U("x|y"), U("z"));
    EXPECT_EQ(text, U("z and y"));

    text = U("ab");
    // An empty search item is skipped together with its partner X.
    ReplacePairs(text, U("|b"), U("X|Y"));
    EXPECT_EQ(text, U("aY"));
}

TEST(StripTagsTest, RemovesTagsUpToFirstEmptyBody)
{
    EXPECT_EQ(StripTags(U("<p class=\"t\">Hello <b>big</b> world</p>")), U("Hello big world"));
    EXPECT_EQ(StripTags(U("no tags")), U("no tags"));
    // An empty tag stops the walk; later tags stay.
    EXPECT_EQ(StripTags(U("a<>b<i>c</i>")), U("a<>b<i>c</i>"));
    // Every tag goes, repeated ones included.
    EXPECT_EQ(StripTags(U("a<br>b<br>c")), U("abc"));
}

TEST(DecodeHtmlEntitiesTest, DecodesEveryEntityAndEscapedEntities)
{
    QString text = U("&quot;A&amp;B&quot; &lt;x&gt;&nbsp;y&hellip; it&#39;s a&#092;b");
    DecodeHtmlEntities(text);
    EXPECT_EQ(text, U("\"A&B\" <x> y… it's a\\b"));

    // A doubly escaped entity comes out fully decoded, so "&amp;" is replaced before "&lt;".
    text = U("&amp;lt;");
    DecodeHtmlEntities(text);
    EXPECT_EQ(text, U("<"));
}

TEST(UnescapeUnicodeTest, Cases)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {U("\\u4e2d\\u6587x"), U("中文x")},
        {U("ab\\u4E2Dcd"), U("ab中cd")},
        {U("name\\u12"), U("name12")},
        {U("no escapes"), U("no escapes")},
        // The parse stops at the first unit that is no hexadecimal digit.
        {U("\\u4ezzA"), U("NA")},
        {U("\\u0000x"), U("x")},
        {U("\\\\u0041"), U("\\A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(UnescapeUnicode(c.in), c.out);
    }
}

TEST(UrlDecodeUtf8Test, Cases)
{
    // Percent escapes are gathered as bytes and decoded as UTF-8; lowercase hex is accepted and
    // "+" is kept. %00 or any broken escape ends the output there, keeping only what came before.
    const struct {
        const char *in;
        QString out;
    } cases[] = {
        {"%E4%B8%AD%e6%96%87.jpg", U("中文.jpg")},
        {"a%20b+c", U("a b+c")},
        {"ab%00cd", U("ab")},
        {"ab%zzcd", U("ab")},
        {"ab%4gcd", U("ab")},
        {"ab%4", U("ab")},
        {"ab%", U("ab")},
        {"%41%42", U("AB")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UrlDecodeUtf8(U(c.in)), c.out);
    }
}

TEST(UrlDecodeUtf8Test, OutputIsCappedAt1024Bytes)
{
    // The cap counts decoded output: 1500 three-unit escapes decode to 1500 bytes, which are cut
    // to 1024.
    EXPECT_EQ(UrlDecodeUtf8(QString(2000, u'a')), QString(1024, u'a'));
    EXPECT_EQ(UrlDecodeUtf8(U("%41").repeated(1500)), QString(1024, u'A'));
}

// ---- File names ----------------------------------------------------------

struct CleanCase {
    QString in;
    int number;
    bool fallback;
    QString out;
};

TEST(CleanFileNameTest, Cases)
{
    // number is used for a name left empty, and fallback allows that: "" with 5 becomes "pic5". A
    // name made only of dots turns into as many ideographic full stops. Forbidden characters
    // vanish, runs of blanks shrink to one, entities decode, and a tab becomes "_". A 1000-unit
    // name is too long and falls back, while 999 units pass.
    const CleanCase cases[] = {
        {U("..."), kNoFallbackNumber, true, U("。。。")},
        {U("  a:b?.  "), kNoFallbackNumber, true, U("ab")},
        {U("x."), 5, true, U("x")},
        {U(""), 5, true, U("pic5")},
        {U("::"), 7, true, U("pic7")},
        {U(""), 0, false, U("")},
        {U("a&amp;b"), 0, false, U("a&b")},
        {U("a     b"), 0, false, U("a b")},
        {U("a\tb\bc\ad"), 0, false, U("a_b cd")},
        {U("1\r\n2\\3/4:5*6?7\"8<9>0|"), 0, false, U("1234567890")},
        {U(".hidden.."), 0, false, U("hidden")},
        {U("..."), 0, false, U("。。。")},
        {QString(999, u'n'), 1, true, QString(999, u'n')},
        {QString(1000, u'n'), 3, true, U("pic3")},
        // Controls and bidi marks: they could drive a terminal or hide the
        // real extension ("pic\u202Egpj.exe" shows as "picexe.jpg").
        {U("a\x1B[31mb\x7F"), 0, false, U("a[31mb")},
        {QString::fromUtf16(u"pic\u202Egpj.exe.jpg"), 0, false, U("picgpj.exe.jpg")},
        {QString::fromUtf16(u"\u0001a\u000E\u0085\u009B\u202A\u202D\u2066\u2069\u200E\u200F\u061Cb"), 0,
         false, U("ab")},
        {QString::fromUtf16(u"\u0001\u000E\u202E"), 9, true, U("pic9")},
        {QString::fromUtf16(u"\u200D\u00A0x"), 0, false, QString::fromUtf16(u"\u200D\u00A0x")},
    };
    for (const CleanCase &c : cases) {
        SCOPED_TRACE(c.in.left(40).toStdString());
        // CleanFileName edits its argument in place.
        QString name = c.in;
        CleanFileName(name, c.number, c.fallback);
        EXPECT_EQ(name, c.out);
    }
}

TEST(CleanFileNameTest, ResultIsAlwaysOneSafePathComponent)
{
    // Whatever the input, the result holds no slash and neither starts nor ends with a full stop.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {U(".."), U("。。")},
        {U("."), U("。")},
        {U("a/b"), U("ab")},
        {U("../x"), U("x")},
        {U("..\\.."), U("")},
        {U("/.."), U("")},
        // Removed characters or a cut run of full stops may leave blanks at
        // the ends, behind which further full stops wait.
        {U(": .. :"), U("")},
        {U(". .. ."), U("")},
        {U("x. ."), U("x")},
        {U("&lt;.&gt;"), U("")},
    };
    // Example: "&lt;.&gt;" decodes to "<.>", the brackets go, and the lone full stop left over is
    // stripped, giving an empty name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString name = c.in;
        CleanFileName(name, 0, false);
        EXPECT_EQ(name, c.out);
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.startsWith(u'.'));
        EXPECT_FALSE(name.endsWith(u'.'));
    }
}

TEST(CleanFileNameTest, EmptyNameWithoutNumberBecomesLocalTimeStamp)
{
    const QDateTime before = QDateTime::currentDateTime();
    QString name = U(" ?* ");
    // kNoFallbackNumber with fallback on gives a local time stamp in yyyyMMddHHmmss form instead
    // of picN.
    CleanFileName(name, kNoFallbackNumber, true);
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_TRUE(QRegularExpression(U("^\\d{14}$")).match(name).hasMatch()) << name.toStdString();
    const QDateTime stamp = QDateTime::fromString(name, U("yyyyMMddHHmmss"));
    ASSERT_TRUE(stamp.isValid());
    // The stamp has whole seconds only, so before is cut back to its second for the comparison.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
}

// ---- Code pages ----------------------------------------------------------

TEST(BytesToTextTest, DecodesEachCodePage)
{
    // Each code page turns its own byte form of the words into text; here CP_ANSI reads the GBK
    // bytes just as CP_GBK does.
    const struct {
        unsigned codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {CP_GBK, QByteArray("\xD6\xD0\xCE\xC4 ok"), U("中文 ok")},
        {CP_ANSI, QByteArray("\xD6\xD0\xCE\xC4"), U("中文")},
        {CP_BIG5, QByteArray("\xA4\xA4\xA4\xE5"), U("中文")},
        {CP_EUCKR, QByteArray("\xC7\xD1\xB1\xB9"), U("한국")},
        {CP_UTF8, QByteArray("\xE4\xB8\xAD\xE6\x96\x87"), U("中文")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(BytesToText(c.codePage, c.bytes), c.text);
    }
}

TEST(BytesToTextTest, EndsAtNulHonoursCountAndFailsEmpty)
{
    // A NUL ends the text, a count cuts it, and a count past the end does no harm. A leading NUL,
    // empty input or an unknown code page gives an empty string.
    EXPECT_EQ(BytesToText(CP_UTF8, QByteArray("ab\0cd", 5)), U("ab"));
    EXPECT_EQ(BytesToText(CP_UTF8, QByteArray("abcdef"), 3), U("abc"));
    EXPECT_EQ(BytesToText(CP_UTF8, QByteArray("abc"), 10), U("abc"));
    EXPECT_EQ(BytesToText(CP_UTF8, QByteArray("\0abc", 4)), QString());
    EXPECT_EQ(BytesToText(CP_UTF8, QByteArray()), QString());
    EXPECT_EQ(BytesToText(1234, QByteArray("abc")), QString());
}

TEST(TextToGbkTest, EncodesGbkAndRoundTrips)
{
    // Characters are encoded as GBK bytes, and ASCII passes through as single bytes.
    EXPECT_EQ(TextToGbk(U("中文a")), QByteArray("\xD6\xD0\xCE\xC4"
                                                "a"));
    const QString text = U("相册 描述");
    EXPECT_EQ(BytesToText(CP_GBK, TextToGbk(text)), text);
}

TEST(IsUtf8TextTest, Cases)
{
    // Plain ASCII and empty input answer false, so true needs at least one complete multi-byte
    // sequence. A cut sequence, a stray continuation byte, a lead byte followed by ASCII, GBK
    // bytes and 0xFF all answer false.
    const struct {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {QByteArray("plain ascii"), false},
        {QByteArray(), false},
        {QByteArray("\xE4\xB8\xAD\xE6\x96\x87"), true},
        {QByteArray("a\xC3\xA9"), true},
        {QByteArray("\xE4\xB8"), false},
        {QByteArray("\x80"
                    "a"),
         false},
        {QByteArray("\xE4"
                    "ab"),
         false},
        {QByteArray("\xD6\xD0\xCE\xC4"), false},
        {QByteArray("\xFF"), false},
        {QByteArray("\xF0\x9F\x98\x80"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8);
    }
}

// ---- Digests -------------------------------------------------------------

TEST(Md5Test, KnownVectorsAndParts)
{
    // Md5Hex returns lowercase hex digits.
    EXPECT_EQ(Md5Hex(QByteArray()), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Md5Hex("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Md5Hex("message digest"), QByteArray("f96b697d7cb7938d525a2f31aaf161d0"));

    // Md5OfParts hashes the three parts joined, so "a","b","c" and "ab","","c" both give the
    // digest of "abc"; true asks for uppercase hex.
    EXPECT_EQ(Md5OfParts(U("a"), U("b"), U("c"), false), U("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Md5OfParts(U("ab"), U(""), U("c"), true), U("900150983CD24FB0D6963F7D28E17F72"));
    // The parts are hashed as GBK bytes, not UTF-8.
    EXPECT_EQ(Md5OfParts(U("中"), U(""), U(""), false), QString::fromLatin1(Md5Hex("\xD6\xD0")));
}

// ---- UTF-16 text files ---------------------------------------------------

TEST(WriteUtf16TextFileTest, WritesByteOrderMarkThenBytesAndReplacesOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(U("log.err"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100, 'x'));
    }
    // The old 100 bytes must be gone. The file starts with FF FE, followed by little-endian units:
    // 41 00 for "A" and 2D 4E for 中.
    WriteUtf16TextFile(path, Utf16Bytes(U("A中")));
    // The explicit length keeps the embedded NUL in the expected bytes.
    EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFE"
                                        "A\0\x2D\x4E",
                                        6));
}

TEST(WriteUtf16TextFileTest, EmptyPathWritesOneTxtInCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    WriteUtf16TextFile(QString(), Utf16Bytes(U("x")));
    // The current folder is restored before checking, so later tests are not affected.
    QDir::setCurrent(previous);
    // An empty path writes 1.txt in the current folder.
    EXPECT_EQ(ReadAll(dir.filePath(U("1.txt"))), QByteArray("\xFF\xFEx\0", 4));
}

TEST(WriteUtf16TextFileTest, UnopenablePathIsSilentlySkipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(U("missing/folder/a.txt"));
    WriteUtf16TextFile(path, Utf16Bytes(U("x")));
    // The missing folders are not created, and the call reports nothing.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WriteUtf16TextFileTest, AFullDiskLeavesTheOldFileAsItWas)
{
    fixture::TempDir dir;
    fixture::SmallDisk disk(dir.Path(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = dir.File(U("说明.txt"));
    WriteUtf16TextFile(path, Utf16Bytes(U("old")));
    const QByteArray old = ReadAll(path);
    disk.Fill();
    // With no room left, the failed write must leave the old file's bytes as they were.
    WriteUtf16TextFile(path, Utf16Bytes(U("new description")));
    EXPECT_EQ(ReadAll(path), old);
}

} // namespace
