#include "CliFetch.h"

#include "HttpClient.h"
#include "SiteRegistry.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

struct FetchOptions {
    QStringList headers;
    unsigned replyFlags = RF_GUNZIP | RF_AUTO;
    QString savePath;
    QString url;
};

bool DecodeFlags(const QString &kind, unsigned &flags)
{
    static const QList<std::pair<QString, unsigned>> kinds = {
        {QStringLiteral("auto"), RF_GUNZIP | RF_AUTO},
        {QStringLiteral("utf8"), RF_GUNZIP | RF_UTF8},
        {QStringLiteral("gbk"), RF_GUNZIP},
        {QStringLiteral("big5"), RF_GUNZIP | RF_BIG5},
        {QStringLiteral("euckr"), RF_GUNZIP | RF_EUCKR},
    };
    for (const auto &[name, value] : kinds) {
        if (kind == name) {
            flags = value;
            return true;
        }
    }
    return false;
}

QString CheckAddress(const QString &address)
{
    if (address.isEmpty())
        return Translate("Cli", "fetch needs an address");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return Translate("Cli", "'%1' is not an http or https address").arg(address);
    return {};
}

// Fills options from the arguments; an empty result means success.
QString ParseFetchArgs(const QStringList &args, FetchOptions &options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!options.url.isEmpty())
                return Translate("Cli", "only one address can be fetched at a time");
            options.url = arg;
            continue;
        }
        if (arg != QLatin1String("--header") && arg != QLatin1String("--decode")
            && arg != QLatin1String("--save"))
            return Translate("Cli", "unknown option '%1'").arg(arg);
        if (i + 1 >= args.size())
            return Translate("Cli", "%1 needs a value").arg(arg);
        const QString &value = args[++i];
        if (arg == QLatin1String("--header"))
            options.headers << value;
        else if (arg == QLatin1String("--save"))
            options.savePath = QFileInfo(value).absoluteFilePath();
        else if (!DecodeFlags(value, options.replyFlags))
            return Translate("Cli", "unknown --decode '%1' (use utf8, gbk, auto, big5 or euckr)").arg(value);
    }
    return CheckAddress(options.url);
}

} // namespace

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QString Printable(const QString &text, bool lines)
{
    QString printable = text;
    RemoveControlCharacters(printable, lines ? u"\n" : QStringView());
    return printable;
}

int UsageError(FILE *err, const QString &message)
{
    Print(err, Translate("Cli", "gleaner-cli: %1\nTry 'gleaner-cli --help'.\n").arg(message));
    return EXIT_USAGE;
}

void PrintUsage(FILE *out)
{
    Print(out,
          Translate("Cli",
                    "Usage: gleaner-cli <command> [options]\n"
                    "\n"
                    "Commands:\n"
                    "  sites                   list the sites: index, tab, name\n"
                    "  settings [--app-dir DIR] [--site N] [--workers W] [--timeout S]\n"
                    "           [--min-kb K] [--max-kb K]\n"
                    "                          show each site's download settings from DIR/soft.dat\n"
                    "                          (the current folder by default; created when missing);\n"
                    "                          the value options change site N's (default 0)\n"
                    "  get-list [--app-dir DIR] [--site N] [report options] --save DIR FILE\n"
                    "                          download every address of FILE (one per line, UTF-8\n"
                    "                          or GBK) with site N's settings (default 0) into DIR;\n"
                    "                          exit 1 when a picture did not arrive or a line was\n"
                    "                          not an address\n"
                    "  list [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json] INPUT\n"
                    "                          list the albums of INPUT (a QQ number, a user id or an\n"
                    "                          address): number, tab, picture count (? unknown), tab,\n"
                    "                          access kind, tab, name; the site comes from the address\n"
                    "                          when --site is left out (else 0, QQ); for site 0,\n"
                    "                          --subtype 0 QQ Zone albums (default), 1 QQ group albums,\n"
                    "                          2 Tencent Weibo albums;\n"
                    "                          --moods adds the QQ moods album to an empty list;\n"
                    "                          exit 1 when no album was found\n"
                    "  download [list options] [report options] --save DIR [--albums SPEC]\n"
                    "           [--yes|--no] INPUT\n"
                    "                          list INPUT, then download the albums of SPEC (\"all\",\n"
                    "                          the default, or numbers and ranges such as 1,3-5) into\n"
                    "                          DIR; --yes/--no answer the questions (asked on a\n"
                    "                          terminal, else no); exit 1 when a picture did not arrive\n"
                    "  retry [--app-dir DIR] [--site N] [report options] REPORT\n"
                    "                          fetch the pictures that REPORT (a --report file) lists\n"
                    "                          as failed again, into their paths, with their header\n"
                    "                          lines, using site N's settings (default 0)\n"
                    "      report options      get-list, download and retry end with a line per album\n"
                    "                          (declared, listed, arrived, skipped, failed and why)\n"
                    "                          and \"N pictures arrived, M failed\"; exit 0 only when\n"
                    "                          every listed picture arrived or was there already\n"
                    "      --json              print that report as JSON instead\n"
                    "      --report FILE       also write it as JSON to FILE, for retry\n"
                    "      --progress json     (get-list, download, update) progress as JSON events on\n"
                    "                          standard error, one object a line (see the README)\n"
                    "      --to-aria2 URL      (get-list, download) hand the pictures, with their\n"
                    "                          folders, names and headers, to the aria2 daemon whose\n"
                    "                          JSON-RPC address is URL instead of fetching them\n"
                    "      --aria2-secret TOKEN  that daemon's secret token\n"
                    "  fetch [options] URL     fetch one address and print it as text\n"
                    "      --header LINE       add a request header line (may be repeated)\n"
                    "      --decode KIND       utf8, gbk, auto (default), big5 or euckr\n"
                    "      --save PATH         write the body to PATH instead of printing it\n"
                    "  cookies export [--domain D] FILE\n"
                    "                          write the stored cookies (of D and the hosts below it)\n"
                    "                          to FILE in the Netscape cookies.txt format\n"
                    "  cookies import FILE     merge the cookies of a cookies.txt file into the store;\n"
                    "                          bad lines are reported by number and left out\n"
                    "  cookies import --from-browser firefox|chromium|chrome [--profile P]\n"
                    "           [--domain D]\n"
                    "                          merge the cookies of a browser profile on this machine\n"
                    "                          (of D and the hosts below it) into the store\n"
                    "  subscribe [--app-dir DIR] [--site N] [--subtype K] --save DIR [--name NAME] INPUT\n"
                    "                          save INPUT, its site, save folder and site N's naming\n"
                    "                          rule as a subscription (named INPUT by default)\n"
                    "  subscriptions [--json] [--remove NAME] [--rename OLD NEW]\n"
                    "                          list the subscriptions: name, site, input, folder, last\n"
                    "                          update, new pictures then; or remove or rename one\n"
                    "  update [--app-dir DIR] [--yes|--no] [--json] [--progress json] [library options]\n"
                    "         (--all | NAME...)\n"
                    "                          list each subscription again and download only the\n"
                    "                          pictures the library does not have; a summary per\n"
                    "                          subscription and album; exit 1 when a picture failed\n"
                    "  library import [--site N] FOLDER\n"
                    "                          read album folders downloaded before into the library\n"
                    "  library --json          print the library: subscriptions, albums, counts\n"
                    "      library options     download and update record every picture in the\n"
                    "                          library and leave out what it has\n"
                    "      --refetch-deleted   fetch pictures deleted from disk after they arrived\n"
                    "      --follow-renames    an album renamed on the site moves to a folder of\n"
                    "                          its new name (else it keeps its folder)\n"
                    "      --duplicates MODE   keep (default), link (a hard link to the earlier\n"
                    "                          file) or skip a picture whose bytes arrived before\n"
                    "      --metadata          keep album.json beside each album's pictures (name,\n"
                    "                          site, owner, source; each picture's file, identity,\n"
                    "                          address and title)\n"
                    "\n"
                    "Exit status: 0 success, 1 the fetch or download failed, 2 bad usage.\n"
                    "Cookies that sites set are kept in %1, the library in %2.\n")
              .arg(QStringLiteral("~/.local/share/gleaner/cookies.txt"),
                   QStringLiteral("~/.local/share/gleaner/library.sqlite")));
}

bool AppDirExists(const QString &appDir, FILE *err)
{
    if (QDir(appDir).exists())
        return true;
    Print(err, Translate("Cli", "gleaner-cli: no folder %1\n").arg(appDir));
    return false;
}

int RunSites(FILE *out)
{
    const QStringList &names = SiteNames();
    for (int i = 0; i < names.size(); ++i)
        Print(out, QStringLiteral("%1\t%2\n").arg(i).arg(names[i]));
    return EXIT_OK;
}

int RunFetch(const QStringList &args, FILE *out, FILE *err)
{
    FetchOptions options;
    const QString problem = ParseFetchArgs(args, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);

    HttpRequest request(options.url, options.savePath);
    request.m_strHeaders = options.headers.join(QStringLiteral("\r\n"));
    HttpResponse response;
    if (!HttpFetch(response, request)) {
        Print(err, Translate("Cli", "gleaner-cli: could not fetch %1: %2\n")
                       .arg(options.url, Printable(response.m_strError)));
        return EXIT_FAILED;
    }
    if (!options.savePath.isEmpty()) {
        if (response.m_strSavedPath.isEmpty()) {
            Print(err, Translate("Cli", "gleaner-cli: fetched %1 but could not write %2\n")
                           .arg(options.url, options.savePath));
            return EXIT_FAILED;
        }
        Print(out, QStringLiteral("%1\n").arg(response.m_strSavedPath));
        return EXIT_OK;
    }
    QString text;
    DecodeReply(response, text, options.replyFlags);
    Print(out, text);
    // The error page is printed, for a look at what the site said, but it
    // is not what was asked for.
    if (response.m_nStatus >= 400) {
        Print(
            err,
            Translate("Cli", "gleaner-cli: %1 answered HTTP %2\n").arg(options.url).arg(response.m_nStatus));
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
