#include "CliCookies.h"

#include "CliArgs.h"
#include "CliFetch.h"
#include "CookieStore.h"
#include "CookiesTxt.h"
#include "WholeFile.h"

#include <QFile>

namespace {

// Other people may share the folder; the file holds logins.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString CookieCount(int count)
{
    return count == 1 ? QStringLiteral("1 cookie") : QStringLiteral("%1 cookies").arg(count);
}

int ExportCookies(const CliArgs &args, FILE *out, FILE *err)
{
    const QString domain = args.Value(QStringLiteral("domain"));
    const QList<NetscapeCookie> cookies = StoredCookies(domain);
    if (cookies.isEmpty()) {
        Print(err, domain.isEmpty()
                       ? QStringLiteral("gleaner-cli: the cookie store is empty\n")
                       : QStringLiteral("gleaner-cli: no cookies of %1\n").arg(Printable(domain)));
        return EXIT_FAILED;
    }
    const QString path = args.m_positional.first();
    const QString failure = WriteWholeFile(path, FormatCookiesTxt(cookies), kOwnerOnly);
    if (!failure.isEmpty()) {
        Print(err, QStringLiteral("gleaner-cli: %1\n").arg(failure));
        return EXIT_FAILED;
    }
    Print(out, QStringLiteral("%1 written to %2\n").arg(CookieCount(int(cookies.size())), path));
    return EXIT_OK;
}

// Bad lines go to err by number and reason; a cookie's text never does.
int ImportCookiesTxt(const QString &path, FILE *out, FILE *err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Print(err, QStringLiteral("gleaner-cli: cannot read %1: %2\n").arg(path, file.errorString()));
        return EXIT_FAILED;
    }
    const CookiesTxt parsed = ParseCookiesTxt(file.readAll());
    for (const BadCookieLine &bad : parsed.m_badLines)
        Print(err, QStringLiteral("gleaner-cli: %1 line %2: %3, left out\n")
                       .arg(path)
                       .arg(bad.m_nLine)
                       .arg(bad.m_strReason));
    const CookieMerge merge = MergeCookies(parsed.m_cookies);
    if (!merge.m_strSaveFailure.isEmpty()) {
        Print(err,
              QStringLiteral("gleaner-cli: the cookies were not saved: %1\n").arg(merge.m_strSaveFailure));
        return EXIT_FAILED;
    }
    QString summary = QStringLiteral("%1 imported").arg(CookieCount(merge.m_nTaken));
    if (merge.m_nExpired > 0)
        summary += QStringLiteral(", %1 already expired").arg(merge.m_nExpired);
    if (!parsed.m_badLines.isEmpty())
        summary += QStringLiteral(", %1 bad").arg(parsed.m_badLines.size());
    Print(out, summary + QLatin1Char('\n'));
    return parsed.m_badLines.isEmpty() ? EXIT_OK : EXIT_FAILED;
}

} // namespace

int RunCookies(const QStringList &argv, FILE *out, FILE *err)
{
    const QString action = argv.value(0);
    CliArgs args;
    const QStringList valued = action == QLatin1String("export") ? QStringList{QStringLiteral("domain")}
                                                                 : QStringList();
    const QString problem = CliArgs::Parse(argv.mid(1), valued, args);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (action != QLatin1String("export") && action != QLatin1String("import"))
        return UsageError(err, QStringLiteral("cookies takes export or import"));
    if (args.m_positional.size() != 1)
        return UsageError(err, QStringLiteral("cookies %1 needs exactly one file").arg(action));
    if (action == QLatin1String("export"))
        return ExportCookies(args, out, err);
    return ImportCookiesTxt(args.m_positional.first(), out, err);
}
