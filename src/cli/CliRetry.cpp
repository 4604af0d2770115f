/*
 * Reads the report an earlier run left and, when any album in it has failed pictures, fetches
 * those pictures again and reports the retry as a run of its own. RunRetry works in a fixed order:
 * it parses the arguments, checks that the program folder exists, reads the report and checks it
 * for failures. Only then does Retry build a host and an engine. Retry sets the host's save path
 * before the engine is made and keeps Ctrl-C attached for the start and the wait. It hands the
 * engine's new report to FinishRun, which decides the output and the exit code.
 */
#include "CliRetry.h"

#include "CliArgs.h"
#include "CliDownload.h"
#include "CliFetch.h"
#include "CliHost.h"
#include "CliInterrupt.h"
#include "GleanerEngine.h"
#include "JobReport.h"
#include "SiteRegistry.h"
#include "Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The parsed command line; output holds the report choices that ReportOptions reads and FinishRun
// applies.
struct RetryOptions {
    QString appDir;
    QString reportFile;
    int site = 0;
    ReportOutput output;
};

// Returns an empty string on success, else the message that RunRetry passes to UsageError. For
// example, "retry a.json b.json" stops here with the one-report-file message.
QString ParseRetry(const QStringList &argv, RetryOptions &options)
{
    CliArgs args;
    const QString problem = CliArgs::Parse(
        argv, QStringList{QStringLiteral("app-dir"), QStringLiteral("site")} + kReportValueOptions, args,
        kReportFlags);
    if (!problem.isEmpty())
        return problem;
    if (args.m_positional.size() != 1)
        return Translate("Cli", "retry needs exactly one report file");
    // A false result from Number for --site becomes a usage message that names the allowed range,
    // 0 to kSiteCount-1.
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, options.site))
        return Translate("Cli", "--site takes a site index from 0 to %1").arg(kSiteCount - 1);
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.reportFile = args.m_positional.first();
    options.output = ReportOptions(args);
    return QString();
}

// An unreadable file and a file that JobReport::FromJson rejects get different messages. Both
// return false, which RunRetry turns into EXIT_FAILED rather than a usage error.
bool ReadReport(const QString &path, JobReport &report, FILE *err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Print(err, Translate("Cli", "gleaner-cli: could not read %1: %2\n").arg(path, file.errorString()));
        return false;
    }
    if (!JobReport::FromJson(file.readAll(), report)) {
        Print(err, Translate("Cli", "gleaner-cli: %1 is not a report of gleaner-cli\n").arg(path));
        return false;
    }
    return true;
}

bool HasFailures(const JobReport &report)
{
    // True when at least one album has a failure; a report with no albums gives false.
    return std::any_of(report.m_albums.begin(), report.m_albums.end(),
                       [](const AlbumReport &album) { return !album.m_failures.isEmpty(); });
}

// The engine wants a save folder before it starts; each picture then goes
// to its own recorded path, so the first one's folder serves.
QString FirstFailureFolder(const JobReport &report)
{
    // Albums are taken in report order, and the first one with failures decides the folder. The
    // empty result is not reached from RunRetry, which calls Retry only after HasFailures.
    for (const AlbumReport &album : report.m_albums) {
        if (!album.m_failures.isEmpty())
            return QFileInfo(album.m_failures.first().m_strPath).absolutePath();
    }
    return QString();
}

// Fetches the failures again and reports the retry as a run of its own.
int Retry(const RetryOptions &options, const JobReport &failed, FILE *out, FILE *err)
{
    // Declared before the engine, so the watch is destroyed after it.
    InterruptWatch interrupt;
    CliHost host(err);
    host.m_strSavePath = FirstFailureFolder(failed);
    CGleanerEngine engine(host, options.appDir);
    engine.SetSiteFamilies(SiteFamilyTable());
    engine.m_nSite = options.site;
    interrupt.Attach(&engine);
    // The wait runs whether or not the retry started. A failed start is reported only afterwards,
    // as EXIT_FAILED, with no failure list or report printed.
    const bool started = engine.StartRetry(failed);
    engine.WaitForDownload();
    interrupt.Attach(nullptr);
    if (!started) {
        Print(err, Translate("Cli", "gleaner-cli: the retry did not start\n"));
        return EXIT_FAILED;
    }
    // Failures and the stop notice go to err before FinishRun writes the report and picks the exit
    // code.
    PrintFailures(host, err);
    if (interrupt.Interrupted())
        Print(err, Translate("Cli", "gleaner-cli: stopped\n"));
    return FinishRun(engine.Report(), options.output, out, err);
}

} // namespace

int RunRetry(const QStringList &argv, FILE *out, FILE *err)
{
    RetryOptions options;
    const QString problem = ParseRetry(argv, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (!AppDirExists(options.appDir, err))
        return EXIT_FAILED;
    JobReport failed;
    if (!ReadReport(options.reportFile, failed, err))
        return EXIT_FAILED;
    if (!HasFailures(failed)) {
        // A listing that failed or a run cut short cannot be made good
        // picture by picture.
        Print(err,
              Translate("Cli", "gleaner-cli: %1 names no picture to fetch again\n").arg(options.reportFile));
        // With nothing to fetch, the exit follows the old report: 0 when it was Complete, else 1.
        return failed.Complete() ? EXIT_OK : EXIT_FAILED;
    }
    return Retry(options, failed, out, err);
}
