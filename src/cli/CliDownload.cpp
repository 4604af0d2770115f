#include "CliDownload.h"

#include "CliArgs.h"
#include "CliFetch.h"
#include "CliHost.h"
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "SiteRegistry.h"
#include "SiteTable.h"

#include <QDir>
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

// Failures by the line their address stands on, read from the list again.
// Returns whether every line of the list was an address.
bool ReportFailures(const CliHost &host, const QString &listFile, FILE *err)
{
    QList<ListLine> lines;
    QList<int> badLines;
    ReadDownloadList(listFile, lines, badLines);
    QHash<QString, int> numbers;
    for (const ListLine &line : lines)
        numbers.insert(line.m_strUrl, line.m_nLine);
    for (const CliHost::Failure &failure : host.Failures()) {
        const int line = numbers.value(failure.m_strUrl);
        const QString where = line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
        Print(err, QStringLiteral("gleaner-cli: %1%2 did not arrive (%3)\n")
                       .arg(where, failure.m_strUrl, failure.m_strReason));
    }
    return badLines.isEmpty();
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

    CliHost host(err);
    host.m_strSavePath = options.saveDir;
    CGleanerEngine engine(host, options.appDir);
    engine.SetPhotoListTable(SitePhotoListers());
    engine.m_nSite = options.site;
    if (!engine.ImportDownloadList(options.listFile))
        return EXIT_FAILED;
    engine.WaitForDownload();

    const bool allAddresses = ReportFailures(host, options.listFile, err);
    const int failed = engine.RunFailed();
    const int arrived = engine.RunPictures() - failed;
    Print(out, QStringLiteral("%1 %2 arrived, %3 failed\n")
                   .arg(arrived)
                   .arg(arrived == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"))
                   .arg(failed));
    const bool complete = failed == 0 && arrived > 0 && allAddresses;
    return complete ? EXIT_OK : EXIT_FAILED;
}
