#include "CliAria2.h"

#include "Aria2HandOff.h"
#include "CliArgs.h"
#include "Translation.h"

#include <QUrl>

bool Aria2Options(const CliArgs &args, PictureHandOff &handOff, QString &problem)
{
    if (!args.Has(QStringLiteral("to-aria2"))) {
        if (args.Has(QStringLiteral("aria2-secret")))
            problem = Translate("Cli", "--aria2-secret goes with --to-aria2");
        return problem.isEmpty();
    }
    const QString rpcUrl = args.Value(QStringLiteral("to-aria2")).trimmed();
    const QUrl parsed(rpcUrl, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
        problem =
            Translate("Cli", "--to-aria2 takes the JSON-RPC address, such as http://127.0.0.1:6800/jsonrpc");
        return false;
    }
    handOff = Aria2HandOff(rpcUrl, args.Value(QStringLiteral("aria2-secret")));
    return true;
}
