#include "CliAria2.h"

#include "Aria2Rpc.h"
#include "CliArgs.h"

#include <QUrl>

namespace {

QStringList SendPictures(const QString &rpcUrl, const QString &secret, const QList<HandedPicture> &pictures)
{
    QList<Aria2Download> downloads;
    for (const HandedPicture &picture : pictures)
        downloads.append({picture.m_strUrl, picture.m_strFolder, picture.m_strFileName, picture.m_headers});
    return SendToAria2(rpcUrl, secret, downloads);
}

} // namespace

bool Aria2Options(const CliArgs &args, PictureHandOff &handOff, QString &problem)
{
    if (!args.Has(QStringLiteral("to-aria2"))) {
        if (args.Has(QStringLiteral("aria2-secret")))
            problem = QStringLiteral("--aria2-secret goes with --to-aria2");
        return problem.isEmpty();
    }
    const QString rpcUrl = args.Value(QStringLiteral("to-aria2")).trimmed();
    const QUrl parsed(rpcUrl, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
        problem =
            QStringLiteral("--to-aria2 takes the JSON-RPC address, such as http://127.0.0.1:6800/jsonrpc");
        return false;
    }
    const QString secret = args.Value(QStringLiteral("aria2-secret"));
    handOff = [rpcUrl, secret](const QList<HandedPicture> &pictures) {
        return SendPictures(rpcUrl, secret, pictures);
    };
    return true;
}
