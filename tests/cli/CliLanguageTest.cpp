// gleaner-cli speaks the language of the locale it runs under: its own
// messages, the engine's and the sites' all in Chinese for a Chinese
// locale, all in English otherwise, never a mix.
#include "CliRunner.h"

using fixture::CliRun;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

const QStringList kChinese = {"LC_ALL=zh_CN.UTF-8", "LANG=zh_CN.UTF-8", "LANGUAGE=zh_CN"};
const QStringList kTraditional = {"LC_ALL=zh_TW.UTF-8", "LANG=zh_TW.UTF-8"};
const QStringList kGerman = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
const QStringList kPosix = {"LC_ALL=C", "LANG=C"};

class CliLanguageTest : public ::testing::Test {
protected:
    CliRun Run(const QStringList &args, const QStringList &environment)
    {
        return fixture::RunCli(args, dataHome.Path(), &server, true, environment);
    }

    fixture::FixtureServer server;
    fixture::TempDir dataHome, appDir, save, work;
};

// A download list with one picture and one line that is not an address:
// the engine's complaint and the closing summary come out in one language.
TEST_F(CliLanguageTest, AListDownloadSpeaksOneLanguage)
{
    server.Route("pics.example.com", "/1.jpg", Reply::Text("\xFF\xD8 one", "image/jpeg"));
    WriteFileBytes(work.File("list.txt"), "https://pics.example.com/1.jpg\nnot an address\n");
    const struct {
        const char *name;
        QStringList environment;
        const char *skipped; // the engine's message
        const char *album;   // gleaner-cli's own lines
        const char *summary;
    } cases[] = {
        {"zh_CN", kChinese, "下载文件第2行不是网址，已跳过",
         "相册“list”：标称 1，列出 1，下载到 1，跳过 0，失败 0", "下载到 1 张图片，失败 0\n"},
        {"zh_TW", kTraditional, "下载文件第2行不是网址，已跳过",
         "相册“list”：标称 1，列出 1，下载到 1，跳过 0，失败 0", "下载到 1 张图片，失败 0\n"},
        {"C", kPosix, "Line(s) 2 of the download file are not addresses",
         "album \"list\": declared 1, listed 1, arrived 1, skipped 0, failed 0",
         "1 picture arrived, 0 failed\n"},
        {"de_DE", kGerman, "Line(s) 2 of the download file are not addresses",
         "album \"list\": declared 1, listed 1, arrived 1, skipped 0, failed 0",
         "1 picture arrived, 0 failed\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Run({"get-list", "--app-dir", appDir.Path(), "--save",
                                save.File(QString::fromUtf8(c.name)), work.File("list.txt")},
                               c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString(); // the bad line fails the run
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.skipped))) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.album))) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith(QString::fromUtf8(c.summary))) << run.out.toStdString();
    }
}

// Site messages and usage errors, which end before any request.
TEST_F(CliLanguageTest, SiteMessagesAndUsageErrorsFollowTheLocale)
{
    const struct {
        QStringList args;
        QStringList environment;
        const char *expected;
    } cases[] = {
        {{"list", "12345abc"}, kChinese, "gleaner-cli: 请直接输入QQ号进行下载\n"},
        {{"list", "12345abc"}, kPosix, "gleaner-cli: Enter the QQ number itself to download\n"},
        {{"list", "--bogus", "1"},
         kChinese,
         "gleaner-cli: 未知的选项“--bogus”\n用法见“gleaner-cli --help”。\n"},
        {{"list", "--bogus", "1"},
         kPosix,
         "gleaner-cli: unknown option '--bogus'\nTry 'gleaner-cli --help'.\n"},
        // LANGUAGE names the interface language before LANG, as in other programs.
        {{"frobnicate"}, {"LC_ALL=", "LANG=en_US.UTF-8", "LANGUAGE=zh_CN:en"}, "未知的命令“frobnicate”"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.args + c.environment).join(' ').toStdString());
        const QStringList args = QStringList{c.args[0], "--app-dir", appDir.Path()} + c.args.mid(1);
        const CliRun run = Run(args, c.environment);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.expected))) << run.err.toStdString();
    }
    EXPECT_TRUE(Run({"--help"}, kChinese).out.startsWith(QStringLiteral("用法：gleaner-cli <命令> [选项]")));
    EXPECT_TRUE(
        Run({"--help"}, kPosix).out.startsWith(QStringLiteral("Usage: gleaner-cli <command> [options]")));
}

} // namespace
