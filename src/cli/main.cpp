// gleaner-cli: the download engine from a terminal.
#include "CliCookies.h"

#include "CliDownload.h"
#include "CliFetch.h"
#include "CliLibrary.h"
#include "CliList.h"
#include "CliRetry.h"
#include "CliSettings.h"
#include "ConnectionSettings.h"
#include "CookieStore.h"
#include "Translation.h"

#include <QStringList>

#include <clocale>

// No QCoreApplication: the engine needs no event loop here, and its start-up
// would be a good part of a short run. The locale is set up as it would be.
int main(int argc, char *argv[])
{
    std::setlocale(LC_ALL, "");
    translation::Use(QLocale::system());
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")
        || command == QLatin1String("help")) {
        PrintUsage(stdout);
        return EXIT_OK;
    }
    if (command == QLatin1String("sites"))
        return RunSites(stdout);
    if (command == QLatin1String("settings"))
        return RunSettings(args, stdout, stderr);
    if (command == QLatin1String("subscribe"))
        return RunSubscribe(args, stdout, stderr);
    if (command == QLatin1String("subscriptions"))
        return RunSubscriptions(args, stdout, stderr);
    if (command == QLatin1String("library"))
        return RunLibrary(args, stdout, stderr);
    // The commands below make requests; the cookie file is loaded before
    // any of them starts its clock.
    LoadCookieStore();
    ApplyConnectionSettings();
    if (command == QLatin1String("get-list"))
        return RunGetList(args, stdout, stderr);
    if (command == QLatin1String("list"))
        return RunList(args, stdout, stderr);
    if (command == QLatin1String("download"))
        return RunDownload(args, stdout, stderr);
    if (command == QLatin1String("retry"))
        return RunRetry(args, stdout, stderr);
    if (command == QLatin1String("fetch"))
        return RunFetch(args, stdout, stderr);
    if (command == QLatin1String("update"))
        return RunUpdate(args, stdout, stderr);
    if (command == QLatin1String("cookies"))
        return RunCookies(args, stdout, stderr);
    return UsageError(stderr, Translate("Cli", "unknown command '%1'").arg(command));
}
