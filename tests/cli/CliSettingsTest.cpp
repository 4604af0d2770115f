/*
 * Tests the settings subcommand against the binary file soft.dat in the --app-dir folder. A first
 * start writes the factory settings, and an existing file with out-of-range values is repaired in
 * place, with a copy of the damaged file kept beside it. A missing folder and bad arguments give
 * exit codes 1 and 2. The file is read as little-endian 16-bit words at fixed offsets: per-site
 * records of kParamsSize bytes from the start, and records of kRuleSize bytes from kRuleOffset.
 */
#include "CliRunner.h"

#include <QtEndian>

namespace {

constexpr int kParamsSize = 8;
constexpr int kRuleOffset = 192;
constexpr int kRuleSize = 484;

// offset + 2 must be within bytes, because there is no bounds check.
quint16 WordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

class CliSettingsTest : public ::testing::Test {
protected:
    fixture::CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path()); }

    fixture::TempDir appDir;
    fixture::TempDir dataHome;
};

TEST_F(CliSettingsTest, FirstStartWritesTheFactorySettings)
{
    const fixture::CliRun run = Run({"settings", "--app-dir", appDir.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray saved = fixture::ReadFileBytes(appDir.File("soft.dat"));
    // The factory file is exactly 19808 bytes, the same size the repair test builds by hand.
    ASSERT_EQ(saved.size(), 19808);
    // Word 480 of record 7 sits at 192 + 7 × 484 + 480 = 4060.
    EXPECT_EQ(WordAt(saved, kRuleOffset + 7 * kRuleSize + 480), 0x92);
    // Site 18's record starts at 18 × 8 = 144, and its workers word is at 144 + 4 = 148.
    EXPECT_EQ(WordAt(saved, 18 * kParamsSize + 4), 3); // site 18 runs three workers
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines[8].startsWith("7\t")) << lines[8].toStdString();
    EXPECT_TRUE(lines[8].contains("\t0x92\t"));
    EXPECT_TRUE(lines[18].endsWith("\t?2) "));
}

TEST_F(CliSettingsTest, RepairsOutOfRangeValuesAndWritesThemBack)
{
    // An all-zero block of the factory size. Site 3 gets 20 workers and a time-out of 9. Adding
    // kParamsSize moves to site 4, which gets 7 and 45.
    QByteArray block(19808, '\0');
    qToLittleEndian<quint16>(20, block.data() + 3 * kParamsSize + 4); // workers
    qToLittleEndian<quint16>(9, block.data() + 3 * kParamsSize + 6);  // time-out
    qToLittleEndian<quint16>(7, block.data() + 3 * kParamsSize + 4 + kParamsSize);
    qToLittleEndian<quint16>(45, block.data() + 3 * kParamsSize + 6 + kParamsSize);
    fixture::WriteFileBytes(appDir.File("soft.dat"), block);
    const fixture::CliRun run = Run({"settings", "--app-dir", appDir.Path()});
    ASSERT_EQ(run.exitCode, 0);
    const QByteArray saved = fixture::ReadFileBytes(appDir.File("soft.dat"));
    // Site 3's 20 becomes 5 and its 9 becomes 30, while site 4's 7 and 45 stay. Only the
    // out-of-range values change.
    EXPECT_EQ(WordAt(saved, 3 * kParamsSize + 4), 5);
    EXPECT_EQ(WordAt(saved, 3 * kParamsSize + 6), 30);
    EXPECT_EQ(WordAt(saved, 4 * kParamsSize + 4), 7);
    EXPECT_EQ(WordAt(saved, 4 * kParamsSize + 6), 45);
    // An existing file keeps its options: no factory values.
    EXPECT_EQ(WordAt(saved, kRuleOffset + 7 * kRuleSize + 480), 0);
    // Said once, with the copy kept beside the file; the repaired file is sound.
    EXPECT_EQ(run.err.count("The settings file is damaged"), 1) << run.err.toStdString();
    const QStringList copies = QDir(appDir.Path()).entryList({"soft.dat.damaged-*"});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(run.err.contains(copies[0])) << run.err.toStdString();
    EXPECT_EQ(fixture::ReadFileBytes(appDir.File(copies[0])), block);
    // A second run finds nothing to repair and writes nothing to stderr.
    EXPECT_EQ(Run({"settings", "--app-dir", appDir.Path()}).err, "");
}

TEST_F(CliSettingsTest, MissingFolderAndBadArgumentsAreReported)
{
    // A missing folder exits 1, and an unknown option exits 2.
    EXPECT_EQ(Run({"settings", "--app-dir", appDir.File("nowhere")}).exitCode, 1);
    EXPECT_EQ(Run({"settings", "--verbose"}).exitCode, 2);
    // Each set is rejected with exit 2 and "bad values": a minimum above the maximum, a time-out
    // of 3601, and 16 workers.
    for (const QStringList &values : {QStringList{"--min-kb", "500", "--max-kb", "100"},
                                      QStringList{"--timeout", "3601"}, QStringList{"--workers", "16"}}) {
        const fixture::CliRun run = Run(QStringList{"settings", "--app-dir", appDir.Path()} + values);
        EXPECT_EQ(run.exitCode, 2) << values.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("bad values")) << run.err.toStdString();
    }
}

} // namespace
