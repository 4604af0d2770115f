// "gleaner-cli update": each subscription listed again and only what the
// library does not have downloaded.
#include "CliArgs.h"

#include "CliFetch.h"
#include "CliLibrary.h"
#include "CliList.h"
#include "JobReport.h"
#include "JsonProgress.h"
#include "Library.h"
#include "NamingRuleJson.h"
#include "Translation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

// --all and subscription names exclude each other. answer stays ANSWER_NO unless ParseUpdate finds
// --yes or a terminal on stdin.
struct UpdateOptions {
    QString appDir;
    bool all = false;
    QStringList names;
    CliHost::Answer answer = CliHost::ANSWER_NO;
    LibraryOptions library;
    bool json = false;
    bool jsonProgress = false;
};

QString ParseUpdate(const QStringList &argv, UpdateOptions &options)
{
    CliArgs args;
    const QStringList valued = QStringList{QStringLiteral("app-dir"), kProgressOption} + kLibraryValueOptions;
    const QStringList flags = QStringList{QStringLiteral("all"), QStringLiteral("yes"), QStringLiteral("no")}
                              + kReportFlags + kLibraryFlags;
    const QString problem = CliArgs::Parse(argv, valued, args, flags);
    if (!problem.isEmpty())
        return problem;
    options.all = args.Has(QStringLiteral("all"));
    options.names = args.m_positional;
    // True when both were given or neither. For example, "update --all foo" gives true == true,
    // and a bare "update" gives false == false; both are refused.
    if (options.all == !options.names.isEmpty())
        return Translate("Cli", "update takes --all or the names of subscriptions");
    if (args.Has(QStringLiteral("yes")) && args.Has(QStringLiteral("no")))
        return Translate("Cli", "--yes and --no exclude each other");
    // --yes answers yes. Without --yes or --no, questions are asked only when stdin is a terminal.
    // With input from a pipe, the answer stays no.
    if (args.Has(QStringLiteral("yes")))
        options.answer = CliHost::ANSWER_YES;
    else if (!args.Has(QStringLiteral("no")) && isatty(STDIN_FILENO))
        options.answer = CliHost::ANSWER_ASK;
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.json = args.Has(QStringLiteral("json"));
    QString progressProblem;
    // JsonProgressWanted reports an unknown --progress value through progressProblem, which ends
    // the parse here.
    options.jsonProgress = JsonProgressWanted(args, progressProblem);
    if (!progressProblem.isEmpty())
        return progressProblem;
    // The library options are read last, and their message (empty on success) is the parse's
    // result.
    return ReadLibraryOptions(args, options.library);
}

// The subscriptions named, in the order given; false after saying which
// name is unknown.
bool Choose(const QList<Subscription> &all, const UpdateOptions &options, QList<Subscription> &chosen,
            FILE *err)
{
    if (options.all) {
        // --all keeps the library's own order of subscriptions.
        chosen = all;
        return true;
    }
    // A name given twice is appended twice and so is updated twice. The first unknown name ends
    // the choice before any update runs.
    for (const QString &name : options.names) {
        auto it = std::find_if(all.cbegin(), all.cend(),
                               [&](const Subscription &s) { return s.m_strName == name; });
        if (it == all.cend()) {
            Print(err, Translate("Cli", "gleaner-cli: no subscription named \"%1\"\n").arg(Printable(name)));
            return false;
        }
        chosen.append(*it);
    }
    return true;
}

// One subscription's outcome, as both the text and the JSON output show it.
struct Updated {
    QString name;
    JobReport report;
    bool listed = false; // the list fetch found albums
};

// Makes ListOptions from the stored subscription, lists its albums, applies the stored naming rule
// and the library to the engine, then downloads every listed album. The library records the update
// time only for a run without a stop reason.
Updated UpdateOne(const Subscription &subscription, const UpdateOptions &update,
                  const std::shared_ptr<Library> &library, FILE *err, bool &interrupted)
{
    ListOptions options;
    options.appDir = update.appDir;
    options.input = subscription.m_strInput;
    options.site = subscription.m_nSite;
    options.subType = subscription.m_nSubType;
    options.saveDir = subscription.m_strSaveDir;
    options.answer = update.answer;
    options.jsonProgress = update.jsonProgress;
    Print(err, QStringLiteral("gleaner-cli: updating \"%1\"\n").arg(Printable(subscription.m_strName)));
    ListSession session(options, err);
    session.FetchAlbums(options);
    CGleanerEngine &engine = *session.engine;
    // The subscription keeps the names it was made with.
    NamingRule rule;
    // A naming rule whose JSON does not parse is ignored, and the engine keeps the rules it
    // loaded.
    if (NamingRuleFromJson(subscription.m_namingRule, rule))
        engine.SetRuleOverride(rule);
    engine.SetLibrary(library, update.library);
    // listed is decided from the list fetch alone, before any download.
    Updated updated{subscription.m_strName, JobReport(), engine.m_pAlbums->Count() > 0};
    // Read here so that a Ctrl-C during the listing skips the download and makes RunUpdate stop
    // after this subscription.
    interrupted = session.interrupt.Interrupted();
    // With nothing listed or the run stopped, the report carries only a stop reason. No download
    // runs and MarkUpdated is not called.
    if (!updated.listed || interrupted) {
        updated.report.m_strStopReason = interrupted ? QStringLiteral("stopped")
                                                     : Translate("Cli", "no album listed");
        return updated;
    }
    // Every listed album is downloaded: with 3 albums, the indices 0, 1 and 2 are appended to the
    // host's checked list.
    for (int i = 0; i < engine.m_pAlbums->Count(); ++i)
        session.host.m_checked.append(i);
    engine.StartDownload();
    engine.WaitForDownload();
    PrintFailures(session.host, err);
    interrupted = session.interrupt.Interrupted();
    updated.report = engine.Report();
    // The time is in UTC and goes with the number of pictures that arrived.
    if (updated.report.m_strStopReason.isEmpty())
        library->MarkUpdated(subscription.m_strName, QDateTime::currentDateTimeUtc(),
                             updated.report.Arrived());
    return updated;
}

// Counts(2, 5, 0, 1, 0) gives "new 2, already had 5, deleted by the user 0, failed 1"; the
// duplicate count is added only when above zero.
QString Counts(int arrived, int had, int deleted, int failed, int duplicates)
{
    QString text = Translate("Cli", "new %1, already had %2, deleted by the user %3, failed %4")
                       .arg(arrived)
                       .arg(had)
                       .arg(deleted)
                       .arg(failed);
    if (duplicates > 0)
        text += Translate("Cli", ", duplicates %1").arg(duplicates);
    return text;
}

// Prints one line per subscription, one per album with grouped failure reasons, any listing error
// and any early end. The final total adds up arrived and failed pictures across subscriptions;
// skipped ones are left out of it.
void PrintUpdated(const QList<Updated> &all, FILE *out)
{
    int arrived = 0, failed = 0;
    for (const Updated &updated : all) {
        const JobReport &report = updated.report;
        int duplicates = 0;
        // The duplicate total is summed from the albums before the subscription line is printed.
        for (const AlbumReport &album : report.m_albums)
            duplicates += album.m_nDuplicates;
        Print(out, Printable(QStringLiteral("subscription \"%1\": %2")
                                 .arg(updated.name, Counts(report.Arrived(), report.Skipped(),
                                                           report.Deleted(), report.Failed(), duplicates)))
                       + QLatin1Char('\n'));
        for (const AlbumReport &album : report.m_albums) {
            const QString reasons = album.GroupedReasons();
            Print(out,
                  Printable(QStringLiteral("  album \"%1\": %2%3")
                                .arg(album.m_strName,
                                     Counts(album.m_nArrived, album.m_nSkipped, album.m_nDeleted,
                                            album.Failed(), album.m_nDuplicates),
                                     reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons)))
                      + QLatin1Char('\n'));
            if (!album.m_strListError.isEmpty())
                Print(out, Printable(Translate("Cli", "  album \"%1\": listing failed: %2")
                                         .arg(album.m_strName, album.m_strListError))
                               + QLatin1Char('\n'));
        }
        if (!report.m_strStopReason.isEmpty())
            Print(out, Printable(Translate("Cli", "  the update ended early: %1").arg(report.m_strStopReason))
                           + QLatin1Char('\n'));
        arrived += report.Arrived();
        failed += report.Failed();
    }
    Print(out, Translate("Cli", "%1 new pictures arrived, %2 failed\n").arg(arrived).arg(failed));
}

QByteArray UpdatedJson(const QList<Updated> &all)
{
    QJsonArray subscriptions;
    for (const Updated &updated : all) {
        // ToJson's text is parsed back so the report nests as an object. Text that Qt cannot parse
        // would nest as an empty object.
        const QJsonObject report = QJsonDocument::fromJson(updated.report.ToJson()).object();
        subscriptions.append(QJsonObject{{QStringLiteral("name"), updated.name},
                                         {QStringLiteral("listed"), updated.listed},
                                         {QStringLiteral("report"), report}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("subscriptions"), subscriptions}}).toJson();
}

// An update with no album listed counts as failed even if its report is otherwise Complete.
bool Succeeded(const Updated &updated)
{
    return updated.listed && updated.report.Complete();
}

} // namespace

int RunUpdate(const QStringList &argv, FILE *out, FILE *err)
{
    UpdateOptions options;
    const QString problem = ParseUpdate(argv, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    if (!AppDirExists(options.appDir, err))
        return EXIT_FAILED;
    const std::shared_ptr<Library> library = OpenLibrary(err);
    QList<Subscription> chosen;
    // Choose is not reached when OpenLibrary gave no library.
    if (!library || !Choose(library->Subscriptions(), options, chosen, err))
        return EXIT_FAILED;
    QList<Updated> all;
    bool interrupted = false;
    // The loop ends after the subscription during which Ctrl-C was seen, so later subscriptions
    // are neither updated nor shown.
    for (int i = 0; i < chosen.size() && !interrupted; ++i)
        all.append(UpdateOne(chosen[i], options, library, err, interrupted));
    if (interrupted)
        Print(err, Translate("Cli", "gleaner-cli: stopped\n"));
    // Output is printed even after a stop and covers the subscriptions that were handled.
    if (options.json)
        Print(out, QString::fromUtf8(UpdatedJson(all)));
    else
        PrintUpdated(all, out);
    // all_of over an empty list is true. So "--all" with no subscriptions exits 0 after printing
    // "0 new pictures arrived, 0 failed".
    const bool ok = !interrupted && std::all_of(all.cbegin(), all.cend(), Succeeded);
    return ok ? EXIT_OK : EXIT_FAILED;
}
