#include "Aria2Rpc.h"

#include "HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Calls per request: a large album goes in a few requests, none of which
// keeps the daemon busy for long.
constexpr qsizetype kCallsPerRequest = 200;

QJsonObject AddUri(const QString &secret, const Aria2Download &download)
{
    QJsonArray params;
    if (!secret.isEmpty())
        params.append(QStringLiteral("token:") + secret);
    params.append(QJsonArray{download.m_strUrl});
    params.append(QJsonObject{{QStringLiteral("dir"), download.m_strDir},
                              {QStringLiteral("out"), download.m_strOut},
                              {QStringLiteral("header"), QJsonArray::fromStringList(download.m_headers)}});
    return {{QStringLiteral("methodName"), QStringLiteral("aria2.addUri")},
            {QStringLiteral("params"), params}};
}

// aria2's error object as a person reads it.
QString ErrorText(const QJsonObject &error)
{
    const QString message = error.value(QStringLiteral("message")).toString();
    return QStringLiteral("aria2: %1")
        .arg(message.isEmpty() ? QStringLiteral("error %1").arg(error.value(QStringLiteral("code")).toInt())
                               : message);
}

// One result per call of the batch; a failure of the whole request gives
// each call its reason.
QStringList CallBatch(const QString &rpcUrl, const QString &secret, const QList<Aria2Download> &batch)
{
    HttpRequest request(rpcUrl);
    request.m_strMethod = QStringLiteral("POST");
    request.m_strHeaders = QStringLiteral("Content-Type: application/json");
    request.m_postData = Aria2AddUriCall(secret, batch);
    HttpResponse response;
    HttpFetch(response, request, HF_NO_COOKIES);
    const QJsonObject reply = QJsonDocument::fromJson(response.m_body).object();
    QString whole;
    if (reply.value(QStringLiteral("error")).isObject())
        whole = ErrorText(reply.value(QStringLiteral("error")).toObject());
    else if (!reply.value(QStringLiteral("result")).isArray())
        whole = response.m_strError.isEmpty()
                    ? QStringLiteral("aria2: no JSON-RPC reply at %1").arg(rpcUrl)
                    : QStringLiteral("aria2 at %1: %2").arg(rpcUrl, response.m_strError);
    QStringList results;
    const QJsonArray answers = reply.value(QStringLiteral("result")).toArray();
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (!whole.isEmpty()) {
            results.append(whole);
            continue;
        }
        // A taken call answers [gid], a refused one an error object.
        const QJsonValue answer = answers.at(i);
        if (answer.isArray() && answer.toArray().at(0).isString())
            results.append(QString());
        else if (answer.isObject())
            results.append(ErrorText(answer.toObject()));
        else
            results.append(QStringLiteral("aria2: no answer for this download"));
    }
    return results;
}

} // namespace

QByteArray Aria2AddUriCall(const QString &secret, const QList<Aria2Download> &downloads)
{
    QJsonArray calls;
    for (const Aria2Download &download : downloads)
        calls.append(AddUri(secret, download));
    const QJsonObject body{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("id"), QStringLiteral("gleaner")},
                           {QStringLiteral("method"), QStringLiteral("system.multicall")},
                           {QStringLiteral("params"), QJsonArray{calls}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QStringList SendToAria2(const QString &rpcUrl, const QString &secret, const QList<Aria2Download> &downloads)
{
    QStringList results;
    for (qsizetype start = 0; start < downloads.size(); start += kCallsPerRequest)
        results += CallBatch(rpcUrl, secret, downloads.mid(start, kCallsPerRequest));
    return results;
}
