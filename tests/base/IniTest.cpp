/*
 * Checks how CIni and LoadIniSettings read the switches file. It covers the encodings (UTF-8 with
 * or without a byte order mark, UTF-16LE with a mark, and GBK when the bytes are not valid UTF-8),
 * the parsing rules, and the 64-character cut of GetString. It also covers the one-megabyte read
 * limit with its single warning, the defaults, and how each switch value becomes a setting.
 * IniFileTest writes the file into a fresh temporary folder, and LoadIniSettings is given that
 * folder rather than the file.
 */
#include "Ini.h"

#include "WarningLog.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// CRLF endings, a comment line and Chinese section and key names. ExpectSampleValues checks every
// switch this sample sets.
const QString kSampleIni = QStringLiteral(
    "; 下载器扩展设置\r\n"
    "[QQ空间]\r\n"
    "V2编码=UTF8\r\n"
    "V3编码=BIG5\r\n"
    "取原始名方式=2\r\n"
    "下载大图=1\r\n"
    "[QQ说说]\r\n"
    "下载方式=3\r\n"
    "[京东]\r\n"
    "图片获取方式=0\r\n"
    "[set]\r\n"
    "useEdgeCookie=0\r\n"
    "initWeb=1\r\n");

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString IniPath() const { return m_dir.filePath(QString::fromUtf8(kIniFileName)); }

    void WriteBytes(const QByteArray &bytes) const
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void WriteUtf8(const QString &text) const { WriteBytes(text.toUtf8()); }

    QTemporaryDir m_dir;
};

void ExpectSampleValues(const IniSettings &settings)
{
    EXPECT_EQ(settings.m_nQzoneV2Flags, unsigned(RF_UTF8));
    EXPECT_EQ(settings.m_nQzoneV3Flags, unsigned(RF_BIG5));
    EXPECT_EQ(settings.m_nQzoneNameMode, 2);
    EXPECT_EQ(settings.m_nQzoneBigPic, 1);
    EXPECT_EQ(settings.m_nMoodPaging, 3);
    EXPECT_EQ(settings.m_nJdPicMode, 0);
    EXPECT_FALSE(settings.m_bUseEdgeCookie);
    EXPECT_TRUE(settings.m_bInitWeb);
}

TEST_F(IniFileTest, Utf8WithAndWithoutByteOrderMark)
{
    WriteUtf8(kSampleIni);
    ExpectSampleValues(LoadIniSettings(m_dir.path()));
    // Prepends the UTF-8 byte order mark; the same values must still come out.
    WriteBytes("\xEF\xBB\xBF" + kSampleIni.toUtf8());
    ExpectSampleValues(LoadIniSettings(m_dir.path()));
}

TEST_F(IniFileTest, Utf16LittleEndianWithByteOrderMark)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    WriteBytes("\xFF\xFE" + QByteArray(encoder(kSampleIni)));
    ExpectSampleValues(LoadIniSettings(m_dir.path()));
}

TEST_F(IniFileTest, GbkFromNotepadAnsi)
{
    QStringEncoder encoder("GBK");
    ASSERT_TRUE(encoder.isValid());
    const QByteArray gbk = encoder(kSampleIni);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8(gbk);
    // Proves the GBK bytes are invalid UTF-8. If they were valid, the loader would decode them as
    // UTF-8 and the GBK fallback would go untested.
    ASSERT_TRUE(utf8.hasError()); // otherwise this would not test the fallback
    WriteBytes(gbk);
    ExpectSampleValues(LoadIniSettings(m_dir.path()));
}

TEST_F(IniFileTest, ParsesLikeThePrivateProfileFunctions)
{
    // The rules checked below are these. A key before any section is ignored. Section and key
    // names are trimmed and compared without case. A value is trimmed unless a matching pair of
    // quotes wraps it, and then only the quotes are stripped. The first occurrence of a key wins.
    // A ';' line is a comment, and a line without '=' is skipped. A lone CR ends a line. A section
    // that repeats merges with the earlier one.
    WriteUtf8(
        QStringLiteral("orphan=before any section\n"
                       "[ Section ]  \n"
                       "  Key  =  spaced value  \n"
                       "key=second occurrence\n"
                       ";commented=1\n"
                       "no equals sign\n"
                       "quoted=\"  kept inside  \"\n"
                       "single='x'\n"
                       "unbalanced=\"x\n"
                       "empty=\n"
                       "[other]\r"
                       "key=other\r"
                       "[section]\n"
                       "late=merged\n"));
    const CIni ini(IniPath());
    ASSERT_TRUE(ini.Exists());
    auto get = [&ini](const char *section, const char *key) {
        return ini.GetStringAlloc(QString::fromLatin1(section), QString::fromLatin1(key),
                                  QStringLiteral("<default>"));
    };
    EXPECT_EQ(get("section", "KEY"), QStringLiteral("spaced value"));
    EXPECT_EQ(get("Section", "quoted"), QStringLiteral("  kept inside  "));
    EXPECT_EQ(get("section", "single"), QStringLiteral("x"));
    // An unmatched opening quote is kept as part of the value.
    EXPECT_EQ(get("section", "unbalanced"), QStringLiteral("\"x"));
    // A key present with no value gives an empty string, not the default.
    EXPECT_EQ(get("section", "empty"), QString());
    EXPECT_EQ(get("section", ";commented"), QStringLiteral("<default>"));
    EXPECT_EQ(get("section", "commented"), QStringLiteral("<default>"));
    EXPECT_EQ(get("section", "no equals sign"), QStringLiteral("<default>"));
    EXPECT_EQ(get("section", "orphan"), QStringLiteral("<default>"));
    EXPECT_EQ(get("section", "late"), QStringLiteral("merged"));
    EXPECT_EQ(get("other", "key"), QStringLiteral("other"));
    EXPECT_EQ(get("missing", "key"), QStringLiteral("<default>"));
}

TEST_F(IniFileTest, GetStringCopiesAtMost64Characters)
{
    // 60 ASCII letters plus 8 Chinese characters make 68. GetString keeps the first 64 and returns
    // 64, while GetStringAlloc returns all 68.
    const QString longValue = QString(60, u'a') + QStringLiteral("相册名称超长的值");
    WriteUtf8(QStringLiteral("[s]\nlong=%1\nshort=abc\nempty=\n").arg(longValue));
    const CIni ini(IniPath());
    QString value = QStringLiteral("stale");
    EXPECT_EQ(ini.GetString(QStringLiteral("s"), QStringLiteral("long"), value), 64);
    EXPECT_EQ(value, longValue.left(64));
    EXPECT_EQ(ini.GetStringAlloc(QStringLiteral("s"), QStringLiteral("long"), {}), longValue);
    EXPECT_EQ(ini.GetString(QStringLiteral("s"), QStringLiteral("short"), value), 3);
    EXPECT_EQ(value, QStringLiteral("abc"));
    EXPECT_EQ(ini.GetString(QStringLiteral("s"), QStringLiteral("empty"), value), 0);
    EXPECT_TRUE(value.isEmpty());
    // Reset to "stale" so the next check proves a missing key clears the output and returns 0.
    value = QStringLiteral("stale");
    EXPECT_EQ(ini.GetString(QStringLiteral("s"), QStringLiteral("missing"), value), 0);
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(IniFileTest, CutDoesNotSplitASurrogatePair)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 63 'a' plus an emoji of two UTF-16 units make 65. A cut at 64 would split the pair, so only
    // the 63 letters are kept.
    WriteUtf8(QStringLiteral("[s]\nk=%1%2\n").arg(QString(63, u'a'), emoji));
    QString value;
    EXPECT_EQ(CIni(IniPath()).GetString(QStringLiteral("s"), QStringLiteral("k"), value), 63);
    EXPECT_EQ(value, QString(63, u'a'));
}

TEST_F(IniFileTest, AHugeFileIsReadOnlyUpToOneMegabyte)
{
    // Each filler line is a comment of about 1003 bytes. The loop stops just past 3 MB, so the
    // QQ空间 section appended after it lies beyond the first megabyte.
    const QByteArray filler = ';' + QByteArray(1000, 'x') + "\r\n";
    QByteArray bytes = "[set]\r\ninitWeb=0\r\n";
    while (bytes.size() < 3 * 1024 * 1024)
        bytes += filler;
    bytes += QStringLiteral("[QQ空间]\r\n下载大图=1\r\n").toUtf8();
    WriteBytes(bytes);
    fixture::WarningLog warnings;
    // Two loads, yet the check below expects one warning line in total.
    for (int run = 0; run < 2; ++run) {
        const IniSettings settings = LoadIniSettings(m_dir.path());
        EXPECT_FALSE(settings.m_bInitWeb);     // within the first megabyte
        EXPECT_EQ(settings.m_nQzoneBigPic, 0); // beyond it: the default
    }
    ASSERT_EQ(warnings.Lines().size(), 1);
    EXPECT_TRUE(warnings.Lines()[0].contains("1 MB")) << warnings.Lines()[0].toStdString();
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    EXPECT_FALSE(CIni(IniPath()).Exists());
    const IniSettings settings = LoadIniSettings(m_dir.path());
    EXPECT_EQ(settings.m_nQzoneV2Flags, 0u);
    EXPECT_EQ(settings.m_nQzoneV3Flags, 0u);
    EXPECT_EQ(settings.m_nQzoneNameMode, 1);
    EXPECT_EQ(settings.m_nQzoneBigPic, 0);
    EXPECT_EQ(settings.m_nMoodPaging, 0);
    EXPECT_EQ(settings.m_nJdPicMode, 1);
    EXPECT_TRUE(settings.m_bUseEdgeCookie);
    EXPECT_FALSE(settings.m_bInitWeb);
    EXPECT_TRUE(EdgeCookiesEnabled(m_dir.path()));
}

TEST_F(IniFileTest, EmptyFileGivesDefaultsButWantsTheBrowser)
{
    WriteUtf8(QString());
    // A folder with a trailing slash is accepted too.
    const IniSettings settings = LoadIniSettings(m_dir.path() + u'/');
    EXPECT_EQ(settings.m_nQzoneNameMode, 1);
    EXPECT_EQ(settings.m_nJdPicMode, 1);
    EXPECT_TRUE(settings.m_bUseEdgeCookie);
    EXPECT_TRUE(settings.m_bInitWeb);
}

TEST_F(IniFileTest, CharsetWordsAreCaseSensitivePrefixes)
{
    // Charset words are matched as case-sensitive prefixes, so "UTF8-x" still gives RF_UTF8. The
    // spaces around the V3 value are trimmed. "utf8", "UTF-8", "ANSI" and empty give no flag.
    const struct {
        const char *value;
        unsigned flags;
    } cases[] = {
        {"UTF8", RF_UTF8}, {"UTF8-x", RF_UTF8}, {"utf8", 0},  {"AUTO", RF_AUTO},
        {"BIG5", RF_BIG5}, {"ANSI", 0},         {"UTF-8", 0}, {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        WriteUtf8(QStringLiteral("[QQ空间]\nV2编码=%1\nV3编码= %1 \n").arg(QString::fromLatin1(c.value)));
        const IniSettings settings = LoadIniSettings(m_dir.path());
        EXPECT_EQ(settings.m_nQzoneV2Flags, c.flags);
        EXPECT_EQ(settings.m_nQzoneV3Flags, c.flags);
    }
}

TEST_F(IniFileTest, NumberSwitchesReadTheLeadingNumber)
{
    // An empty value keeps the default of 1. Otherwise the leading digits decide: "2x" gives 2,
    // while "abc" and "-1" give 0. "258" gives 2 here.
    const struct {
        const char *value;
        int nameMode, jdMode;
    } cases[] = {
        {"", 1, 1}, {"0", 0, 0}, {"2x", 2, 2}, {"abc", 0, 0}, {"-1", 0, 0}, {"258", 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        WriteUtf8(QStringLiteral("[QQ空间]\n取原始名方式=%1\n[京东]\n图片获取方式=%1\n")
                      .arg(QString::fromLatin1(c.value)));
        const IniSettings settings = LoadIniSettings(m_dir.path());
        EXPECT_EQ(settings.m_nQzoneNameMode, c.nameMode);
        EXPECT_EQ(settings.m_nJdPicMode, c.jdMode);
    }
}

TEST(LeadingNumberTest, ReadsDigitsAtTheStart)
{
    EXPECT_EQ(LeadingNumber(QStringLiteral("123abc")), 123);
    EXPECT_EQ(LeadingNumber(QStringLiteral("007")), 7);
    EXPECT_EQ(LeadingNumber(QStringLiteral("x1")), 0);
    // Leading spaces are not skipped, so the value is 0.
    EXPECT_EQ(LeadingNumber(QStringLiteral(" 1")), 0);
    EXPECT_EQ(LeadingNumber(QString()), 0);
    // Twenty nines overflow int, and the result stops at 2147483647.
    EXPECT_EQ(LeadingNumber(QStringLiteral("99999999999999999999")), 2147483647);
}

// Off only when the value reads as the number 0, which "0", "00" and "abc" all do. An empty value
// or a missing key leaves it on, and EdgeCookiesEnabled agrees in every case.
TEST_F(IniFileTest, UseEdgeCookieIsOffOnlyForZero)
{
    const struct {
        const char *line;
        bool enabled;
    } cases[] = {
        {"useEdgeCookie=0", false}, {"useEdgeCookie=abc", false}, {"useEdgeCookie=", true},
        {"useEdgeCookie=1", true},  {"useEdgeCookie=00", false},  {"other=0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteUtf8(QStringLiteral("[set]\n%1\n").arg(QString::fromLatin1(c.line)));
        EXPECT_EQ(LoadIniSettings(m_dir.path()).m_bUseEdgeCookie, c.enabled);
        EXPECT_EQ(EdgeCookiesEnabled(m_dir.path()), c.enabled);
    }
}

// On for exactly "1", for an empty value or for a missing key. "2", "abc" and "257" all turn it
// off.
TEST_F(IniFileTest, InitWebIsOnForEmptyMissingOrOne)
{
    const struct {
        const char *line;
        bool enabled;
    } cases[] = {
        {"initWeb=1", true},  {"initWeb=", true},     {"other=1", true},      {"initWeb=0", false},
        {"initWeb=2", false}, {"initWeb=abc", false}, {"initWeb=257", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteUtf8(QStringLiteral("[set]\n%1\n").arg(QString::fromLatin1(c.line)));
        EXPECT_EQ(LoadIniSettings(m_dir.path()).m_bInitWeb, c.enabled);
    }
}

} // namespace
