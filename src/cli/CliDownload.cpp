#include "CliDownload.h"

#include "CliArgs.h"
#include "CliFetch.h"
#include "CliHost.h"
#include "CliInterrupt.h"
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "SiteRegistry.h"
#include "SiteTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>


namespace {

struct GetListOptions {
    QString appDir;
    QString saveDir;
    QString listFile;
    int site = 0;
};

QString ParseGetList(const QStringList &argv, GetListOptions &options)
{
    CliArgs args;
    const QString problem = CliArgs::Parse(
        argv, {QStringLiteral("app-dir"), QStringLiteral("site"), QStringLiteral("save")}, args);
    if (!problem.isEmpty())
        return problem;
    if (args.m_positional.size() != 1)
        return QStringLiteral("get-list needs exactly one list file");
    if (!args.Has(QStringLiteral("save")) || args.Value(QStringLiteral("save")).trimmed().isEmpty())
        return QStringLiteral("get-list needs --save DIR");
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, options.site))
        return QStringLiteral("--site takes a site index from 0 to %1").arg(kSiteCount - 1);
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.saveDir = QDir(args.Value(QStringLiteral("save"))).absolutePath();
    options.listFile = args.m_positional.first();
    return QString();
}

// Failures by the line their address stands on.
void ReportFailures(const CliHost &host, const DownloadListFile &list, FILE *err)
{
    QHash<QString, int> numbers;
    for (const ListLine &line : list.m_urls)
        numbers.insert(line.m_strUrl, line.m_nLine);
    for (const CliHost::Failure &failure : host.Failures()) {
        const int line = numbers.value(failure.m_strUrl);
        const QString where = line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
        Print(err, QStringLiteral("gleaner-cli: %1%2 did not arrive (%3)\n")
                       .arg(where, Printable(failure.m_strUrl), Printable(failure.m_strReason)));
    }
}

// Pictures of the job that are on disk.
int ArrivedFiles(const DownloadJob &job)
{
    int arrived = 0;
    for (const QString &name : job.m_arrFileNames)
        arrived += QFileInfo::exists(job.m_strFolder + name) ? 1 : 0;
    return arrived;
}

struct GetListOutcome {
    int arrived = 0;
    int failed = 0;
    bool allAddresses = false;
};

// Runs the download; false when it could not start (the engine said why).
bool DownloadList(const GetListOptions &options, CliHost &host, InterruptWatch &interrupt,
                  FILE *err, GetListOutcome &outcome)
{
    CGleanerEngine engine(host, options.appDir);
    engine.ReportSettingsProblem();
    engine.SetPhotoListTable(SitePhotoListers());
    engine.m_nSite = options.site;
    interrupt.Attach(&engine);
    DownloadListFile list;
    const bool started = engine.ImportDownloadList(options.listFile, &list);
    engine.WaitForDownload();
    interrupt.Attach(nullptr);
    if (!started)
        return false;
    ReportFailures(host, list, err);
    outcome.allAddresses = list.m_badLines.isEmpty();
    outcome.failed = engine.RunFailed();
    outcome.arrived = engine.RunPictures() - outcome.failed;
    if (interrupt.Interrupted()) {
        outcome.arrived = ArrivedFiles(engine.m_job);
        outcome.failed = engine.m_job.Count() - outcome.arrived;
        Print(err, QStringLiteral("gleaner-cli: stopped\n"));
    }
    return true; // the engine's end waits for stopped transfers to clean up
}

} // namespace

int RunGetList(const QStringList &argv, FILE *out, FILE *err)
{
    GetListOptions options;
    const QString problem = ParseGetList(argv, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (!QDir(options.appDir).exists()) {
        Print(err, QStringLiteral("gleaner-cli: no folder %1\n").arg(options.appDir));
        return EXIT_FAILED;
    }
    InterruptWatch interrupt;
    CliHost host(err);
    host.m_strSavePath = options.saveDir;
    GetListOutcome outcome;
    if (!DownloadList(options, host, interrupt, err, outcome))
        return EXIT_FAILED;
    PrintArrived(out, outcome.arrived, outcome.failed);
    const bool complete = outcome.failed == 0 && outcome.arrived > 0 && outcome.allAddresses;
    return complete ? EXIT_OK : EXIT_FAILED;
}

void PrintArrived(FILE *out, int arrived, int failed)
{
    Print(out, QStringLiteral("%1 %2 arrived, %3 failed\n")
                   .arg(arrived)
                   .arg(arrived == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"))
                   .arg(failed));
}

int PrintDownloadSummary(const CGleanerEngine &engine, const CliHost &host, bool interrupted,
                         FILE *out, FILE *err)
{
    for (const CliHost::Failure &failure : host.Failures())
        Print(err, QStringLiteral("gleaner-cli: %1 did not arrive (%2)\n")
                       .arg(Printable(failure.m_strUrl), Printable(failure.m_strReason)));
    if (interrupted)
        Print(err, QStringLiteral("gleaner-cli: stopped\n"));
    const int failed = engine.RunFailed();
    const int arrived = engine.RunPictures() - failed;
    PrintArrived(out, arrived, failed);
    return failed == 0 && arrived > 0 && !interrupted ? EXIT_OK : EXIT_FAILED;
}
