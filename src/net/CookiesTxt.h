// The Netscape cookies.txt format, the one that command-line downloaders
// (curl, wget and the like) read and write: one cookie a line, seven fields
// separated by tabs (domain, subdomains flag, path, secure flag, expiry in
// seconds since 1970 or 0 for a session cookie, name, value), "#HttpOnly_"
// before the domain of an HttpOnly cookie, other "#" lines comments.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct NetscapeCookie {
    QString m_strDomain; // lower case, without a leading dot
    bool m_bSubdomains = false;
    QString m_strPath = QStringLiteral("/");
    bool m_bSecure = false;
    bool m_bHttpOnly = false;
    qint64 m_nExpires = 0; // 0: a session cookie
    QString m_strName;
    QString m_strValue;

    bool operator==(const NetscapeCookie &) const = default;
};

// A line that is not a cookie, by its number (from 1) and why; never its
// text, which may hold a value.
struct BadCookieLine {
    int m_nLine;
    QString m_strReason;
};

struct CookiesTxt {
    QList<NetscapeCookie> m_cookies;
    QList<BadCookieLine> m_badLines;
};

CookiesTxt ParseCookiesTxt(const QByteArray &text);
// One cookie as a line of the format, without its line end.
QByteArray CookieTxtLine(const NetscapeCookie &cookie);
// A whole file: the usual first line, then one line per cookie.
QByteArray FormatCookiesTxt(const QList<NetscapeCookie> &cookies);
// Whether the cookie belongs to domain: set for it or for a host below it.
bool CookieInDomain(const NetscapeCookie &cookie, const QString &domain);
