/*
 * Tests WriteWholeFile, which returns an empty string when the write succeeds and a message
 * otherwise. One test checks that new contents replace the old, that the given permissions win
 * over the old file's, and that the folder holds nothing extra afterwards. One fills a small disk
 * and expects each failure to name the file and mention space while the old bytes stay. One writes
 * into a folder that does not exist.
 */
#include "WholeFile.h"

#include "SmallDisk.h"
#include "TestDirs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(WholeFileTest, ReplacesTheFileAndSetsPermissionsBeforeWriting)
{
    fixture::TempDir dir;
    const QString path = dir.File("cookies.txt");
    fixture::WriteFileBytes(path, "old");
    // The old file is 0644 here, so a 0600 result can only come from the call.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(WriteWholeFile(path, "new contents", QFileDevice::ReadOwner | QFileDevice::WriteOwner), "");
    EXPECT_EQ(fixture::ReadFileBytes(path), "new contents");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 0777 drops the file-type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"cookies.txt"});
}

TEST(WholeFileTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    fixture::TempDir dir;
    fixture::SmallDisk disk(dir.Path(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = dir.File("soft.dat");
    const QByteArray good(8000, 'g');
    ASSERT_EQ(WriteWholeFile(path, good), "");
    // After Fill, every write in the loop below is expected to fail.
    disk.Fill();
    // Small enough to sit in a write buffer: the failure shows only at the flush.
    for (const QByteArray &bytes : {QByteArray(100, 'n'), QByteArray(200000, 'n')}) {
        const QString failure = WriteWholeFile(path, bytes);
        EXPECT_TRUE(failure.contains("soft.dat")) << failure.toStdString();
        EXPECT_TRUE(failure.contains("space", Qt::CaseInsensitive)) << failure.toStdString();
        EXPECT_EQ(fixture::ReadFileBytes(path), good);
    }
    QStringList left = QDir(dir.Path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"filler", "soft.dat"}));
}

TEST(WholeFileTest, AMissingFolderIsAFailureWithAReason)
{
    fixture::TempDir dir;
    const QString failure = WriteWholeFile(dir.File("gone/list.txt"), "x");
    EXPECT_TRUE(failure.contains("list.txt")) << failure.toStdString();
}

} // namespace
