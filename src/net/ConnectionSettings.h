// How this program reaches the network beyond the sites: the proxy every
// request goes through and the aria2 daemon pictures may be handed to. The
// window sets them; every front end reads them. They live beside the
// cookies, readable by the owner only, since a proxy address and an aria2
// token may carry secrets.
#pragma once

#include <QString>

struct ConnectionSettings {
    QString m_strProxy;       // "http://host:port" or "socks5h://host:port"; empty: none
    QString m_strAria2Url;    // the daemon's JSON-RPC address
    QString m_strAria2Secret; // its secret token
};

// <user data folder>/gleaner/connection.ini
QString ConnectionSettingsPath();
ConnectionSettings LoadConnectionSettings();
// Replaces the file whole; returns why it could not, or an empty text.
QString SaveConnectionSettings(const ConnectionSettings &settings);

// Why a proxy address cannot be used, or an empty text when it can (an
// empty address is fine: no proxy). HTTP, HTTPS and SOCKS proxies are
// accepted, as libcurl takes them.
QString ProxyProblem(const QString &proxy);

// The proxy every request uses from now on; with an empty one, libcurl's
// environment variables (http_proxy, https_proxy, no_proxy) apply again.
void SetProxy(const QString &proxy);
QString CurrentProxy();
// Loads the stored settings and applies the proxy; front ends call it at start.
void ApplyConnectionSettings();
