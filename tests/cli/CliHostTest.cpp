// The terminal host: a progress bar on a terminal, plain lines elsewhere.
#include "CliHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything written to stream so far, read back from the other end.
std::string Drain(int fd)
{
    std::string text;
    char buffer[4096];
    // Stops when read returns 0 at end of file, or -1 when the nonblocking terminal has nothing
    // more waiting.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    return text;
}

TEST(CliHost, DrawsABarOnATerminal)
{
    // A pseudo-terminal makes the stream a terminal for CliHost, so it draws a bar instead of
    // printing lines.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    FILE *terminal = fopen(ptsname(master), "w");
    ASSERT_NE(terminal, nullptr);
    {
        CliHost host(terminal);
        host.DownloadProgress(5, 10);
        host.DownloadProgress(10, 10);
        fflush(terminal);
    }
    // The stream is closed only after the host's scope has ended.
    fclose(terminal);
    // Switches to nonblocking so Drain returns once the terminal is empty instead of waiting for
    // more.
    fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string shown = Drain(master);
    close(master);
    // The bar is 30 characters wide and fills in proportion: 5 of 10 gives 15 '#' and 15 '.'.
    EXPECT_NE(shown.find("\r[###############...............] 5/10"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r[##############################] 10/10"), std::string::npos) << shown;
}

TEST(CliHost, WritesPlainLinesElsewhere)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    FILE *stream = fdopen(pipeFds[1], "w");
    {
        CliHost host(stream);
        host.DownloadProgress(0, 3);
        host.DownloadProgress(1, 3); // within a second of the last line: not shown
        host.DownloadProgress(3, 3);
        host.MessageBox(QStringLiteral("请先设置保存路径"));
        fflush(stream);
    }
    fclose(stream);
    const std::string shown = Drain(pipeFds[0]);
    close(pipeFds[0]);
    // On a pipe, each progress report that is shown becomes a plain line, and each message is
    // prefixed with the program name.
    EXPECT_EQ(shown, "downloaded 0/3\ndownloaded 3/3\ngleaner-cli: 请先设置保存路径\n");
}

TEST(CliHost, SiteTextCannotDriveTheTerminal)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    FILE *stream = fdopen(pipeFds[1], "w");
    {
        CliHost host(stream);
        host.SetStatusText(LABEL_PHASE, QString::fromUtf16(u"正在下载：\u001B[2J\u202Etrip\u009B"));
        host.MessageBox(QString::fromUtf16(u"bad\u001B]0;x\u0007 name\nsecond\u2066 line"));
        fflush(stream);
    }
    fclose(stream);
    const std::string shown = Drain(pipeFds[0]);
    close(pipeFds[0]);
    // Escape, bidi and other control characters are removed while the printable text around them
    // stays; the newline inside the message is kept.
    EXPECT_EQ(shown, "正在下载：[2Jtrip\ngleaner-cli: bad]0;x name\nsecond line\n");
}

} // namespace
