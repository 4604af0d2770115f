#include "CliSettings.h"

#include "CliFetch.h"
#include "Settings.h"
#include "SiteTable.h"

#include <QDir>

namespace {

const char *NameSourceText(quint8 source)
{
    static const char *const texts[] = {"描述", "序号", "网址"};
    return source < 3 ? texts[source] : "?";
}

QString SiteLine(int site, const SettingsBlock &block)
{
    const DownloadParams &params = block.m_params[size_t(site)];
    const NamingRule &rule = block.m_rules[size_t(site)];
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t0x%7\t%8\t%9\t%10\n")
        .arg(site)
        .arg(SiteNames().value(site))
        .arg(params.m_nWorkers)
        .arg(params.m_nTimeout)
        .arg(params.m_nMinSizeK)
        .arg(params.m_nMaxSizeK)
        .arg(rule.m_nOptions, 0, 16)
        .arg(QString::fromUtf8(NameSourceText(rule.m_nNameSource)))
        .arg(rule.m_nFolderMode == 0 ? QStringLiteral("相册名") : QStringLiteral("无"))
        .arg(rule.m_strFilePrefix.Text());
}

} // namespace

int RunSettings(const QStringList &args, FILE *out, FILE *err)
{
    QString appDir = QDir::currentPath();
    if (args.size() == 2 && args[0] == QLatin1String("--app-dir"))
        appDir = args[1];
    else if (!args.isEmpty())
        return UsageError(err, QStringLiteral("settings takes only --app-dir DIR"));
    if (!QDir(appDir).exists()) {
        Print(err, QStringLiteral("gleaner-cli: no folder %1\n").arg(appDir));
        return EXIT_FAILED;
    }
    SettingsBlock block;
    LoadSoftDat(appDir, block);
    Print(out, QStringLiteral("site\tname\tworkers\ttimeout\tmin_kb\tmax_kb\toptions\tfile_name\tfolder\tprefix\n"));
    for (int site = 0; site < kSiteCount; ++site)
        Print(out, SiteLine(site, block));
    return EXIT_OK;
}
