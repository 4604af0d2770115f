// Where gleaner-cli keeps its settings when no --app-dir is given: the
// user's settings folder, or the folder it starts in when that is a portable
// copy.
#include "CliRunner.h"

#include <QtEndian>

namespace {

constexpr int kWorkersOffset = 3 * 8 + 4; // site 3's worker count in soft.dat

class CliAppFoldersTest : public ::testing::Test {
protected:
    // Runs in the start folder, with the user's folders under home.
    fixture::CliRun Run(const QStringList &args)
    {
        QProcess process;
        process.setProcessEnvironment(fixture::CliEnvironment(home.Path(), nullptr));
        process.setWorkingDirectory(start.Path());
        process.start(GLEANER_CLI_PATH, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString UserSoftDat() const { return home.File("config/gleaner/soft.dat"); }

    static int Workers(const QString &softDat)
    {
        const QByteArray bytes = fixture::ReadFileBytes(softDat);
        return bytes.size() > kWorkersOffset + 2
                   ? qFromLittleEndian<quint16>(bytes.constData() + kWorkersOffset)
                   : -1;
    }

    fixture::TempDir home;
    fixture::TempDir start;
};

TEST_F(CliAppFoldersTest, AFreshStartWritesIntoTheUserFolder)
{
    const fixture::CliRun run = Run({"settings", "--site", "3", "--workers", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Workers(UserSoftDat()), 7);
    EXPECT_TRUE(QDir(start.Path()).isEmpty());
}

// A portable copy keeps its settings; the user folder gets them once, on the
// first start, and is not written again from the start folder.
TEST_F(CliAppFoldersTest, APortableCopyKeepsItsSettingsAndIsCopiedOnce)
{
    ASSERT_EQ(Run({"settings", "--app-dir", start.Path(), "--site", "3", "--workers", "7"}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(UserSoftDat()));

    ASSERT_EQ(Run({"settings", "--site", "3", "--workers", "9"}).exitCode, 0);
    EXPECT_EQ(Workers(start.File("soft.dat")), 9);
    EXPECT_EQ(Workers(UserSoftDat()), 7);

    ASSERT_EQ(Run({"settings", "--site", "3", "--workers", "11"}).exitCode, 0);
    EXPECT_EQ(Workers(start.File("soft.dat")), 11);
    EXPECT_EQ(Workers(UserSoftDat()), 7);
}

TEST_F(CliAppFoldersTest, AnExplicitFolderWinsAndCopiesNothing)
{
    fixture::TempDir other;
    ASSERT_EQ(Run({"settings", "--app-dir", start.Path(), "--site", "3", "--workers", "7"}).exitCode, 0);
    ASSERT_EQ(Run({"settings", "--app-dir", other.Path(), "--site", "3", "--workers", "5"}).exitCode, 0);
    EXPECT_EQ(Workers(other.File("soft.dat")), 5);
    EXPECT_EQ(Workers(start.File("soft.dat")), 7);
    EXPECT_FALSE(QFile::exists(UserSoftDat()));
}

} // namespace
