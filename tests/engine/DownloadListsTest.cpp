// Marker files, download lists and the list commands.
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "SmallDisk.h"
#include "TestDirs.h"
#include "TextToolkit.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace fixture;

namespace {

TEST(MarkerFile, StoresTheAddressAsUtf16WithoutLineEnd)
{
    // The marker file is named pic.kro inside the folder, and a folder without one reads back as
    // an empty string.
    TempDir dir;
    const QString folder = dir.Path() + "/";
    EXPECT_EQ(ReadMarkerLine(folder), QString());
    WriteMarkerFile(folder, QStringLiteral("http://a.cn/图.jpg"));
    // The stored bytes are the address as UTF-16 with no line end after it.
    EXPECT_EQ(ReadFileBytes(folder + "pic.kro"), Utf16Bytes(QStringLiteral("http://a.cn/图.jpg")));
    EXPECT_EQ(ReadMarkerLine(folder), QStringLiteral("http://a.cn/图.jpg"));

    // An address with a fallback reads back as the address itself.
    WriteMarkerFile(folder, QStringLiteral("http://a.cn/1.jpg\r\nhttp://b.cn/1.jpg"));
    // Only the text before the first CRLF is returned, so a second address after it is ignored on
    // reading.
    EXPECT_EQ(ReadMarkerLine(folder), QStringLiteral("http://a.cn/1.jpg"));
}

TEST(MarkerFile, AFullDiskKeepsTheOldMarkerAndLeavesNoPartFile)
{
    TempDir dir;
    // The small disk is mounted over the temporary folder, and REQUIRE_SMALL_DISK ends the test
    // when it could not be set up.
    SmallDisk disk(dir.Path(), 64);
    REQUIRE_SMALL_DISK(disk);
    const QString folder = dir.Path() + "/";
    WriteMarkerFile(folder, QStringLiteral("http://a.cn/old.jpg"));
    disk.Fill();
    // The 2000 further entries make the new content larger than the space the filler left, so the
    // write cannot finish.
    WriteMarkerFile(folder, QStringLiteral("http://a.cn/new.jpg"), QStringList(2000, "http://a.cn/x.jpg"));
    EXPECT_EQ(ReadMarkerLine(folder), QStringLiteral("http://a.cn/old.jpg"));
    // The folder holds only the filler and the old marker, so the failed write left no partial or
    // temporary file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"filler", "pic.kro"}));
}

TEST(ThunderList, OneGbkLinePerAddress)
{
    TempDir dir;
    DownloadJob job;
    job.Append({QStringLiteral("http://a.cn/图片.jpg"), QStringLiteral("1.jpg"), QString()});
    job.Append(
        {QStringLiteral("http://a.cn/2.jpg\r\nhttp://b.cn/2.jpg"), QStringLiteral("2.jpg"), QString()});
    ASSERT_TRUE(WriteThunderList(job, dir.File("a.lst")));
    // The list has one CRLF-ended line per address in GBK, and a fallback address gets a line of
    // its own below its main one.
    EXPECT_EQ(ReadFileBytes(dir.File("a.lst")),
              QByteArray("http://a.cn/\xCD\xBC\xC6\xAC.jpg\r\nhttp://a.cn/2.jpg\r\nhttp://b.cn/2.jpg\r\n"));
    // A target in a folder that does not exist makes the write fail without creating the file.
    EXPECT_FALSE(WriteThunderList(job, dir.File("missing/a.lst")));
    EXPECT_FALSE(QFile::exists(dir.File("missing/a.lst")));
}

TEST(ListFiles, AFullDiskLeavesTheOldListsAsTheyWere)
{
    TempDir dir;
    SmallDisk disk(dir.Path(), 64);
    // Where the small disk cannot be mounted, the test is skipped with the reason it gives.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QByteArray old = "http://a.cn/old.jpg\r\n";
    WriteFileBytes(dir.File("a.lst"), old);
    WriteFileBytes(dir.File("a.txt"), old);
    disk.Fill();
    DownloadJob job;
    job.Append({QStringLiteral("http://a.cn/1.jpg"), QStringLiteral("1.jpg"), QString()});
    EXPECT_FALSE(WriteThunderList(job, dir.File("a.lst")));
    EXPECT_FALSE(WriteDownloadList({QStringLiteral("http://a.cn/1.jpg")}, dir.File("a.txt")));
    // Both list writers fail on the full disk and leave the earlier content byte for byte.
    EXPECT_EQ(ReadFileBytes(dir.File("a.lst")), old);
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), old);
}

TEST(DownloadList, ReadsUtf8OrGbkAndReportsLinesThatAreNotAddresses)
{
    TempDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"utf8",
         "\xEF\xBB\xBFhttp://a.cn/\xE7\x9B\xB8\xE5\x86\x8C.jpg\r\n\r\n   https://b.cn/2.jpg  \r\nnot an address\nftp://c.cn/3.jpg\n"},
        {"gbk",
         "http://a.cn/\xCF\xE0\xB2\xE1.jpg\r\n\r\nhttps://b.cn/2.jpg\r\nnot an address\r\nftp://c.cn/3.jpg"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        WriteFileBytes(dir.File(file.name), file.bytes);
        DownloadListFile list;
        ASSERT_TRUE(ReadDownloadList(dir.File(file.name), list));
        const QList<ListLine> &urls = list.m_urls;
        const QList<int> &bad = list.m_badLines;
        ASSERT_EQ(urls.size(), 2);
        EXPECT_EQ(urls[0].m_nLine, 1);
        EXPECT_EQ(urls[0].m_strUrl, QStringLiteral("http://a.cn/相册.jpg"));
        EXPECT_EQ(urls[1].m_nLine, 3);
        EXPECT_EQ(urls[1].m_strUrl, QStringLiteral("https://b.cn/2.jpg"));
        EXPECT_EQ(bad, (QList<int>{4, 5}));
    }
    DownloadListFile list;
    EXPECT_FALSE(ReadDownloadList(dir.File("absent"), list));
}

TEST(DownloadList, PlainAsciiEndsAtANulAsGbkDoes)
{
    TempDir dir;
    // The explicit length of 58 keeps the embedded NUL and the third address in the bytes, because
    // the literal alone would end at the NUL.
    WriteFileBytes(dir.File("list"),
                   QByteArray("http://a.cn/1.jpg\r\nhttp://a.cn/2.jpg\0\r\nhttp://a.cn/3.jpg\r\n", 58));
    DownloadListFile list;
    ASSERT_TRUE(ReadDownloadList(dir.File("list"), list));
    // Reading stops at the NUL, so the third address is never seen and nothing is reported as bad.
    ASSERT_EQ(list.m_urls.size(), 2);
    EXPECT_EQ(list.m_urls[1].m_strUrl, QStringLiteral("http://a.cn/2.jpg"));
    EXPECT_TRUE(list.m_badLines.isEmpty());
}

TEST(DownloadList, ImportRefusesFilesWithoutAddresses)
{
    TempDir appDir, dir;
    RecordingHost host;
    CGleanerEngine engine(host, appDir.Path());
    WriteFileBytes(dir.File("empty.txt"), "\r\n  \r\nhello\r\n");
    EXPECT_FALSE(engine.ImportDownloadList(dir.File("empty.txt")));
    EXPECT_FALSE(engine.ImportDownloadList(dir.File("absent.txt")));
    EXPECT_EQ(host.Messages(),
              (QStringList{"下载文件第3行不是网址，已跳过", "下载文件里没有网址：" + dir.File("empty.txt"),
                           "无法读取下载文件：" + dir.File("absent.txt")}));
    // Neither refused import starts a download, so the engine stays idle.
    EXPECT_EQ(engine.m_nDownState.load(), DOWN_IDLE);
}

} // namespace
