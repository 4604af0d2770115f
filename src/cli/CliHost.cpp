/*
 * Turns the engine's callbacks into terminal output on the error stream. Text mode draws a redrawn
 * progress bar when that stream is a terminal and throttled plain lines when it is not; after
 * UseJsonProgress, events go to JsonProgress instead. Text and bar writes take m_lock, and
 * EndProgressLine runs under it before any other text, so a half-drawn bar never shares a line
 * with a message. Questions use the answer set from the command line or read one line from
 * standard input. Picture failures are only collected here, for the caller to print after the run.
 */
#include "CliHost.h"

#include "CliFetch.h"
#include "Translation.h"

#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;
// Used only when the error stream is not a terminal, to print at most about one progress line a
// second.
constexpr auto kPlainLineEvery = std::chrono::seconds(1);

QString Bar(int finished, int total)
{
    // Multiplying before dividing keeps integer precision: 7 of 20 gives 30*7/20 = 10 marks. A
    // zero total draws a full bar rather than dividing by zero.
    const int filled = total > 0 ? kBarWidth * finished / total : kBarWidth;
    // The leading carriage return and the missing line feed let each call overwrite the previous
    // bar in place, until EndProgressLine closes the line.
    return QStringLiteral("\r[%1%2] %3/%4")
        .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
        .arg(finished)
        .arg(total);
}

} // namespace

// Fixed at construction: a terminal gets the redrawn bar, anything else (a file, a pipe) gets
// separate lines.
CliHost::CliHost(FILE *err) : m_err(err), m_bTerminal(isatty(fileno(err)) != 0) {}

void CliHost::EndProgressLine()
{
    // Caller must hold m_lock. A line feed is written only when a bar is pending, so later text
    // starts on a fresh line without leaving blank ones.
    if (m_bProgressShown)
        Print(m_err, QStringLiteral("\n"));
    m_bProgressShown = false;
}

void CliHost::MessageBox(const QString &text)
{
    // JSON mode skips the lock and the bar handling; DownloadProgress never draws a bar in this
    // mode.
    if (m_pJson) {
        m_pJson->Message(text);
        return;
    }
    std::lock_guard lock(m_lock);
    EndProgressLine();
    Print(m_err, QStringLiteral("gleaner-cli: %1\n").arg(Printable(text, true)));
}

bool CliHost::AskYesNo(const QString &text)
{
    std::lock_guard lock(m_lock);
    EndProgressLine();
    // The lock is held while waiting for the answer, so other threads' output waits until the user
    // has replied.
    if (m_answer == ANSWER_ASK) {
        if (m_pJson)
            m_pJson->Question(text, std::nullopt);
        else
            Print(m_err, QStringLiteral("gleaner-cli: %1 [y/N] ").arg(Printable(text, true)));
        return AskOnTerminal();
    }
    // A preset answer is still printed or sent as an event, so the log shows which answer was
    // used.
    const bool yes = m_answer == ANSWER_YES;
    if (m_pJson) {
        m_pJson->Question(text, yes);
        return yes;
    }
    Print(m_err, QStringLiteral("gleaner-cli: %1 %2\n")
                     .arg(Printable(text, true), yes ? Translate("Cli", "yes") : Translate("Cli", "no")));
    return yes;
}

bool CliHost::AskOnTerminal()
{
    char line[64] = {};
    // End of input or a read error counts as no. Only the first character decides, so "yes" and
    // "Y" mean yes and an empty line means no.
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    return line[0] == 'y' || line[0] == 'Y';
}

// Album changes are worth a line; the detail label is shown as progress.
void CliHost::SetStatusText(int labelId, const QString &text)
{
    // Only a non-empty phase label becomes a line; the other labels are covered by the progress
    // display.
    if (labelId != LABEL_PHASE || text.isEmpty() || m_pJson)
        return;
    std::lock_guard lock(m_lock);
    EndProgressLine();
    Print(m_err, Printable(text, true) + QLatin1Char('\n'));
}

void CliHost::DownloadProgress(int finished, int total)
{
    if (m_pJson)
        return;
    std::lock_guard lock(m_lock);
    if (m_bTerminal) {
        Print(m_err, Bar(finished, total));
        m_bProgressShown = true;
        // Reaching the total ends the bar's line, so the next message starts below the finished
        // bar.
        if (finished >= total)
            EndProgressLine();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first call (finished 0) and the last (finished reaching total) always print. In between,
    // calls closer than a second to the last printed line are dropped: updates every 0.2 s print
    // about one line a second.
    if (finished < total && finished > 0 && now - m_lastLine < kPlainLineEvery)
        return;
    m_lastLine = now;
    Print(m_err, Translate("Cli", "downloaded %1/%2\n").arg(finished).arg(total));
}

void CliHost::PictureFailed(const QString &url, const QString &reason)
{
    std::lock_guard lock(m_lock);
    // Failures returns a copy taken under the same lock.
    m_failures.append({url, reason});
}

QList<CliHost::Failure> CliHost::Failures() const
{
    std::lock_guard lock(m_lock);
    return m_failures;
}

// These job, album and picture events produce output only in JSON mode; text mode shows progress
// through DownloadProgress.
void CliHost::JobStarted(int albums)
{
    if (m_pJson)
        m_pJson->JobStarted(albums);
}

void CliHost::AlbumStarted(int number, int albums, const QString &name, int declared)
{
    if (m_pJson)
        m_pJson->AlbumStarted(number, albums, name, declared);
}

void CliHost::PictureDone(const QString &url, const QString &path, qint64 bytes, const QString &reason)
{
    if (m_pJson)
        m_pJson->PictureDone(url, path, bytes, reason);
}

void CliHost::AlbumDone(int number, const AlbumReport &album)
{
    if (m_pJson)
        m_pJson->AlbumDone(number, album);
}

void CliHost::JobDone(const JobReport &report)
{
    if (m_pJson)
        m_pJson->JobDone(report);
}

// No window can be opened here, so the person is told what to do and the page is reported closed;
// the auto-close time is ignored.
int CliHost::OpenPageWindow(const QString &url, int)
{
    MessageBox(Translate("Cli",
                         "this page needs a person: %1\n"
                         "  log in to this site (or answer its question) in the desktop "
                         "program, through its login menu, then run this command again")
                   .arg(url));
    return PAGE_CLOSED;
}
