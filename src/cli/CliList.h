// "gleaner-cli list" and "gleaner-cli download": a site's album list for
// what the user typed, and the download of chosen albums.
#pragma once

#include "CliDownload.h"
#include "CliHost.h"
#include "CliInterrupt.h"
#include "CliLibrary.h"
#include "GleanerEngine.h"
#include "HandOff.h"

#include <QList>
#include <QStringList>

#include <cstdio>
#include <memory>

struct CliArgs;

struct ListOptions {
    QString appDir;
    QString input;
    int site = 0;
    int subType = -1; // the sub-type box's selection; -1 when hidden
    bool moods = false;
    bool json = false;
    // download only
    QString saveDir;
    QString albums = QStringLiteral("all");
    CliHost::Answer answer = CliHost::ANSWER_NO;
    ReportOutput report;
    bool jsonProgress = false;
    PictureHandOff handOff;
    LibraryOptions library;
};

// Fills options.site and options.subType as the window would have them:
// the options when given, else what source detection picks for an
// address, else the first site. An empty result means success.
QString ChooseSite(const CliArgs &args, ListOptions &options);

// An engine with the site tables and a host that answers as the options
// say, with Ctrl-C watched until the session ends.
struct ListSession {
    ListSession(const ListOptions &options, FILE *err);
    ~ListSession();
    // Runs the list fetch for the options' input.
    void FetchAlbums(const ListOptions &options);

    InterruptWatch interrupt; // first, so it is watching before any engine thread
    CliHost host;
    std::unique_ptr<CGleanerEngine> engine;
};

// "list [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json] INPUT".
// Exit 0 when albums were found, 1 when none, 2 on bad usage.
int RunList(const QStringList &args, FILE *out, FILE *err);
// "download [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json]
// [--report FILE] [library options] --save DIR [--albums SPEC] [--yes|--no]
// INPUT". Pictures the library has are left out, and each picture is
// recorded there as it arrives. Exit 0 when every listed picture arrived or
// was there already.
int RunDownload(const QStringList &args, FILE *out, FILE *err);

// 1-based album numbers and ranges ("all", "1,3-5") as 0-based indices in
// order, without repeats; false with a reason when spec is not one or names
// an album beyond count.
bool ParseAlbumSpec(const QString &spec, int count, QList<int> &indices, QString &problem);
