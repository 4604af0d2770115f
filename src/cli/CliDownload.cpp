#include "CliDownload.h"

#include "CliArgs.h"
#include "CliAria2.h"
#include "CliFetch.h"
#include "CliHost.h"
#include "CliInterrupt.h"
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "JobReport.h"
#include "SiteRegistry.h"
#include "Translation.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Every line that carries a site's text (album names, addresses, reasons)
// goes out through here.
void PrintLine(FILE *stream, const QString &line)
{
    Print(stream, Printable(line) + QLatin1Char('\n'));
}

struct GetListOptions {
    QString appDir;
    QString saveDir;
    QString listFile;
    int site = 0;
    ReportOutput output;
    bool jsonProgress = false;
    PictureHandOff handOff;
};

QString ParseGetList(const QStringList &argv, GetListOptions &options)
{
    CliArgs args;
    const QStringList valued = QStringList{QStringLiteral("app-dir"), QStringLiteral("site"),
                                           QStringLiteral("save"), kProgressOption}
                               + kReportValueOptions + kAria2Options;
    const QString problem = CliArgs::Parse(argv, valued, args, kReportFlags);
    if (!problem.isEmpty())
        return problem;
    if (args.m_positional.size() != 1)
        return Translate("Cli", "get-list needs exactly one list file");
    if (!args.Has(QStringLiteral("save")) || args.Value(QStringLiteral("save")).trimmed().isEmpty())
        return Translate("Cli", "get-list needs --save DIR");
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, options.site))
        return Translate("Cli", "--site takes a site index from 0 to %1").arg(kSiteCount - 1);
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.saveDir = QDir(args.Value(QStringLiteral("save"))).absolutePath();
    options.listFile = args.m_positional.first();
    options.output = ReportOptions(args);
    QString optionProblem;
    options.jsonProgress = JsonProgressWanted(args, optionProblem);
    if (optionProblem.isEmpty())
        Aria2Options(args, options.handOff, optionProblem);
    options.output.m_bHandOff = bool(options.handOff);
    return optionProblem;
}

// Failures by the line their address stands on.
void ReportFailures(const CliHost &host, const DownloadListFile &list, FILE *err)
{
    QHash<QString, int> numbers;
    for (const ListLine &line : list.m_urls)
        numbers.insert(line.m_strUrl, line.m_nLine);
    for (const CliHost::Failure &failure : host.Failures()) {
        const int line = numbers.value(failure.m_strUrl);
        const QString where = line > 0 ? Translate("Cli", "line %1: ").arg(line) : QString();
        PrintLine(err, Translate("Cli", "gleaner-cli: %1%2 did not arrive (%3)")
                           .arg(where, failure.m_strUrl, failure.m_strReason));
    }
}

struct GetListOutcome {
    JobReport report;
    bool allAddresses = false;
};

// Runs the download; false when it could not start (the engine said why).
bool DownloadList(const GetListOptions &options, CliHost &host, InterruptWatch &interrupt, FILE *err,
                  GetListOutcome &outcome)
{
    CGleanerEngine engine(host, options.appDir);
    engine.ReportSettingsProblem();
    engine.SetSiteFamilies(SiteFamilyTable());
    engine.m_nSite = options.site;
    engine.m_handOff = options.handOff;
    interrupt.Attach(&engine);
    DownloadListFile list;
    const bool started = engine.ImportDownloadList(options.listFile, &list);
    engine.WaitForDownload(); // the engine's end waits for stopped transfers to clean up
    interrupt.Attach(nullptr);
    if (!started)
        return false;
    // JSON events have told the failures and the stop already.
    if (!host.JsonProgressOn()) {
        ReportFailures(host, list, err);
        if (interrupt.Interrupted())
            Print(err, Translate("Cli", "gleaner-cli: stopped\n"));
    }
    outcome.allAddresses = list.m_badLines.isEmpty();
    outcome.report = engine.Report();
    return true;
}

QString CountText(int count)
{
    return count < 0 ? QStringLiteral("?") : QString::number(count);
}

QString AlbumLine(const AlbumReport &album)
{
    const QString reasons = album.GroupedReasons();
    // One pass of arg(), so a "%1" in a name stays as it is.
    const QString sent = album.m_nSent > 0 ? Translate("Cli", ", sent %1").arg(album.m_nSent) : QString();
    return Translate("Cli", "album \"%1\": declared %2, listed %3, arrived %4%5, skipped %6, failed %7%8")
        .arg(album.m_strName, CountText(album.m_nDeclared), QString::number(album.m_nListed),
             QString::number(album.m_nArrived), sent, QString::number(album.m_nSkipped),
             QString::number(album.Failed()),
             reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons));
}

// "N pictures arrived, M failed": the last line, which scripts read.
void PrintArrived(FILE *out, int arrived, int failed)
{
    Print(out, Translate("Cli", "%1 %2 arrived, %3 failed\n")
                   .arg(arrived)
                   .arg(arrived == 1 ? Translate("Cli", "picture") : Translate("Cli", "pictures"))
                   .arg(failed));
}

// "N pictures sent to aria2, M failed": the last line of a hand-off.
void PrintSent(FILE *out, int sent, int failed)
{
    Print(out, Translate("Cli", "%1 %2 sent to aria2, %3 failed\n")
                   .arg(sent)
                   .arg(sent == 1 ? Translate("Cli", "picture") : Translate("Cli", "pictures"))
                   .arg(failed));
}

void PrintSummary(const JobReport &report, bool handOff, FILE *out)
{
    for (const AlbumReport &album : report.m_albums) {
        PrintLine(out, AlbumLine(album));
        if (!album.m_strListError.isEmpty())
            PrintLine(out, Translate("Cli", "album \"%1\": listing failed: %2")
                               .arg(album.m_strName, album.m_strListError));
        else if (album.CameEmpty() && album.m_nListed == 0) // failures would have said it
            PrintLine(out, QStringLiteral("album \"%1\": nothing saved: %2 declared, none listed")
                               .arg(album.m_strName, QString::number(album.m_nDeclared)));
    }
    if (!report.m_strStopReason.isEmpty())
        PrintLine(out, Translate("Cli", "the run ended early: %1").arg(report.m_strStopReason));
    if (handOff)
        PrintSent(out, report.Sent(), report.Failed());
    else
        PrintArrived(out, report.Arrived(), report.Failed());
}

// Whole or not at all: a failed write never leaves half a report behind.
bool WriteReport(const JobReport &report, const QString &path, FILE *err)
{
    const QString failure = WriteWholeFile(path, report.ToJson());
    if (failure.isEmpty())
        return true;
    Print(err, Translate("Cli", "gleaner-cli: could not write the report: %1\n").arg(failure));
    return false;
}

} // namespace

int RunGetList(const QStringList &argv, FILE *out, FILE *err)
{
    GetListOptions options;
    const QString problem = ParseGetList(argv, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (!AppDirExists(options.appDir, err))
        return EXIT_FAILED;
    InterruptWatch interrupt;
    CliHost host(err);
    host.m_strSavePath = options.saveDir;
    if (options.jsonProgress)
        host.UseJsonProgress();
    GetListOutcome outcome;
    if (!DownloadList(options, host, interrupt, err, outcome))
        return EXIT_FAILED;
    const int status = FinishRun(outcome.report, options.output, out, err);
    return outcome.allAddresses ? status : EXIT_FAILED;
}

ReportOutput ReportOptions(const CliArgs &args)
{
    ReportOutput output;
    output.m_bJson = args.Has(QStringLiteral("json"));
    if (args.Has(QStringLiteral("report")))
        output.m_strFile = QFileInfo(args.Value(QStringLiteral("report"))).absoluteFilePath();
    return output;
}

int FinishRun(const JobReport &report, const ReportOutput &output, FILE *out, FILE *err)
{
    if (output.m_bJson)
        Print(out, QString::fromUtf8(report.ToJson()));
    else
        PrintSummary(report, output.m_bHandOff, out);
    if (!output.m_strFile.isEmpty() && !WriteReport(report, output.m_strFile, err))
        return EXIT_FAILED;
    const bool anything = report.Listed() > 0 || report.Skipped() > 0;
    return report.Complete() && anything ? EXIT_OK : EXIT_FAILED;
}

void PrintFailures(const CliHost &host, FILE *err)
{
    for (const CliHost::Failure &failure : host.Failures())
        PrintLine(err, Translate("Cli", "gleaner-cli: %1 did not arrive (%2)")
                           .arg(failure.m_strUrl, failure.m_strReason));
}
