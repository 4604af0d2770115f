/*
 * Shows the per-site download parameters and naming rules stored in soft.dat in a program folder,
 * after changing one site's parameters when asked. RunSettings parses the options, checks the
 * folder and loads the settings block. A damage message from the load is only printed, and the
 * command goes on with the block as loaded. The block is saved only when one of the four parameter
 * options was given and ChangeParams accepted them. Last comes a header and one tab-separated line
 * per site.
 */
#include "CliSettings.h"

#include "CliArgs.h"
#include "CliFetch.h"
#include "Settings.h"
#include "SiteRegistry.h"
#include "Translation.h"

#include <QDir>

namespace {

const char *NameSourceText(quint8 source)
{
    // QT_TRANSLATE_NOOP only marks these texts for translation; SiteLine translates them when
    // printing.
    static const char *const texts[] = {QT_TRANSLATE_NOOP("Cli", "description"),
                                        QT_TRANSLATE_NOOP("Cli", "number"),
                                        QT_TRANSLATE_NOOP("Cli", "address")};
    // Name sources 0, 1 and 2 map to the three texts; any other value prints "?".
    return source < 3 ? texts[source] : "?";
}

QString SiteLine(int site, const SettingsBlock &block)
{
    const DownloadParams &params = block.m_params[size_t(site)];
    const NamingRule &rule = block.m_rules[size_t(site)];
    // Ten columns, in the order of the header RunSettings prints. The options go out in hex, so a
    // value of 10 shows as "0xa". Folder mode 0 shows "album name" and every other mode shows
    // "none".
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t0x%7\t%8\t%9\t%10\n")
        .arg(site)
        .arg(SiteNames().value(site))
        .arg(params.m_nWorkers)
        .arg(params.m_nTimeout)
        .arg(params.m_nMinSizeK)
        .arg(params.m_nMaxSizeK)
        .arg(rule.m_nOptions, 0, 16)
        .arg(Translate("Cli", NameSourceText(rule.m_nNameSource)))
        .arg(rule.m_nFolderMode == 0 ? Translate("Cli", "album name") : Translate("Cli", "none"))
        .arg(rule.m_strFilePrefix.Text());
}

// The download-parameter dialog's checks: 1 to 15 workers, a time-out of
// 10 seconds to an hour, a minimum size not above a maximum that is set.
QString ChangeParams(const CliArgs &args, SettingsBlock &block)
{
    int site = 0;
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, site))
        return Translate("Cli", "--site takes a site index from 0 to %1").arg(kSiteCount - 1);
    // The change is built on a copy, so the block is untouched unless every check below passes.
    DownloadParams params = block.m_params[size_t(site)];
    // Each local starts at the stored value, and that value is what gets written back for any
    // option Number leaves unchanged.
    int workers = params.m_nWorkers, timeout = params.m_nTimeout;
    int minKb = params.m_nMinSizeK, maxKb = params.m_nMaxSizeK;
    // The && chain stops at the first option that Number rejects, and all rejections share one
    // message.
    const bool numbers = args.Number(QStringLiteral("workers"), 1, kMaxWorkers, workers)
                         && args.Number(QStringLiteral("timeout"), kMinTimeout, kMaxTimeout, timeout)
                         && args.Number(QStringLiteral("min-kb"), 0, 65535, minKb)
                         && args.Number(QStringLiteral("max-kb"), 0, 65535, maxKb);
    // The ranges checked above keep every value within quint16. A --min-kb of 500 against a stored
    // maximum of 200 is still refused, by AreValidParams.
    const DownloadParams changed{quint16(minKb), quint16(maxKb), quint16(workers), quint16(timeout)};
    if (!numbers || !AreValidParams(changed))
        return Translate("Cli",
                         "bad values: --workers takes 1 to 15, --timeout 10 to 3600 seconds, "
                         "--min-kb and --max-kb 0 to 65535, the minimum not above a maximum that is set");
    block.m_params[size_t(site)] = changed;
    return QString();
}

// Only the four parameter options count, so --site alone neither changes nor saves anything.
bool ChangesParams(const CliArgs &args)
{
    for (const char *name : {"workers", "timeout", "min-kb", "max-kb"})
        if (args.Has(QLatin1String(name)))
            return true;
    return false;
}

} // namespace

int RunSettings(const QStringList &argv, FILE *out, FILE *err)
{
    CliArgs args;
    QString problem =
        CliArgs::Parse(argv,
                       {QStringLiteral("app-dir"), QStringLiteral("site"), QStringLiteral("workers"),
                        QStringLiteral("timeout"), QStringLiteral("min-kb"), QStringLiteral("max-kb")},
                       args);
    // Plain arguments are reported only when the parse itself succeeded, so a parse error's
    // message wins.
    if (problem.isEmpty() && !args.m_positional.isEmpty())
        problem = Translate("Cli", "settings takes no plain arguments");
    if (!problem.isEmpty())
        return UsageError(err, problem);
    const QString appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    if (!AppDirExists(appDir, err))
        return EXIT_FAILED;
    SettingsBlock block;
    const QString damage = LoadSoftDat(appDir, block);
    if (!damage.isEmpty())
        Print(err, QStringLiteral("gleaner-cli: %1\n").arg(damage));
    // soft.dat is rewritten only when a parameter option was given and accepted; a bad value exits
    // with a usage error before anything is saved.
    if (ChangesParams(args)) {
        problem = ChangeParams(args, block);
        if (!problem.isEmpty())
            return UsageError(err, problem);
        if (!SaveSoftDat(appDir, block)) {
            Print(err, Translate("Cli", "gleaner-cli: cannot write %1/soft.dat\n").arg(appDir));
            return EXIT_FAILED;
        }
    }
    Print(out, QStringLiteral(
                   "site\tname\tworkers\ttimeout\tmin_kb\tmax_kb\toptions\tfile_name\tfolder\tprefix\n"));
    for (int site = 0; site < kSiteCount; ++site)
        Print(out, SiteLine(site, block));
    return EXIT_OK;
}
