/*
 * Checks the fixed-size settings block: its byte layout and exact round trip, the text fields that
 * always keep a NUL, loading and saving soft.dat with repair of damaged fields, the five-entry
 * history lists, and the option and login-mode commands. The helpers at the top read serialized
 * bytes at offsets computed by hand, so the layout is checked apart from SettingsBlock's own code.
 * File tests share a fixture whose temporary folder holds soft.dat and any soft.dat.damaged-*
 * copies the loader leaves, and each test gets a fresh folder.
 */
#include "Settings.h"

#include "SettingsRepair.h"
#include "SmallDisk.h"
#include "TestDirs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

// Byte layout as the tests read it: eight-byte parameter records fill the first 192 bytes (room
// for 24 sites), then 484-byte rules run to 192 + 24 × 484 = 11808, where five 800-byte
// input-history entries start; the path history follows at 11808 + 5 × 800 = 15808.
constexpr int kRulesOffset = 192;
constexpr int kRuleSize = 484;
constexpr int kInputHistoryOffset = 11808;
constexpr int kPathHistoryOffset = 15808;

// Each record holds four little-endian 16-bit values: minimum size, maximum size, workers and
// time-out, at +0, +2, +4 and +6.
int ParamsOffset(int site)
{
    return site * 8;
}
// Example: site 5 starts at 192 + 5 × 484 = 2612. Within a rule, the options word sits at +480 and
// the name-source and folder-mode bytes at +482 and +483.
int RuleOffset(int site)
{
    return kRulesOffset + site * kRuleSize;
}

// The caller must keep offset + 2 within raw, because nothing is checked here.
quint16 U16At(const QByteArray &raw, int offset)
{
    return qFromLittleEndian<quint16>(raw.constData() + offset);
}

// A UTF-16LE text read from raw bytes up to its NUL.
QString TextAt(const QByteArray &raw, int offset, int units)
{
    QString text;
    // Reads at most units code units, so a field with no NUL yields its full width; each unit is
    // appended as it is, surrogate halves included.
    for (int i = 0; i < units; ++i) {
        const quint16 unit = U16At(raw, offset + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Gives each file test its own empty temporary folder, which is removed with the fixture, and
// reads and writes soft.dat inside it byte for byte.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString DatPath() const { return m_dir.filePath(QStringLiteral("soft.dat")); }

    QByteArray ReadDat() const
    {
        QFile file(DatPath());
        // A missing or unreadable file reads as an empty array, which then fails any size or
        // content check.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteDat(const QByteArray &raw) const
    {
        QFile file(DatPath());
        // A failed ASSERT here returns only from this helper, though gtest still records the
        // failure for the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(raw), raw.size());
    }

    // The copies of damaged files kept beside soft.dat.
    QStringList DamagedCopies() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("soft.dat.damaged-*")}, QDir::Files);
    }

    QTemporaryDir m_dir;
};

TEST(SettingsBlockTest, RandomBytesRoundTripExactly)
{
    // Random bytes across the whole block must come back unchanged. So Deserialize keeps every
    // byte, including text fields without a NUL and option bits the loader would reject. The fixed
    // seed repeats the same bytes on each run.
    QByteArray raw(kSoftDatSize, '\0');
    QRandomGenerator rng(20240611);
    for (char &byte : raw)
        byte = char(rng.bounded(256));
    SettingsBlock block;
    block.Deserialize(raw);
    EXPECT_EQ(block.Serialize(), raw);
}

TEST(SettingsBlockTest, FieldsLandAtTheirOffsets)
{
    SettingsBlock block;
    // The braces follow the record order: minimum 100, maximum 2000, 7 workers and time-out 45.
    // They are expected at bytes 24, 26, 28 and 30, since ParamsOffset(3) is 24.
    block.m_params[3] = {100, 2000, 7, 45};
    NamingRule &rule = block.m_rules[5];
    rule.m_strFileSuffix.SetText(QStringLiteral("_com"));
    rule.m_strFolderSuffix.SetText(QStringLiteral("后缀"));
    rule.m_nOptions = 0x1A5;
    rule.m_nNameSource = 2;
    rule.m_nFolderMode = 1;
    block.m_inputHistory[1].SetText(QStringLiteral("12345"));
    block.m_pathHistory[4].SetText(QStringLiteral("/tmp/相册"));

    const QByteArray raw = block.Serialize();
    ASSERT_EQ(raw.size(), kSoftDatSize);
    EXPECT_EQ(U16At(raw, ParamsOffset(3)), 100);
    EXPECT_EQ(U16At(raw, ParamsOffset(3) + 2), 2000);
    EXPECT_EQ(U16At(raw, ParamsOffset(3) + 4), 7);
    EXPECT_EQ(U16At(raw, ParamsOffset(3) + 6), 45);
    // RuleOffset(5) is 2612, so the file suffix is read from byte 2692 and the folder suffix from
    // 3012, 40 units each.
    EXPECT_EQ(TextAt(raw, RuleOffset(5) + 80, 40), QStringLiteral("_com"));
    EXPECT_EQ(TextAt(raw, RuleOffset(5) + 400, 40), QStringLiteral("后缀"));
    EXPECT_EQ(U16At(raw, RuleOffset(5) + 480), 0x1A5);
    EXPECT_EQ(quint8(raw[RuleOffset(5) + 482]), 2);
    EXPECT_EQ(quint8(raw[RuleOffset(5) + 483]), 1);
    // Input-history entry 1 starts 800 bytes past 11808; path-history entry 4 starts at 15808 +
    // 3200 = 19008.
    EXPECT_EQ(TextAt(raw, kInputHistoryOffset + 800, 400), QStringLiteral("12345"));
    EXPECT_EQ(TextAt(raw, kPathHistoryOffset + 4 * 800, 400), QStringLiteral("/tmp/相册"));

    SettingsBlock back;
    back.Deserialize(raw);
    EXPECT_EQ(back.m_rules[5].m_strFolderSuffix.Text(), QStringLiteral("后缀"));
    EXPECT_EQ(back.m_params[3].m_nWorkers, 7);
}

TEST(SettingsBlockTest, ShortInputLeavesZeros)
{
    SettingsBlock block;
    block.m_rules[0].m_nOptions = 0xFFFF;
    block.m_pathHistory[0].SetText(QStringLiteral("old"));
    // Ten bytes of 0x01 fill record 0 and the first value of record 1. Every later field,
    // including those set before the call, must then read zero, so Deserialize clears the whole
    // block before copying.
    QByteArray raw(10, '\x01');
    block.Deserialize(raw);
    EXPECT_EQ(block.m_params[1].m_nMinSizeK, 0x0101);
    EXPECT_EQ(block.m_params[1].m_nMaxSizeK, 0);
    EXPECT_EQ(block.m_rules[0].m_nOptions, 0);
    EXPECT_TRUE(block.m_pathHistory[0].Text().isEmpty());
}

TEST(FixedTextTest, CutsToRoomForTheNulAndZeroFills)
{
    // A rule text field is 40 units wide. SetText keeps at most 39 so that unit 39 stays a NUL,
    // here cutting 50 characters to 39.
    FixedText<kRuleFieldUnits> text;
    text.SetText(QString(50, u'x'));
    EXPECT_EQ(text.Text(), QString(39, u'x'));
    EXPECT_EQ(text.units[39], u'\0');

    text.SetText(QStringLiteral("ab"));
    EXPECT_EQ(text.Text(), QStringLiteral("ab"));
    // The shorter second text must not leave the tail of the first one behind.
    EXPECT_TRUE(
        std::all_of(text.units.begin() + 2, text.units.end(), [](char16_t unit) { return unit == u'\0'; }));
}

TEST(FixedTextTest, TextStopsAtTheFirstNul)
{
    FixedText<kRuleFieldUnits> text;
    text.units.fill(u'z');
    text.units[0] = u'a';
    text.units[1] = u'\0';
    EXPECT_EQ(text.Text(), QStringLiteral("a"));
    text.units.fill(u'z');
    EXPECT_EQ(text.Text(), QString(40, u'z')); // no NUL at all: the whole field
}

TEST_F(SettingsFileTest, MissingFileGetsFactoryValuesOnDisk)
{
    // With no soft.dat present, LoadSoftDat fills block with factory values and writes them to
    // disk. The checks read the written bytes, not the block.
    SettingsBlock block;
    LoadSoftDat(m_dir.path(), block);

    const QByteArray raw = ReadDat();
    ASSERT_EQ(raw.size(), kSoftDatSize);
    // Most sites get options 0x10, 5 workers and a 30-second time-out. Sites 7, 11, 16 and 17 have
    // their own options, site 17 also has a file prefix, site 8 has name source 1 and site 18 has
    // three workers.
    EXPECT_EQ(U16At(raw, RuleOffset(7) + 480), 0x92);
    EXPECT_EQ(TextAt(raw, RuleOffset(17), 40), QStringLiteral("?2) "));
    EXPECT_EQ(U16At(raw, RuleOffset(17) + 480), 0x11);
    EXPECT_EQ(U16At(raw, RuleOffset(11) + 480), 0x12);
    EXPECT_EQ(U16At(raw, RuleOffset(16) + 480), 0x12);
    EXPECT_EQ(quint8(raw[RuleOffset(8) + 482]), 1);
    EXPECT_EQ(U16At(raw, ParamsOffset(18) + 4), 3);
    // These sites are sampled for the common defaults; 8 and 18 carry their own name source and
    // worker count.
    for (int site : {0, 6, 8, 12, 18, 23}) {
        SCOPED_TRACE(site);
        EXPECT_EQ(U16At(raw, RuleOffset(site) + 480), 0x10);
        EXPECT_EQ(quint8(raw[RuleOffset(site) + 482]), site == 8 ? 1 : 0);
        EXPECT_EQ(U16At(raw, ParamsOffset(site) + 4), site == 18 ? 3 : 5);
        EXPECT_EQ(U16At(raw, ParamsOffset(site) + 6), 30);
    }
    EXPECT_EQ(block.Serialize(), raw);
}

TEST_F(SettingsFileTest, OutOfRangeParamsAreRepairedAndWrittenBack)
{
    struct Case {
        quint16 workers, timeout, wantWorkers, wantTimeout;
    };
    // Each case gives workers and time-out, then the values expected after repair. A worker count
    // outside 1 to 15 becomes 5 and a time-out outside 10 to 3600 becomes 30, each field on its
    // own. So {16, 10} keeps its time-out of 10, while {15, 11} and {1, 600} stay as they are.
    const Case cases[] = {
        {20, 9, 5, 30}, {0, 0, 5, 30}, {16, 10, 5, 10}, {15, 11, 15, 11}, {1, 600, 1, 600},
    };
    SettingsBlock stored;
    for (int i = 0; i < int(std::size(cases)); ++i)
        stored.m_params[i] = {0, 0, cases[i].workers, cases[i].timeout};
    // A sound field beside the repaired ones must survive the repair.
    stored.m_params[0].m_nMinSizeK = 33;
    WriteDat(stored.Serialize());

    SettingsBlock block;
    LoadSoftDat(m_dir.path(), block);
    const QByteArray raw = ReadDat();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block.m_params[i].m_nWorkers, cases[i].wantWorkers);
        EXPECT_EQ(block.m_params[i].m_nTimeout, cases[i].wantTimeout);
        // The repaired values are also written back to soft.dat.
        EXPECT_EQ(U16At(raw, ParamsOffset(i) + 4), cases[i].wantWorkers);
        EXPECT_EQ(U16At(raw, ParamsOffset(i) + 6), cases[i].wantTimeout);
    }
    EXPECT_EQ(block.m_params[0].m_nMinSizeK, 33);
}

TEST_F(SettingsFileTest, DamagedFieldsTakeFactoryValuesAndTheFileIsKeptAside)
{
    // Each site below breaks one rule the loader checks. Site 1 holds a sound suffix and
    // path-history entry 1 a sound path, so the loader must replace only the broken fields.
    SettingsBlock stored;
    stored.m_params.fill({0, 0, 5, 30});
    stored.m_params[2] = {0, 0, 8, 32505};  // a nine-hour time-out
    stored.m_params[3] = {500, 100, 4, 20}; // minimum above maximum
    stored.m_params[18] = {0, 0, 0, 20};    // no workers: site 18's factory value is 3
    stored.m_rules[4].m_nOptions = 0xFFFF;
    stored.m_rules[5].m_strFilePrefix.units.fill(u'z'); // no NUL
    stored.m_rules[6].m_nNameSource = 7;
    stored.m_rules[6].m_nFolderMode = 2;
    stored.m_rules[9].m_nOptions = OPT_MAIN_PICS_ONLY | OPT_DESC_PICS_ONLY;
    stored.m_rules[10].m_strFolderSuffix.units[0] = 0xD800; // half a surrogate pair
    stored.m_inputHistory[0].SetText(QStringLiteral("12345\x1B[2J"));
    stored.m_pathHistory[1].SetText(QStringLiteral("/home/me/pictures"));
    stored.m_rules[1].m_strFileSuffix.SetText(QStringLiteral("_good"));
    const QByteArray raw = stored.Serialize();
    WriteDat(raw);

    SettingsBlock block;
    const QString report = LoadSoftDat(m_dir.path(), block);
    // Site 4's broken options are compared with what FactorySettings gives, not with a literal.
    const SettingsBlock factory = FactorySettings();
    EXPECT_EQ(block.m_params[2].m_nTimeout, 30);
    EXPECT_EQ(block.m_params[2].m_nWorkers, 8); // the sound field of the same record stays
    // A minimum above the maximum resets both sizes to 0, while the worker count in the same
    // record stays 4.
    EXPECT_EQ(block.m_params[3].m_nMinSizeK, 0);
    EXPECT_EQ(block.m_params[3].m_nMaxSizeK, 0);
    EXPECT_EQ(block.m_params[3].m_nWorkers, 4);
    EXPECT_EQ(block.m_params[18].m_nWorkers, 3);
    EXPECT_EQ(block.m_rules[4].m_nOptions, factory.m_rules[4].m_nOptions);
    EXPECT_EQ(block.m_rules[5].m_strFilePrefix.Text(), QString());
    EXPECT_EQ(block.m_rules[6].m_nNameSource, 0);
    EXPECT_EQ(block.m_rules[6].m_nFolderMode, 0);
    // Both shop-picture choices set at once are treated as damage; afterwards the options hold
    // OPT_OPEN_FOLDER alone.
    EXPECT_EQ(block.m_rules[9].m_nOptions, OPT_OPEN_FOLDER);
    EXPECT_EQ(block.m_rules[10].m_strFolderSuffix.Text(), QString());
    // The input entry that holds an escape character is dropped whole, not trimmed.
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT), QStringList());
    EXPECT_EQ(HistoryEntries(block, HISTORY_SAVE_PATH), QStringList{QStringLiteral("/home/me/pictures")});
    EXPECT_EQ(block.m_rules[1].m_strFileSuffix.Text(), QStringLiteral("_good"));
    for (const DownloadParams &params : block.m_params) {
        EXPECT_TRUE(AreValidParams(params));
    }

    // The report names the file, the broken time-out of site 2 and a total count of repaired
    // items, and it points to the kept copy.
    EXPECT_TRUE(report.contains(DatPath())) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("站点 2 的超时"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("共 10 项"))) << report.toStdString();
    const QStringList copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(report.contains(copies[0])) << report.toStdString();
    // The kept copy holds the bytes as they were before repair, while soft.dat now holds the
    // repaired block.
    EXPECT_EQ(fixture::ReadFileBytes(m_dir.filePath(copies[0])), raw);
    EXPECT_EQ(ReadDat(), block.Serialize());
}

TEST_F(SettingsFileTest, RandomBytesLoadAsUsableSettings)
{
    QRandomGenerator rng(32505);
    // One round uses a full-size file and one uses a 777-byte file, which the loader reads as far
    // as it goes and pads.
    for (qint64 size : {kSoftDatSize, qint64(777)}) {
        SCOPED_TRACE(size);
        QByteArray raw(size, '\0');
        for (char &byte : raw)
            byte = char(rng.bounded(256));
        WriteDat(raw);
        SettingsBlock block;
        EXPECT_FALSE(LoadSoftDat(m_dir.path(), block).isEmpty());
        for (int site = 0; site < kSiteSlots; ++site) {
            EXPECT_TRUE(AreValidParams(block.m_params[size_t(site)])) << site;
            // Option bits above 0x1FF never survive a load.
            EXPECT_EQ(block.m_rules[size_t(site)].m_nOptions & ~0x1FF, 0) << site;
        }
        // Loaded again, the repaired file is sound.
        EXPECT_EQ(LoadSoftDat(m_dir.path(), block), QString());
        // Removing the kept copy means the next round sees only its own copy; value(0) yields an
        // empty name when there is none.
        QFile::remove(m_dir.filePath(DamagedCopies().value(0)));
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsReportedAndLeftAsItIs)
{
    SettingsBlock stored;
    stored.m_params.fill({0, 0, 7, 45});
    const QByteArray raw = stored.Serialize();
    WriteDat(raw);
    // Only the owner's write permission is left, so opening the file for reading fails for an
    // ordinary user.
    ASSERT_TRUE(QFile::setPermissions(DatPath(), QFileDevice::WriteOwner));
    // Root reads any file: the load runs as nobody, in a folder nobody may
    // write to, so a rewrite would succeed if it were attempted.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
        ASSERT_EQ(seteuid(65534), 0);
    }
    SettingsBlock block;
    const QString report = LoadSoftDat(m_dir.path(), block);
    // The effective user goes back to root before any assertion can return from the test.
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_TRUE(report.contains(QStringLiteral("无法读取"))) << report.toStdString();
    EXPECT_TRUE(report.contains(DatPath())) << report.toStdString();
    // The loader falls back to factory values in memory (5 workers, site 7 options 0x92) but
    // neither rewrites soft.dat nor keeps a damaged copy.
    EXPECT_EQ(block.m_params[0].m_nWorkers, 5);
    EXPECT_EQ(block.m_rules[7].m_nOptions, 0x92);
    EXPECT_EQ(fixture::ReadFileBytes(DatPath()), raw);
    EXPECT_EQ(DamagedCopies(), QStringList());
}

TEST_F(SettingsFileTest, SaveOnAFullDiskFailsAndKeepsTheFile)
{
    // A small dedicated file system is used for the folder; when it cannot be mounted, the test is
    // skipped rather than failed.
    fixture::SmallDisk disk(m_dir.path(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    SettingsBlock block;
    ASSERT_TRUE(SaveSoftDat(m_dir.path(), block));
    const QByteArray saved = ReadDat();
    // Once the disk is full, the save must report failure and leave the earlier file byte for
    // byte. So a failed write of the new content must not destroy the old file.
    disk.Fill();
    block.m_rules[3].m_nOptions = OPT_FIX_FORMAT;
    EXPECT_FALSE(SaveSoftDat(m_dir.path(), block));
    EXPECT_EQ(ReadDat(), saved);
}

TEST(DownloadParamsTest, ValidIsWhatTheDialogAccepts)
{
    const struct {
        DownloadParams params;
        bool valid;
    } cases[] = {
        {{0, 0, 1, 10}, true},   {{0, 0, 15, 3600}, true}, {{100, 100, 5, 30}, true},
        {{500, 0, 5, 30}, true}, {{0, 0, 0, 30}, false},   {{0, 0, 16, 30}, false},
        {{0, 0, 5, 9}, false},   {{0, 0, 5, 3601}, false}, {{101, 100, 5, 30}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AreValidParams(c.params), c.valid)
            << c.params.m_nMinSizeK << " " << c.params.m_nMaxSizeK << " " << c.params.m_nWorkers << " "
            << c.params.m_nTimeout;
}

TEST_F(SettingsFileTest, ExistingFileKeepsItsOptions)
{
    SettingsBlock stored;
    stored.m_params.fill({0, 0, 5, 30}); // valid everywhere: nothing to repair
    stored.m_rules[7].m_nOptions = OPT_SKIP_EARLIER;
    stored.m_rules[18].m_nNameSource = 2;
    stored.m_params[18] = {0, 0, 9, 20};
    stored.m_inputHistory[0].SetText(QStringLiteral("10001"));
    WriteDat(stored.Serialize());

    SettingsBlock block;
    // A sound file loads with an empty report and is taken as stored. Rule 0 keeps options 0, rule
    // 17 an empty prefix and rule 8 name source 0, although the factory values differ.
    EXPECT_EQ(LoadSoftDat(m_dir.path(), block), QString());
    EXPECT_EQ(block.m_rules[7].m_nOptions, OPT_SKIP_EARLIER);
    EXPECT_EQ(block.m_rules[0].m_nOptions, 0);
    EXPECT_TRUE(block.m_rules[17].m_strFilePrefix.Text().isEmpty());
    EXPECT_EQ(block.m_rules[8].m_nNameSource, 0);
    EXPECT_EQ(block.m_rules[18].m_nNameSource, 2);
    EXPECT_EQ(block.m_params[18].m_nWorkers, 9);
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT), QStringList{QStringLiteral("10001")});
    // Nothing was repaired, so the file is unchanged and no copy is kept.
    EXPECT_EQ(ReadDat(), stored.Serialize());
    EXPECT_EQ(DamagedCopies(), QStringList());
}

TEST_F(SettingsFileTest, ShortFileIsReadAsFarAsItGoesAndPadded)
{
    SettingsBlock stored;
    stored.m_params[2] = {50, 0, 8, 60};
    stored.m_rules[0].m_nOptions = OPT_LIST_ONLY;
    stored.m_rules[1].m_nOptions = OPT_LIST_ONLY; // beyond the cut below
    // The file ends at RuleOffset(1) = 676 bytes, just after all parameter records and rule 0.
    WriteDat(stored.Serialize().left(RuleOffset(1)));

    SettingsBlock block;
    LoadSoftDat(m_dir.path(), block);
    EXPECT_EQ(block.m_params[2].m_nMinSizeK, 50);
    EXPECT_EQ(block.m_params[2].m_nWorkers, 8);
    EXPECT_EQ(block.m_rules[0].m_nOptions, OPT_LIST_ONLY);
    EXPECT_EQ(block.m_rules[1].m_nOptions, 0); // zero, not a factory value
    EXPECT_EQ(block.m_rules[7].m_nOptions, 0);
    // The short file is padded back to full size on disk.
    EXPECT_EQ(ReadDat().size(), kSoftDatSize);
}

TEST_F(SettingsFileTest, LongerFileReadsOnlyTheBlock)
{
    SettingsBlock stored;
    stored.m_params[0] = {1, 2, 3, 40};
    // The 100 bytes past the block are ignored, and they are gone after the rewrite.
    WriteDat(stored.Serialize() + QByteArray(100, '\x7F'));

    SettingsBlock block;
    LoadSoftDat(m_dir.path(), block);
    EXPECT_EQ(block.m_params[0].m_nMaxSizeK, 2);
    EXPECT_EQ(ReadDat().size(), kSoftDatSize);
}

TEST_F(SettingsFileTest, FolderWithTrailingSeparator)
{
    SettingsBlock block;
    // A path ending in a separator must still place soft.dat in the same folder.
    LoadSoftDat(m_dir.path() + QDir::separator(), block);
    EXPECT_EQ(ReadDat().size(), kSoftDatSize);
}

TEST_F(SettingsFileTest, SaveReplacesTheFileAndLeavesNoTemporaryFile)
{
    // The old file is twice the block size, so the save must truncate it, not overwrite it in
    // place.
    WriteDat(QByteArray(kSoftDatSize * 2, '\x55'));
    SettingsBlock block;
    block.m_rules[3].m_nOptions = OPT_FIX_FORMAT;
    ASSERT_TRUE(SaveSoftDat(m_dir.path(), block));
    EXPECT_EQ(ReadDat(), block.Serialize());
    // Listing hidden files as well shows that no temporary file is left beside soft.dat.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("soft.dat")});
}

TEST_F(SettingsFileTest, SaveIntoMissingFolderFails)
{
    SettingsBlock block;
    // The save does not create a missing folder.
    EXPECT_FALSE(SaveSoftDat(m_dir.filePath(QStringLiteral("missing")), block));
}

TEST(HistoryTest, SameTextInOtherCaseIsKeptOnce)
{
    SettingsBlock block;
    // Duplicates are matched regardless of case. The first spelling is kept, and the second add
    // returns false.
    EXPECT_TRUE(AddHistory(block, QStringLiteral("D:/Photos/Album"), HISTORY_SAVE_PATH));
    EXPECT_FALSE(AddHistory(block, QStringLiteral("d:/photos/ALBUM"), HISTORY_SAVE_PATH));
    EXPECT_EQ(HistoryEntries(block, HISTORY_SAVE_PATH), QStringList{QStringLiteral("D:/Photos/Album")});
    EXPECT_TRUE(HistoryEntries(block, HISTORY_INPUT).isEmpty());
}

TEST(HistoryTest, SixthEntryPushesOutTheOldest)
{
    SettingsBlock block;
    for (const char *text : {"a1", "a2", "a3", "a4", "a5", "a6"})
        EXPECT_TRUE(AddHistory(block, QString::fromLatin1(text), HISTORY_INPUT));
    // Entries are listed newest first; once a1 falls out, the five slots hold a6 down to a2.
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT), (QStringList{"a6", "a5", "a4", "a3", "a2"}));
    // A text that is no longer present can come back.
    EXPECT_TRUE(AddHistory(block, QStringLiteral("A1"), HISTORY_INPUT));
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT).first(), QStringLiteral("A1"));
}

TEST(HistoryTest, RefusesTooLongEmptyAndUnknownList)
{
    SettingsBlock block;
    // A history entry is 400 units wide and needs a NUL, so 400 characters are refused while 399
    // fit.
    EXPECT_FALSE(AddHistory(block, QString(400, u'x'), HISTORY_INPUT));
    EXPECT_TRUE(AddHistory(block, QString(399, u'y'), HISTORY_INPUT));
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT), QStringList{QString(399, u'y')});

    for (const char *text : {"1", "2", "3", "4"})
        AddHistory(block, QString::fromLatin1(text), HISTORY_INPUT);
    // With the list full, a refused empty text must not push out an entry.
    EXPECT_FALSE(AddHistory(block, QString(), HISTORY_INPUT));
    EXPECT_EQ(HistoryEntries(block, HISTORY_INPUT).size(), 5);
    // 2 is no known list id, so adding is refused and listing yields nothing.
    EXPECT_FALSE(AddHistory(block, QStringLiteral("x"), 2));
    EXPECT_TRUE(HistoryEntries(block, 2).isEmpty());
}

TEST(HistoryTest, EntriesSkipEmptySlots)
{
    SettingsBlock block;
    block.m_pathHistory[1].SetText(QStringLiteral("second"));
    block.m_pathHistory[3].SetText(QStringLiteral("fourth"));
    // Empty slots are skipped, and the remaining entries keep slot order.
    EXPECT_EQ(HistoryEntries(block, HISTORY_SAVE_PATH), (QStringList{"second", "fourth"}));
}

TEST(OptionCommandTest, PlainCommandsFlipTheirBit)
{
    // Each command toggles one option bit. Bits already set, 0x120 here, are left alone, and the
    // check reads only the named site.
    const std::pair<int, quint16> commands[] = {
        {32774, 0x40}, {32776, 0x80}, {32799, 0x02}, {32800, 0x01},
        {32802, 0x08}, {32804, 0x04}, {32812, 0x10},
    };
    for (const auto &[command, bit] : commands) {
        SCOPED_TRACE(command);
        SettingsBlock block;
        block.m_rules[4].m_nOptions = 0x120;
        ASSERT_TRUE(ApplyOptionCommand(block, 4, command));
        EXPECT_EQ(block.m_rules[4].m_nOptions, 0x120 | bit);
        EXPECT_TRUE(IsOptionChecked(block, 4, command));
        EXPECT_FALSE(IsOptionChecked(block, 5, command));
        ASSERT_TRUE(ApplyOptionCommand(block, 4, command));
        EXPECT_EQ(block.m_rules[4].m_nOptions, 0x120);
        EXPECT_FALSE(IsOptionChecked(block, 4, command));
    }
}

TEST(OptionCommandTest, ShopChoicesExcludeEachOther)
{
    SettingsBlock block;
    block.m_rules[11].m_nOptions = OPT_OPEN_FOLDER | OPT_DESC_PICS_ONLY;
    // The two choices exclude each other: setting one clears the other, and choosing the one
    // already set clears it, leaving OPT_OPEN_FOLDER.
    ASSERT_TRUE(ApplyOptionCommand(block, 11, 32808));
    EXPECT_TRUE(IsOptionChecked(block, 11, 32808));
    EXPECT_FALSE(IsOptionChecked(block, 11, 32814));
    EXPECT_EQ(block.m_rules[11].m_nOptions, OPT_OPEN_FOLDER | OPT_MAIN_PICS_ONLY);

    ASSERT_TRUE(ApplyOptionCommand(block, 11, 32814));
    EXPECT_EQ(block.m_rules[11].m_nOptions, OPT_OPEN_FOLDER | OPT_DESC_PICS_ONLY);
    ASSERT_TRUE(ApplyOptionCommand(block, 11, 32814));
    EXPECT_EQ(block.m_rules[11].m_nOptions, OPT_OPEN_FOLDER);
    ASSERT_TRUE(ApplyOptionCommand(block, 11, 32808));
    ASSERT_TRUE(ApplyOptionCommand(block, 11, 32808));
    EXPECT_EQ(block.m_rules[11].m_nOptions, OPT_OPEN_FOLDER);
}

TEST(OptionCommandTest, OtherCommandsAndSitesChangeNothing)
{
    SettingsBlock block;
    const QByteArray before = block.Serialize();
    // A command with no option bit, or a site outside 0 to kSiteSlots - 1, is refused with false
    // and leaves every byte of the block as it was.
    EXPECT_FALSE(ApplyOptionCommand(block, 0, 32778));
    EXPECT_FALSE(ApplyOptionCommand(block, -1, 32774));
    EXPECT_FALSE(ApplyOptionCommand(block, kSiteSlots, 32774));
    EXPECT_FALSE(IsOptionChecked(block, kSiteSlots, 32774));
    EXPECT_EQ(block.Serialize(), before);
}

TEST(LoginModeTest, CommandsToggleTheirMode)
{
    const struct {
        int current, command, expected;
    } cases[] = {
        {0, 32796, 1}, {1, 32796, 0}, {2, 32796, 1}, {0, 32797, 2},
        {2, 32797, 0}, {1, 32797, 2}, {1, 32774, 1}, {2, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.command);
        EXPECT_EQ(ToggleLoginMode(c.current, c.command), c.expected);
    }
}

} // namespace
