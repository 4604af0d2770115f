/*
 * Runs the library and subscription commands and the library options shared with downloads. Each
 * command parses its words with CliArgs and reports misuse through UsageError. Only after every
 * check passes does it open the user's library at its default path. It then makes a single Library
 * call, whose refusal Refused prints with EXIT_FAILED. Text meant for people is tab-separated and
 * passed through Printable; JSON output is indented.
 */
#include "CliLibrary.h"

#include "CliArgs.h"
#include "CliFetch.h"
#include "CliList.h"
#include "Library.h"
#include "LibraryImport.h"
#include "NamingRuleJson.h"
#include "Settings.h"
#include "SiteRegistry.h"
#include "Translation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString ReadLibraryOptions(const CliArgs &args, LibraryOptions &options)
{
    // The three switches are true only when the flag is present.
    options.m_bRefetchDeleted = args.Has(QStringLiteral("refetch-deleted"));
    options.m_bFollowRenames = args.Has(QStringLiteral("follow-renames"));
    options.m_bMetadata = args.Has(QStringLiteral("metadata"));
    // An absent --duplicates means keep. Any other word is refused, with the switches above
    // already filled in; an empty return means success.
    const QString duplicates = args.Value(QStringLiteral("duplicates"), QStringLiteral("keep"));
    if (duplicates == QLatin1String("keep"))
        options.m_duplicates = DuplicateMode::Keep;
    else if (duplicates == QLatin1String("link"))
        options.m_duplicates = DuplicateMode::Link;
    else if (duplicates == QLatin1String("skip"))
        options.m_duplicates = DuplicateMode::Skip;
    else
        return Translate("Cli", "--duplicates takes keep, link or skip");
    return QString();
}

std::shared_ptr<Library> OpenLibrary(FILE *err)
{
    auto library = std::make_shared<Library>();
    // On failure the library's own error is printed and nullptr returned, so callers stop or carry
    // on without it.
    if (library->Open(Library::DefaultPath()))
        return library;
    Print(err, QStringLiteral("gleaner-cli: %1\n").arg(library->Error()));
    return nullptr;
}

namespace {

// Checks run in this order: parsing, exactly one INPUT, a non-empty --save, a non-empty trimmed
// INPUT, a non-empty name, then the site choice. The first problem found is returned; empty means
// all passed.
QString ParseSubscribe(const QStringList &argv, ListOptions &options, QString &name)
{
    CliArgs args;
    const QStringList valued = {QStringLiteral("app-dir"), QStringLiteral("site"), QStringLiteral("subtype"),
                                QStringLiteral("save"), QStringLiteral("name")};
    const QString problem = CliArgs::Parse(argv, valued, args);
    if (!problem.isEmpty())
        return problem;
    if (args.m_positional.size() != 1)
        return Translate("Cli", "subscribe needs exactly one INPUT (a user id or an address)");
    if (args.Value(QStringLiteral("save")).trimmed().isEmpty())
        return Translate("Cli", "subscribe needs --save DIR");
    options.input = args.m_positional.first().trimmed();
    if (options.input.isEmpty())
        return Translate("Cli", "subscribe needs a non-empty INPUT");
    // The app folder defaults to the working directory. The save folder is made absolute, so the
    // stored subscription does not depend on the folder a later run starts in.
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.saveDir = QDir(args.Value(QStringLiteral("save"))).absolutePath();
    // The name defaults to the trimmed INPUT. An explicit --name of only spaces is refused.
    name = args.Value(QStringLiteral("name"), options.input).trimmed();
    if (name.isEmpty())
        return Translate("Cli", "--name needs a non-empty NAME");
    // Fills site and sub-type, from the options or from what the address reveals.
    return ChooseSite(args, options);
}

// name, tab, site, tab, input, tab, save folder, tab, last update ("never"),
// tab, new pictures then
void PrintSubscriptions(const QList<Subscription> &list, FILE *out)
{
    for (const Subscription &s : list) {
        // A negative count of new pictures is shown as "-".
        const QStringList fields = {
            s.m_strName,
            QString::number(s.m_nSite),
            s.m_strInput,
            s.m_strSaveDir,
            s.m_lastUpdate.isValid() ? s.m_lastUpdate.toString(Qt::ISODate) : Translate("Cli", "never"),
            s.m_nLastNew < 0 ? QStringLiteral("-") : QString::number(s.m_nLastNew),
        };
        // Every field is passed through Printable, which removes control characters such as tabs,
        // so a name cannot add columns or drive the terminal.
        QStringList shown;
        for (const QString &field : fields)
            shown.append(Printable(field));
        Print(out, shown.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
}

// Prints why the library refused and gives the failure exit code.
int Refused(Library &library, FILE *err)
{
    Print(err, QStringLiteral("gleaner-cli: %1\n").arg(Printable(library.Error())));
    return EXIT_FAILED;
}

} // namespace

int RunSubscribe(const QStringList &argv, FILE *out, FILE *err)
{
    ListOptions options;
    QString name;
    const QString problem = ParseSubscribe(argv, options, name);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    // The app folder must exist before its soft.dat settings are read.
    if (!AppDirExists(options.appDir, err))
        return EXIT_FAILED;
    SettingsBlock settings;
    // The subscription keeps a JSON copy of the site's naming rule as currently set. The index is
    // safe because ChooseSite keeps site within 0 to kSiteCount - 1.
    LoadSoftDat(options.appDir, settings);
    Subscription subscription;
    subscription.m_strName = name;
    subscription.m_nSite = options.site;
    subscription.m_nSubType = options.subType;
    subscription.m_strInput = options.input;
    subscription.m_strSaveDir = options.saveDir;
    subscription.m_namingRule = NamingRuleToJson(settings.m_rules[size_t(options.site)]);
    // The library is opened only after all argument checks, so bad arguments never touch it.
    const std::shared_ptr<Library> library = OpenLibrary(err);
    if (!library)
        return EXIT_FAILED;
    if (!library->AddSubscription(subscription))
        return Refused(*library, err);
    Print(out, QStringLiteral("subscribed \"%1\"\n").arg(Printable(name)));
    return EXIT_OK;
}

int RunSubscriptions(const QStringList &argv, FILE *out, FILE *err)
{
    CliArgs args;
    // --remove and --rename take values and --json is a flag.
    const QString problem = CliArgs::Parse(argv, {QStringLiteral("remove"), QStringLiteral("rename")}, args,
                                           {QStringLiteral("json")});
    if (!problem.isEmpty())
        return UsageError(err, problem);
    const bool renaming = args.Has(QStringLiteral("rename"));
    // --rename takes OLD as its value and NEW as the one positional word, as in "subscriptions
    // --rename cats kittens". Without --rename, no positional word is allowed.
    if (args.m_positional.size() != (renaming ? 1 : 0))
        return UsageError(err, renaming ? Translate("Cli", "--rename needs OLD NEW")
                                        : Translate("Cli", "subscriptions takes no INPUT"));
    const std::shared_ptr<Library> library = OpenLibrary(err);
    if (!library)
        return EXIT_FAILED;
    // --remove is handled first, so when both are given the rename is not done.
    if (args.Has(QStringLiteral("remove")))
        return library->RemoveSubscription(args.Value(QStringLiteral("remove"))) ? EXIT_OK
                                                                                 : Refused(*library, err);
    if (renaming) {
        // NEW is trimmed and must not be empty; OLD is passed as typed.
        const QString to = args.m_positional.first().trimmed();
        if (to.isEmpty())
            return UsageError(err, Translate("Cli", "--rename needs a non-empty NEW name"));
        return library->RenameSubscription(args.Value(QStringLiteral("rename")), to) ? EXIT_OK
                                                                                     : Refused(*library, err);
    }
    const QList<Subscription> list = library->Subscriptions();
    if (args.Has(QStringLiteral("json"))) {
        QJsonArray array;
        for (const Subscription &s : list)
            array.append(SubscriptionToJson(s));
        Print(out, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
    } else {
        PrintSubscriptions(list, out);
    }
    return EXIT_OK;
}

int RunLibrary(const QStringList &argv, FILE *out, FILE *err)
{
    CliArgs args;
    const QString problem = CliArgs::Parse(argv, {QStringLiteral("site")}, args, {QStringLiteral("json")});
    if (!problem.isEmpty())
        return UsageError(err, problem);
    int site = -1;
    // site stays -1 when --site is absent and is passed to ImportFolders like that.
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, site))
        return UsageError(err,
                          Translate("Cli", "--site takes a site index from 0 to %1").arg(kSiteCount - 1));
    // Two forms only: "import FOLDER" with exactly two positional words, or no positional word
    // with --json. Plain "library" or "library import a b" is a usage error.
    const bool importing = !args.m_positional.isEmpty()
                           && args.m_positional.first() == QLatin1String("import");
    if (importing ? args.m_positional.size() != 2
                  : !args.m_positional.isEmpty() || !args.Has(QStringLiteral("json")))
        return UsageError(err, Translate("Cli", "library takes \"import [--site N] FOLDER\" or \"--json\""));
    const std::shared_ptr<Library> library = OpenLibrary(err);
    if (!library)
        return EXIT_FAILED;
    if (!importing) {
        // Prints the whole library as indented JSON.
        Print(out, QString::fromUtf8(QJsonDocument(library->ToJson()).toJson(QJsonDocument::Indented)));
        return EXIT_OK;
    }
    // A non-empty error from the import means failure; otherwise the album and picture counts are
    // reported.
    const ImportResult result = ImportFolders(*library, SiteFamilyTable(), args.m_positional[1], site);
    if (!result.m_strError.isEmpty()) {
        Print(err, QStringLiteral("gleaner-cli: %1\n").arg(Printable(result.m_strError)));
        return EXIT_FAILED;
    }
    Print(
        out,
        Translate("Cli", "imported %1 albums, %2 pictures\n").arg(result.m_nAlbums).arg(result.m_nPictures));
    return EXIT_OK;
}
