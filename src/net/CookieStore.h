// The engine's persistent cookie store. It lives in the shared curl state, so
// a cookie that any reply sets is sent by every later request of every
// thread, as a browser would. It is saved to a file in the user's data
// folder (readable by the owner only) whenever a reply changes it, and
// loaded at the next start. Like a browser, the store keeps at most
// kMaxCookiesPerDomain cookies of one domain and kMaxCookies in all (the
// newest ones): a site that sets a new cookie name on every visit must not
// grow it without bound, and the curl store slows down with the square of
// the cookies of one site.
#pragma once

#include <QList>
#include <QString>

struct NetscapeCookie;

inline constexpr int kMaxCookiesPerDomain = 150; // what curl sends with one request
inline constexpr int kMaxCookies = 3000;

// Where the cookies are kept: <user data folder>/gleaner/cookies.txt.
QString CookieFilePath();

// The cookies that a request to url would carry, as "a=1; b=2"; empty when
// there are none. Domain, path, secure and expiry rules apply.
QString GetUrlCookies(const QString &url);

// Stores one cookie ("name=value", optionally followed by "; attributes")
// for url's host, as if the site had set it. An empty text changes nothing
// and returns false.
bool SetUrlCookie(const QString &url, const QString &cookieText);

// Loads the cookie file into the store, once per process. Front ends call it
// at start, so that loading a large file never counts against the time-outs
// of a first request (which would otherwise load it).
void LoadCookieStore();

// Writes the store to the cookie file now (through a temporary file).
void SaveCookies();

// Forgets every cookie, in memory and in the file (a logout from every site).
void ClearCookies();

// Every live cookie of the store set for domain or a host below it (every
// one when domain is empty).
QList<NetscapeCookie> StoredCookies(const QString &domain = QString());

struct CookieMerge {
    int m_nTaken = 0;         // now in the store
    int m_nExpired = 0;       // left out: already expired
    QString m_strSaveFailure; // why the cookie file was not written, or empty
};
// Merges cookies into the store as if the sites had set them (one of the
// same domain, path and name is replaced) and saves the store.
CookieMerge MergeCookies(const QList<NetscapeCookie> &cookies);
