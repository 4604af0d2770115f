// aria2's JSON-RPC interface (aria2c --enable-rpc): downloads handed to a
// running aria2 daemon, on this machine or a server, with the folder, file
// name and request headers each needs.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Aria2Download {
    QString m_strUrl;
    QString m_strDir; // the folder as the daemon sees it
    QString m_strOut; // the file name within it
    QStringList m_headers;
};

// The JSON-RPC body that adds the downloads in one system.multicall. The
// secret, when given, goes in as "token:SECRET", as aria2 expects it.
QByteArray Aria2AddUriCall(const QString &secret, const QList<Aria2Download> &downloads);

// Adds the downloads (aria2.addUri) at rpcUrl ("http://host:6800/jsonrpc").
// Returns one text per download: empty when aria2 took it, else why not (its
// own error message, or why the call failed as a whole: no connection, HTTP
// status, a wrong secret). The secret is never part of a returned text.
QStringList SendToAria2(const QString &rpcUrl, const QString &secret, const QList<Aria2Download> &downloads);
