/*
 * Checks how ChooseAppFolders picks the settings, cache and covers folders, and how
 * MigrateSettings copies settings into the user folder. A start folder that holds soft.dat or the
 * ini switches file counts as portable and keeps settings, cache and covers inside itself. Any
 * other start folder gets the XDG config and cache folders, and both are created. The first start
 * from a portable folder copies its three settings files to the user folder. The fixture points
 * the XDG variables into a temporary home, so no test touches a real user folder.
 */
#include "AppFolders.h"
#include "Ini.h"
#include "TestDirs.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using fixture::ReadFileBytes;
using fixture::WriteFileBytes;

const QString kSoftDat = QStringLiteral("soft.dat");
const QString kSwitches = QString::fromUtf8(kIniFileName);
const QString kWindowState = QStringLiteral("gleaner.ini");

class AppFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before every test, so user folders resolve under this test's temporary home.
        qputenv("XDG_CONFIG_HOME", home.File("config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", home.File("cache").toLocal8Bit());
    }

    // The trailing slash matches the form in which ChooseAppFolders returns its folders.
    QString UserSettings() const { return home.File("config/gleaner/"); }

    fixture::TempDir home;
    fixture::TempDir start;
};

TEST_F(AppFoldersTest, AStartFolderWithoutSettingsGivesTheUserFolders)
{
    // gleaner.ini alone does not make the folder portable.
    WriteFileBytes(start.File(kWindowState), "[window]\n"); // not a settings file of its own
    const AppFolders folders = ChooseAppFolders(start.Path());
    EXPECT_EQ(folders.m_strSettings, UserSettings());
    EXPECT_EQ(folders.m_strCache, home.File("cache/gleaner/"));
    EXPECT_EQ(folders.m_strCovers, home.File("cache/gleaner/covers/"));
    EXPECT_EQ(folders.m_strStart, start.Path() + "/");
    EXPECT_TRUE(QDir(folders.m_strSettings).exists());
    EXPECT_TRUE(QDir(folders.m_strCache).exists());
    // Nothing is copied from a folder that is not a portable copy.
    EXPECT_TRUE(QDir(UserSettings()).isEmpty());
}

TEST_F(AppFoldersTest, EitherSettingsFileMakesTheStartFolderPortable)
{
    // Each name gets its own temporary folder, so the other settings file is always absent.
    for (const QString &name : {kSoftDat, kSwitches}) {
        fixture::TempDir portable;
        WriteFileBytes(portable.File(name), "x");
        const AppFolders folders = ChooseAppFolders(portable.Path());
        EXPECT_EQ(folders.m_strSettings, portable.Path() + "/") << name.toStdString();
        EXPECT_EQ(folders.m_strCache, portable.Path() + "/");
        // Covers go to a tmp/ subfolder, while cache is the portable folder itself.
        EXPECT_EQ(folders.m_strCovers, portable.Path() + "/tmp/");
    }
}

TEST_F(AppFoldersTest, FirstStartCopiesThePortableSettingsAndKeepsTheOriginals)
{
    WriteFileBytes(start.File(kSoftDat), "settings");
    WriteFileBytes(start.File(kSwitches), "[set]\n");
    WriteFileBytes(start.File(kWindowState), "[links]\n");
    // Q2.txt is not a settings file, and the sorted list below shows it is not copied.
    WriteFileBytes(start.File("Q2.txt"), "");
    ASSERT_EQ(ChooseAppFolders(start.Path()).m_strSettings, start.Path() + "/");
    EXPECT_EQ(QDir(UserSettings()).entryList(QDir::Files, QDir::Name),
              (QStringList{kWindowState, kSoftDat, kSwitches}));
    for (const QString &name : {kSoftDat, kSwitches, kWindowState})
        EXPECT_EQ(ReadFileBytes(UserSettings() + name), ReadFileBytes(start.File(name)))
            << name.toStdString();
    // All four files remain in the start folder, so migration copies and never moves.
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files).size(), 4);
}

// Copied once: a user folder that has soft.dat is never written again, and a
// file it already has is never replaced.
TEST_F(AppFoldersTest, MigrationNeverReplacesTheUserFiles)
{
    QDir().mkpath(UserSettings());
    WriteFileBytes(UserSettings() + kSwitches, "[set]\nmine=1\n");
    WriteFileBytes(start.File(kSoftDat), "first");
    WriteFileBytes(start.File(kSwitches), "[set]\nportable=1\n");
    // Only soft.dat is copied, because the user folder already has its own switches file.
    EXPECT_EQ(MigrateSettings(start.Path(), UserSettings()), QStringList{kSoftDat});
    EXPECT_EQ(ReadFileBytes(UserSettings() + kSwitches), "[set]\nmine=1\n");

    // The user folder now has soft.dat, so this call copies nothing, not even the new gleaner.ini.
    WriteFileBytes(start.File(kSoftDat), "second");
    WriteFileBytes(start.File(kWindowState), "[links]\n");
    EXPECT_EQ(MigrateSettings(start.Path(), UserSettings()), QStringList{});
    EXPECT_EQ(ReadFileBytes(UserSettings() + kSoftDat), "first");
    EXPECT_FALSE(QFile::exists(UserSettings() + kWindowState));
}

} // namespace
