#include "ConnectionSettings.h"

#include "WholeFile.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::mutex g_proxyLock;
QString g_proxy; // guarded by g_proxyLock

// The file's "key=value" lines; the value is the rest of the line.
QString Field(const QList<QByteArray> &lines, const QByteArray &key)
{
    for (const QByteArray &line : lines)
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return QString();
}

} // namespace

QString ConnectionSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/gleaner/connection.ini");
}

ConnectionSettings LoadConnectionSettings()
{
    QFile file(ConnectionSettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    return {Field(lines, "proxy"), Field(lines, "aria2"), Field(lines, "aria2Secret")};
}

QString SaveConnectionSettings(const ConnectionSettings &settings)
{
    // A line end inside a value would start a key of its own.
    auto clean = [](QString value) {
        return value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).toUtf8();
    };
    const QByteArray text = "proxy=" + clean(settings.m_strProxy) + "\naria2=" + clean(settings.m_strAria2Url)
                            + "\naria2Secret=" + clean(settings.m_strAria2Secret) + '\n';
    return WriteWholeFile(ConnectionSettingsPath(), text, kOwnerOnly);
}

QString ProxyProblem(const QString &proxy)
{
    if (proxy.trimmed().isEmpty())
        return QString();
    const QUrl url(proxy.trimmed(), QUrl::StrictMode);
    static const QStringList schemes = {QStringLiteral("http"),   QStringLiteral("https"),
                                        QStringLiteral("socks5"), QStringLiteral("socks5h"),
                                        QStringLiteral("socks4"), QStringLiteral("socks4a")};
    if (!url.isValid() || !schemes.contains(url.scheme()) || url.host().isEmpty())
        return QStringLiteral("a proxy is written as http://host:port or socks5h://host:port");
    if (url.port() <= 0)
        return QStringLiteral("the proxy address needs its port");
    return QString();
}

void SetProxy(const QString &proxy)
{
    std::lock_guard lock(g_proxyLock);
    g_proxy = proxy.trimmed();
}

QString CurrentProxy()
{
    std::lock_guard lock(g_proxyLock);
    return g_proxy;
}

void ApplyConnectionSettings()
{
    const QString proxy = LoadConnectionSettings().m_strProxy;
    if (ProxyProblem(proxy).isEmpty())
        SetProxy(proxy);
}
