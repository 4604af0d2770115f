#include "CookiesTxt.h"

#include <algorithm>

namespace {

constexpr char kHttpOnlyPrefix[] = "#HttpOnly_";

// Whitespace or a control byte inside a domain would be trimmed away, or
// mean another host, when the line is read again.
bool PlainDomain(const QByteArray &domain)
{
    return !domain.isEmpty() && !domain.startsWith('.') && !domain.startsWith('#')
           && std::none_of(domain.begin(), domain.end(),
                           [](char c) { return uchar(c) <= ' ' || uchar(c) == 0x7f; });
}

bool ParseFlag(const QByteArray &field, bool &flag)
{
    if (field != "TRUE" && field != "FALSE")
        return false;
    flag = field == "TRUE";
    return true;
}

// Why a line is not a cookie, or an empty text when it is one.
QString ParseLine(QByteArray line, NetscapeCookie &cookie)
{
    if (line.startsWith(kHttpOnlyPrefix)) {
        cookie.m_bHttpOnly = true;
        line.remove(0, int(sizeof(kHttpOnlyPrefix) - 1));
    }
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() < 7)
        return QStringLiteral("not seven fields separated by tabs");
    QByteArray domain = fields[0].trimmed();
    if (domain.startsWith('.'))
        domain.remove(0, 1);
    if (!PlainDomain(domain))
        return QStringLiteral("no domain");
    if (!ParseFlag(fields[1], cookie.m_bSubdomains) || !ParseFlag(fields[3], cookie.m_bSecure))
        return QStringLiteral("a flag that is neither TRUE nor FALSE");
    if (!fields[2].startsWith('/'))
        return QStringLiteral("a path that does not start with /");
    bool number = false;
    cookie.m_nExpires = fields[4].toLongLong(&number);
    if (!number || cookie.m_nExpires < 0)
        return QStringLiteral("an expiry that is not a number of seconds");
    cookie.m_strDomain = QString::fromUtf8(domain).toLower();
    cookie.m_strPath = QString::fromUtf8(fields[2]);
    cookie.m_strName = QString::fromUtf8(fields[5]);
    // A value may itself hold tabs.
    cookie.m_strValue = QString::fromUtf8(fields.mid(6).join('\t'));
    return QString();
}

} // namespace

CookiesTxt ParseCookiesTxt(const QByteArray &text)
{
    CookiesTxt result;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || (line.startsWith('#') && !line.startsWith(kHttpOnlyPrefix)))
            continue;
        NetscapeCookie cookie;
        const QString problem = ParseLine(line, cookie);
        if (problem.isEmpty())
            result.m_cookies.append(cookie);
        else
            result.m_badLines.append({i + 1, problem});
    }
    return result;
}

QByteArray CookieTxtLine(const NetscapeCookie &cookie)
{
    // A cookie for subdomains carries the leading dot, as curl writes it.
    return (cookie.m_bHttpOnly ? QByteArray(kHttpOnlyPrefix) : QByteArray())
           + (cookie.m_bSubdomains ? "." : "") + cookie.m_strDomain.toUtf8() + '\t'
           + (cookie.m_bSubdomains ? "TRUE" : "FALSE") + '\t' + cookie.m_strPath.toUtf8() + '\t'
           + (cookie.m_bSecure ? "TRUE" : "FALSE") + '\t' + QByteArray::number(cookie.m_nExpires) + '\t'
           + cookie.m_strName.toUtf8() + '\t' + cookie.m_strValue.toUtf8();
}

QByteArray FormatCookiesTxt(const QList<NetscapeCookie> &cookies)
{
    QByteArray text = "# Netscape HTTP Cookie File\n";
    for (const NetscapeCookie &cookie : cookies)
        text += CookieTxtLine(cookie) + '\n';
    return text;
}

bool CookieInDomain(const NetscapeCookie &cookie, const QString &domain)
{
    QString wanted = domain.trimmed().toLower();
    if (wanted.startsWith(QLatin1Char('.')))
        wanted.remove(0, 1);
    return cookie.m_strDomain == wanted || cookie.m_strDomain.endsWith(QLatin1Char('.') + wanted);
}
