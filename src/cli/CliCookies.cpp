#include "CliCookies.h"

#include "BrowserCookies.h"
#include "CliArgs.h"
#include "CliFetch.h"
#include "CookieStore.h"
#include "CookiesTxt.h"
#include "Translation.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Other people may share the folder; the file holds logins.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString CookieCount(int count)
{
    return count == 1 ? Translate("Cli", "1 cookie") : Translate("Cli", "%1 cookies").arg(count);
}

int ExportCookies(const CliArgs &args, FILE *out, FILE *err)
{
    const QString domain = args.Value(QStringLiteral("domain"));
    const QList<NetscapeCookie> cookies = StoredCookies(domain);
    if (cookies.isEmpty()) {
        Print(err, domain.isEmpty()
                       ? Translate("Cli", "gleaner-cli: the cookie store is empty\n")
                       : Translate("Cli", "gleaner-cli: no cookies of %1\n").arg(Printable(domain)));
        return EXIT_FAILED;
    }
    const QString path = args.m_positional.first();
    const QString failure = WriteWholeFile(path, FormatCookiesTxt(cookies), kOwnerOnly);
    if (!failure.isEmpty()) {
        Print(err, QStringLiteral("gleaner-cli: %1\n").arg(failure));
        return EXIT_FAILED;
    }
    Print(out, Translate("Cli", "%1 written to %2\n").arg(CookieCount(int(cookies.size())), path));
    return EXIT_OK;
}

QString ImportSummary(const CookieMerge &merge, int bad)
{
    QString summary = Translate("Cli", "%1 imported").arg(CookieCount(merge.m_nTaken));
    if (merge.m_nExpired > 0)
        summary += Translate("Cli", ", %1 already expired").arg(merge.m_nExpired);
    if (bad > 0)
        summary += Translate("Cli", ", %1 bad").arg(bad);
    return summary + QLatin1Char('\n');
}

// Bad lines go to err by number and reason; a cookie's text never does.
int ImportCookiesTxt(const QString &path, FILE *out, FILE *err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Print(err, Translate("Cli", "gleaner-cli: cannot read %1: %2\n").arg(path, file.errorString()));
        return EXIT_FAILED;
    }
    const CookiesTxt parsed = ParseCookiesTxt(file.readAll());
    for (const BadCookieLine &bad : parsed.m_badLines)
        Print(err, Translate("Cli", "gleaner-cli: %1 line %2: %3, left out\n")
                       .arg(path, QString::number(bad.m_nLine), bad.m_strReason));
    const CookieMerge merge = MergeCookies(parsed.m_cookies);
    if (!merge.m_strSaveFailure.isEmpty()) {
        Print(err,
              Translate("Cli", "gleaner-cli: the cookies were not saved: %1\n").arg(merge.m_strSaveFailure));
        return EXIT_FAILED;
    }
    Print(out, ImportSummary(merge, int(parsed.m_badLines.size())));
    return parsed.m_badLines.isEmpty() ? EXIT_OK : EXIT_FAILED;
}

bool BrowserMatches(const BrowserProfile &profile, const QString &browser)
{
    if (browser == QLatin1String("firefox"))
        return profile.m_kind == BrowserKind::Firefox;
    if (browser == QLatin1String("chromium"))
        return profile.m_kind == BrowserKind::Chromium;
    return profile.m_strBrowser == browser;
}

// The profile of the browser that --profile names (by its name or its
// folder's), or the browser's first one.
const BrowserProfile *ChooseProfile(const QList<BrowserProfile> &profiles, const QString &wanted)
{
    for (const BrowserProfile &profile : profiles)
        if (wanted.isEmpty() || profile.m_strName == wanted
            || QFileInfo(profile.m_strFolder).fileName() == wanted)
            return &profile;
    return nullptr;
}

int ImportFromBrowser(const CliArgs &args, FILE *out, FILE *err)
{
    const QString browser = args.Value(QStringLiteral("from-browser"));
    QList<BrowserProfile> profiles;
    for (const BrowserProfile &profile : FindBrowserProfiles(QDir::homePath()))
        if (BrowserMatches(profile, browser))
            profiles.append(profile);
    const BrowserProfile *profile = ChooseProfile(profiles, args.Value(QStringLiteral("profile")));
    if (!profile) {
        QStringList names;
        for (const BrowserProfile &found : profiles)
            names << QStringLiteral("\"%1\"").arg(found.m_strName);
        Print(err, Translate("Cli", "gleaner-cli: no such %1 profile; found: %2\n")
                       .arg(browser,
                            names.isEmpty() ? Translate("Cli", "none") : names.join(QStringLiteral(", "))));
        return EXIT_FAILED;
    }
    Print(err, QStringLiteral("gleaner-cli: reading %1 profile \"%2\"\n").arg(browser, profile->m_strName));
    const BrowserCookieRead read = ReadBrowserCookies(*profile, args.Value(QStringLiteral("domain")));
    for (const QString &problem : read.m_problems)
        Print(err, QStringLiteral("gleaner-cli: %1\n").arg(problem));
    const CookieMerge merge = MergeCookies(read.m_cookies);
    if (!merge.m_strSaveFailure.isEmpty()) {
        Print(err,
              Translate("Cli", "gleaner-cli: the cookies were not saved: %1\n").arg(merge.m_strSaveFailure));
        return EXIT_FAILED;
    }
    Print(out, ImportSummary(merge, 0));
    return read.m_problems.isEmpty() ? EXIT_OK : EXIT_FAILED;
}

} // namespace

int RunCookies(const QStringList &argv, FILE *out, FILE *err)
{
    const QString action = argv.value(0);
    CliArgs args;
    const QStringList valued = action == QLatin1String("export")
                                   ? QStringList{QStringLiteral("domain")}
                                   : QStringList{QStringLiteral("from-browser"), QStringLiteral("profile"),
                                                 QStringLiteral("domain")};
    const QString problem = CliArgs::Parse(argv.mid(1), valued, args);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (action != QLatin1String("export") && action != QLatin1String("import"))
        return UsageError(err, Translate("Cli", "cookies takes export or import"));
    if (args.Has(QStringLiteral("from-browser"))) {
        static const QStringList browsers = {QStringLiteral("firefox"), QStringLiteral("chromium"),
                                             QStringLiteral("chrome")};
        if (!browsers.contains(args.Value(QStringLiteral("from-browser"))) || !args.m_positional.isEmpty())
            return UsageError(
                err, Translate("Cli", "--from-browser takes firefox, chromium or chrome, and no file"));
        return ImportFromBrowser(args, out, err);
    }
    if (args.Has(QStringLiteral("profile"))
        || (action == QLatin1String("import") && args.Has(QStringLiteral("domain"))))
        return UsageError(err,
                          Translate("Cli", "--profile and --domain of an import go with --from-browser"));
    if (args.m_positional.size() != 1)
        return UsageError(err, Translate("Cli", "cookies %1 needs exactly one file").arg(action));
    if (action == QLatin1String("export"))
        return ExportCookies(args, out, err);
    return ImportCookiesTxt(args.m_positional.first(), out, err);
}
