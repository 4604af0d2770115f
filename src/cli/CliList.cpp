/*
 * Runs the "list" and "download" commands. CheckOptions parses and checks the words into
 * ListOptions, and ListSession wires a CliHost, an engine and the interrupt watcher together. The
 * session then fetches the album list, which list prints and download turns into checked indices
 * before waiting for the transfer. ChooseSite picks the site and sub-type, and subscribe uses it
 * too. Albums are numbered from 1 for the user and from 0 inside the engine.
 */
#include "CliList.h"

#include "CliArgs.h"
#include "CliAria2.h"
#include "CliDownload.h"
#include "CliFetch.h"
#include "CliHost.h"
#include "CliInterrupt.h"
#include "GleanerEngine.h"
#include "InputText.h"
#include "SiteRegistry.h"
#include "SourceDetection.h"
#include "Translation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

// The sites whose families have a sub-type box: "site 0".
QString SitesWithSubTypes()
{
    // Collects the index of every site whose family offers sub-types, as in "site 0, 3".
    QStringList sites;
    for (const SiteFamily *family : SiteFamilyTable())
        if (!family->m_subTypeChoices.isEmpty())
            sites.append(QString::number(SiteIndex(family->m_site)));
    return Translate("Cli", "site ") + sites.join(QStringLiteral(", "));
}

// "0 (QQ空间相册), 1 (QQ群相册) or 2 (腾讯微博相册)"
QString SubTypeChoices(const QStringList &choices)
{
    QStringList items;
    for (int i = 0; i < choices.size(); ++i)
        items.append(
            QStringLiteral("%1 (%2)").arg(i).arg(Translate("SubTypes", choices[i].toUtf8().constData())));
    // choices must not be empty, which ChooseSite guarantees. A single choice gives "0 (X)", and
    // two give "0 (X) or 1 (Y)".
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString ParseDownloadPart(const CliArgs &args, ListOptions &options)
{
    if (args.Value(QStringLiteral("save")).trimmed().isEmpty())
        return Translate("Cli", "download needs --save DIR");
    if (args.Has(QStringLiteral("yes")) && args.Has(QStringLiteral("no")))
        return Translate("Cli", "--yes and --no exclude each other");
    options.saveDir = QDir(args.Value(QStringLiteral("save"))).absolutePath();
    // Without --albums, options.albums keeps its existing default.
    options.albums = args.Value(QStringLiteral("albums"), options.albums);
    options.report = ReportOptions(args);
    const QString libraryProblem = ReadLibraryOptions(args, options.library);
    if (!libraryProblem.isEmpty())
        return libraryProblem;
    QString optionProblem;
    // JsonProgressWanted reports its problem through optionProblem. Aria2Options then fills the
    // hand-off and may report one; either problem is returned.
    options.jsonProgress = JsonProgressWanted(args, optionProblem);
    if (!optionProblem.isEmpty() || !Aria2Options(args, options.handOff, optionProblem))
        return optionProblem;
    // The report is told whether pictures were handed off to another downloader.
    options.report.m_bHandOff = bool(options.handOff);
    // --yes answers every question. Asking is chosen only when standard input is a terminal and
    // neither --yes nor --no was given; otherwise the answer keeps its default.
    if (args.Has(QStringLiteral("yes")))
        options.answer = CliHost::ANSWER_YES;
    else if (!args.Has(QStringLiteral("no")) && isatty(STDIN_FILENO))
        options.answer = CliHost::ANSWER_ASK;
    return QString();
}

QString ParseListOptions(const QStringList &argv, bool download, ListOptions &options)
{
    QStringList valued = {QStringLiteral("app-dir"), QStringLiteral("site"), QStringLiteral("subtype")};
    QStringList flags = {QStringLiteral("moods"), QStringLiteral("json")};
    if (download) {
        // Download-only options are added to the accepted words only for download.
        valued << QStringLiteral("save") << QStringLiteral("albums") << kProgressOption << kReportValueOptions
               << kAria2Options << kLibraryValueOptions;
        flags << QStringLiteral("yes") << QStringLiteral("no") << kLibraryFlags;
    }
    CliArgs args;
    const QString problem = CliArgs::Parse(argv, valued, args, flags);
    if (!problem.isEmpty())
        return problem;
    if (args.m_positional.size() != 1)
        return Translate("Cli", "%1 needs exactly one INPUT (a user id or an address)")
            .arg(download ? QStringLiteral("download") : QStringLiteral("list"));
    options.input = args.m_positional.first();
    options.appDir = args.Value(QStringLiteral("app-dir"), QDir::currentPath());
    options.moods = args.Has(QStringLiteral("moods"));
    options.json = args.Has(QStringLiteral("json"));
    const QString siteProblem = ChooseSite(args, options);
    // list stops after the site choice; download goes on to check its own options.
    if (!siteProblem.isEmpty() || !download)
        return siteProblem;
    return ParseDownloadPart(args, options);
}

QString CountText(const AlbumEntry &album)
{
    // A negative count means the site did not say, shown as "?".
    return album.m_nPicCount < 0 ? QStringLiteral("?") : QString::number(album.m_nPicCount);
}

void PrintAlbums(const AlbumList &albums, FILE *out)
{
    for (int i = 0; i < albums.Count(); ++i) {
        const AlbumEntry &album = albums.At(i);
        // Columns are a 1-based index, the picture count, the kind and the name, which comes from
        // the site and is made printable.
        Print(out, QStringLiteral("%1\t%2\t%3\t%4\n")
                       .arg(i + 1)
                       .arg(CountText(album), AlbumKindText(album.m_nKind), Printable(album.m_strName)));
    }
}

void PrintAlbumsJson(const AlbumList &albums, FILE *out)
{
    QJsonArray array;
    for (int i = 0; i < albums.Count(); ++i) {
        const AlbumEntry &album = albums.At(i);
        array.append(QJsonObject{
            {QStringLiteral("index"), i + 1},
            {QStringLiteral("name"), Printable(album.m_strName)},
            {QStringLiteral("url"), Printable(album.m_strUrl)},
            {QStringLiteral("cover"), Printable(album.m_strCoverUrl)},
            {QStringLiteral("createTime"), Printable(album.m_strCreateTime)},
            {QStringLiteral("count"), album.m_nPicCount < 0 ? QJsonValue() : QJsonValue(album.m_nPicCount)},
            {QStringLiteral("kind"), AlbumKindText(album.m_nKind)},
        });
    }
    Print(out, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
}

// The options of both commands; -1 when they are good, else the exit code
// (after saying what is wrong).
int CheckOptions(const QStringList &argv, bool download, ListOptions &options, FILE *err)
{
    const QString problem = ParseListOptions(argv, download, options);
    if (!problem.isEmpty())
        return UsageError(err, problem);
    // AppDirExists has already said what is missing.
    if (!AppDirExists(options.appDir, err))
        return EXIT_FAILED;
    return -1;
}

} // namespace

// The site and sub-type as the window would have them: the options when
// given, else what source detection picks for an address, else the first
// site.
QString ChooseSite(const CliArgs &args, ListOptions &options)
{
    const SiteFamilies &families = SiteFamilyTable();
    const SourceChoice detected = DetectSource(families, options.input, 0);
    // Detection is used only when INPUT contains a web address; a bare user id starts at site 0.
    // --site then overrides either choice.
    options.site = HasWebAddress(options.input) ? detected.m_nSite : 0;
    if (!args.Number(QStringLiteral("site"), 0, kSiteCount - 1, options.site))
        return Translate("Cli", "--site takes a site index from 0 to %1").arg(kSiteCount - 1);
    const QStringList &choices = FamilyOf(families, options.site)->m_subTypeChoices;
    if (choices.isEmpty()) {
        if (args.Has(QStringLiteral("subtype")))
            return Translate("Cli", "--subtype is only for ") + SitesWithSubTypes();
        return QString();
    }
    // The detected sub-type counts only when --site did not move to another site, and a negative
    // one becomes 0. For example, an address detected as site 2, sub-type 1, with --site 0 given,
    // starts at sub-type 0.
    options.subType = detected.m_nSite == options.site ? qMax(detected.m_nSubType, 0) : 0;
    // An explicit --subtype must lie within 0 to choices.size() - 1.
    if (!args.Number(QStringLiteral("subtype"), 0, int(choices.size()) - 1, options.subType))
        return Translate("Cli", "--subtype takes ") + SubTypeChoices(choices);
    return QString();
}

ListSession::ListSession(const ListOptions &options, FILE *err) : host(err)
{
    // The host is set up before the engine is built, because the engine is constructed with it.
    host.m_strInput = options.input;
    host.m_strSavePath = options.saveDir;
    host.m_bMoods = options.moods;
    host.m_answer = options.answer;
    if (options.jsonProgress)
        host.UseJsonProgress();
    engine = std::make_unique<CGleanerEngine>(host, options.appDir);
    engine->ReportSettingsProblem();
    engine->SetSiteFamilies(SiteFamilyTable());
    engine->m_handOff = options.handOff;
    engine->m_bReady = 1;
    // Attached last, once the engine is configured, so a Ctrl-C from now on stops its fetch or
    // download.
    interrupt.Attach(engine.get());
}

void ListSession::FetchAlbums(const ListOptions &options)
{
    engine->FetchAlbumList(options.site, options.subType);
}

ListSession::~ListSession()
{
    // Detached first, so the watcher thread cannot call an engine that is being destroyed.
    interrupt.Attach(nullptr);
}

bool ParseAlbumSpec(const QString &spec, int count, QList<int> &indices, QString &problem)
{
    indices.clear();
    // "all" selects every album; with count 0 that is an empty selection and still success.
    if (spec.trimmed() == QLatin1String("all")) {
        for (int i = 0; i < count; ++i)
            indices.append(i);
        return true;
    }
    // Each part is N or N-M, 1-based and converted to 0-based. Repeats are dropped and first-seen
    // order is kept: "3-5,4,1" with 6 albums gives 2, 3, 4, 0. "0", "5-3", "1-2-3", "-3" and an
    // empty spec are refused. On failure, indices may hold the parts read so far.
    for (const QString &part : spec.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool okLow = false, okHigh = false;
        const int low = ends.first().toInt(&okLow);
        const int high = ends.size() == 2 ? ends.last().toInt(&okHigh) : low;
        if (!okLow || (ends.size() == 2 && !okHigh) || ends.size() > 2 || low < 1 || high < low) {
            problem = Translate("Cli", "--albums takes \"all\" or numbers and ranges such as 1,3-5");
            return false;
        }
        // Only the upper end needs checking here; low was already checked to be at least 1 and at
        // most high.
        if (high > count) {
            problem = Translate("Cli", "album %1 is not in the list (%2 found)").arg(high).arg(count);
            return false;
        }
        for (int n = low; n <= high; ++n)
            if (!indices.contains(n - 1))
                indices.append(n - 1);
    }
    return true;
}

int RunList(const QStringList &argv, FILE *out, FILE *err)
{
    ListOptions options;
    const int refused = CheckOptions(argv, false, options, err);
    // A non-negative value is the exit code to return.
    if (refused >= 0)
        return refused;
    ListSession session(options, err);
    session.FetchAlbums(options);
    const AlbumList &albums = *session.engine->m_pAlbums;
    if (options.json)
        PrintAlbumsJson(albums, out);
    else
        PrintAlbums(albums, out);
    // An empty list is a failure even though the printing succeeded.
    return albums.Count() > 0 ? EXIT_OK : EXIT_FAILED;
}

int RunDownload(const QStringList &argv, FILE *out, FILE *err)
{
    ListOptions options;
    const int refused = CheckOptions(argv, true, options, err);
    if (refused >= 0)
        return refused;
    ListSession session(options, err);
    session.FetchAlbums(options);
    CGleanerEngine &engine = *session.engine;
    const int found = engine.m_pAlbums->Count();
    // Nothing to download, or Ctrl-C during the list fetch, ends the run before any download
    // starts.
    if (found == 0 || session.interrupt.Interrupted())
        return EXIT_FAILED;
    QString problem;
    // The indices go straight into the host's m_checked, which CheckedAlbums hands to the engine.
    if (!ParseAlbumSpec(options.albums, found, session.host.m_checked, problem))
        return UsageError(err, problem);
    // Without the library the download still works, from the marker files
    // alone; OpenLibrary has said why.
    if (std::shared_ptr<Library> library = OpenLibrary(err))
        engine.SetLibrary(std::move(library), options.library);
    // The download runs on the engine's side, and the wait returns once it has finished or been
    // stopped.
    engine.StartDownload();
    engine.WaitForDownload();
    // JSON events have told the failures and the stop already.
    if (!session.host.JsonProgressOn()) {
        PrintFailures(session.host, err);
        if (session.interrupt.Interrupted())
            Print(err, Translate("Cli", "gleaner-cli: stopped\n"));
    }
    // FinishRun turns the engine's report into the summary and the exit code.
    return FinishRun(engine.Report(), options.report, out, err);
}
