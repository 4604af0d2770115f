#include "CookieStore.h"

#include "CookiesTxt.h"
#include "CurlShare.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// One line of curl's cookie list (Netscape format).
struct StoredCookie {
    QString domain;
    bool tailMatch = false;
    QString path;
    bool secure = false;
    qint64 expires = 0; // 0: a session cookie
    QString name;
    QString value;
};

bool ParseCookieLine(const QByteArray &line, StoredCookie &cookie)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() < 7)
        return false;
    QByteArray domain = fields[0];
    if (domain.startsWith("#HttpOnly_"))
        domain.remove(0, int(sizeof("#HttpOnly_") - 1));
    if (domain.startsWith('.'))
        domain.remove(0, 1);
    cookie.domain = QString::fromUtf8(domain).toLower();
    cookie.tailMatch = fields[1] == "TRUE";
    cookie.path = QString::fromUtf8(fields[2]);
    cookie.secure = fields[3] == "TRUE";
    cookie.expires = fields[4].toLongLong();
    cookie.name = QString::fromUtf8(fields[5]);
    cookie.value = QString::fromUtf8(fields.mid(6).join('\t'));
    return true;
}

std::vector<QByteArray> CookieLines(CURL *easy)
{
    std::vector<QByteArray> lines;
    curl_slist *list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return lines;
    for (curl_slist *item = list; item; item = item->next)
        lines.emplace_back(item->data);
    curl_slist_free_all(list);
    return lines;
}

bool DomainMatches(const StoredCookie &cookie, const QString &host)
{
    if (host == cookie.domain)
        return true;
    return cookie.tailMatch && host.endsWith(QLatin1Char('.') + cookie.domain);
}

bool PathMatches(const QString &cookiePath, const QString &requestPath)
{
    if (!requestPath.startsWith(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.endsWith(QLatin1Char('/'))
           || requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

bool CookieApplies(const StoredCookie &cookie, const QUrl &url, qint64 now)
{
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    return DomainMatches(cookie, url.host().toLower()) && PathMatches(cookie.path, path)
           && (!cookie.secure || url.scheme() == QLatin1String("https"))
           && (cookie.expires == 0 || cookie.expires > now);
}

// The lines of the cookie file worth loading, in file order: one per
// domain, path and name (the last one, as a later line replaces an earlier
// one), none expired, and within the limits, newest first. One pass with
// hashes: curl takes time in the square of the cookies of one site to add
// them, so only what it will keep may reach it.
std::vector<QByteArray> CookiesToLoad(const QList<QByteArray> &lines)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSet<QByteArray> seen;
    QHash<QString, int> perDomain;
    std::vector<QByteArray> kept;
    for (auto it = lines.rbegin(); it != lines.rend() && int(kept.size()) < kMaxCookies; ++it) {
        const QByteArray line = it->trimmed();
        StoredCookie cookie;
        if ((line.startsWith('#') && !line.startsWith("#HttpOnly_")) || !ParseCookieLine(line, cookie))
            continue;
        // What curl tells cookies apart by.
        const QByteArray key = cookie.domain.toUtf8() + (cookie.tailMatch ? "\tT\t" : "\tF\t")
                               + cookie.path.toUtf8() + '\t' + cookie.name.toUtf8();
        if ((cookie.expires != 0 && cookie.expires <= now) || seen.contains(key)
            || perDomain.value(cookie.domain) >= kMaxCookiesPerDomain)
            continue;
        seen.insert(key);
        ++perDomain[cookie.domain];
        kept.push_back(line);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

std::mutex g_cookieFileMutex;
// What this process last wrote to the file (unknown until the first write);
// guarded by the mutex.
std::optional<std::vector<QByteArray>> g_savedLines;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whether the last write failed; a full disk is told once, not per reply.
// Guarded by the mutex.
bool g_bWriteFailed = false;

QString WriteCookieFile(const std::vector<QByteArray> &lines)
{
    const QString path = CookieFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray text = "# Netscape HTTP Cookie File\n";
    for (const QByteArray &line : lines)
        text += line + '\n';
    // The old file stays unless the new one was written whole: a full disk
    // must not cost the user every login.
    const QString failure = WriteWholeFile(path, text, kOwnerOnly);
    if (!failure.isEmpty() && !g_bWriteFailed)
        qWarning("gleaner: cannot save the cookies, the previous file is kept: %s", qUtf8Printable(failure));
    g_bWriteFailed = !failure.isEmpty();
    return failure;
}

} // namespace

QString CookieFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/gleaner/cookies.txt");
}

void LoadCookieStore()
{
    SharedCurl();
}

void LoadSavedCookies(CURLSH *share)
{
    QFile file(CookieFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file of an older version may be readable by others.
    file.setPermissions(kOwnerOnly);
    EasyPtr easy(curl_easy_init());
    if (!easy)
        return;
    curl_easy_setopt(easy.get(), CURLOPT_SHARE, share);
    curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "");
    for (const QByteArray &line : CookiesToLoad(file.readAll().split('\n')))
        curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.constData());
}

QString SaveCookiesFrom(CURL *easy)
{
    std::lock_guard lock(g_cookieFileMutex);
    // Read the store inside the lock, so the last writer writes the newest
    // list; a reply that only repeats known cookies costs no file write.
    std::vector<QByteArray> lines = CookieLines(easy);
    if (g_savedLines == lines)
        return QString();
    const QString failure = WriteCookieFile(lines);
    if (failure.isEmpty())
        g_savedLines = std::move(lines);
    return failure;
}

void SaveCookies()
{
    EasyPtr easy = NewSharedEasy(true);
    if (easy)
        SaveCookiesFrom(easy.get());
}

void ClearCookies()
{
    EasyPtr easy = NewSharedEasy(true);
    if (!easy)
        return;
    curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
    SaveCookiesFrom(easy.get());
}

QString GetUrlCookies(const QString &url)
{
    const QUrl parsed(url);
    EasyPtr easy = NewSharedEasy(true);
    if (!parsed.isValid() || parsed.host().isEmpty() || !easy)
        return {};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::vector<StoredCookie> matching;
    for (const QByteArray &line : CookieLines(easy.get())) {
        StoredCookie cookie;
        if (ParseCookieLine(line, cookie) && CookieApplies(cookie, parsed, now))
            matching.push_back(cookie);
    }
    // Longer paths first, as browsers send them.
    std::stable_sort(matching.begin(), matching.end(), [](const StoredCookie &a, const StoredCookie &b) {
        return a.path.size() > b.path.size();
    });
    QStringList pairs;
    for (const StoredCookie &cookie : matching)
        pairs << (cookie.name.isEmpty() ? cookie.value : cookie.name + QLatin1Char('=') + cookie.value);
    return pairs.join(QStringLiteral("; "));
}

bool SetUrlCookie(const QString &url, const QString &cookieText)
{
    const QUrl parsed(url);
    const QString pair = cookieText.section(QLatin1Char(';'), 0, 0).trimmed();
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (pair.isEmpty() || equals <= 0 || parsed.host().isEmpty())
        return false;
    EasyPtr easy = NewSharedEasy(true);
    if (!easy)
        return false;
    const QByteArray line = parsed.host().toLower().toUtf8() + "\tFALSE\t/\tFALSE\t0\t"
                            + pair.left(equals).trimmed().toUtf8() + '\t'
                            + pair.mid(equals + 1).trimmed().toUtf8();
    curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.constData());
    SaveCookiesFrom(easy.get());
    return true;
}

QList<NetscapeCookie> StoredCookies(const QString &domain)
{
    EasyPtr easy = NewSharedEasy(true);
    if (!easy)
        return {};
    QByteArray text;
    for (const QByteArray &line : CookieLines(easy.get()))
        text += line + '\n';
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<NetscapeCookie> cookies;
    for (const NetscapeCookie &cookie : ParseCookiesTxt(text).m_cookies) {
        const bool live = cookie.m_nExpires == 0 || cookie.m_nExpires > now;
        if (live && (domain.isEmpty() || CookieInDomain(cookie, domain)))
            cookies.append(cookie);
    }
    return cookies;
}

CookieMerge MergeCookies(const QList<NetscapeCookie> &cookies)
{
    CookieMerge merge;
    EasyPtr easy = NewSharedEasy(true);
    if (!easy) {
        merge.m_strSaveFailure = QStringLiteral("the cookie store cannot be opened");
        return merge;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const NetscapeCookie &cookie : cookies) {
        if (cookie.m_nExpires != 0 && cookie.m_nExpires <= now) {
            ++merge.m_nExpired;
            continue;
        }
        curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, CookieTxtLine(cookie).constData());
        ++merge.m_nTaken;
    }
    merge.m_strSaveFailure = SaveCookiesFrom(easy.get());
    return merge;
}
