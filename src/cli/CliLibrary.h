// "gleaner-cli subscribe", "subscriptions", "update" and "library": the
// library of what was downloaded and the subscriptions that keep it up to
// date.
#pragma once

#include "AlbumLibrary.h"

#include <QStringList>

#include <cstdio>
#include <memory>

struct CliArgs;
class Library;

// The options that choose how a download uses the library, for CliArgs::Parse.
inline const QStringList kLibraryValueOptions = {QStringLiteral("duplicates")};
inline const QStringList kLibraryFlags = {QStringLiteral("refetch-deleted"), QStringLiteral("follow-renames"),
                                          QStringLiteral("metadata")};
// Fills options from args; an empty result means success.
QString ReadLibraryOptions(const CliArgs &args, LibraryOptions &options);
// The user's library, or nullptr after saying on err why it cannot be used.
std::shared_ptr<Library> OpenLibrary(FILE *err);

// "subscribe [--app-dir DIR] [--site N] [--subtype K] --save DIR [--name NAME] INPUT"
int RunSubscribe(const QStringList &args, FILE *out, FILE *err);
// "subscriptions [--json] [--remove NAME] [--rename OLD NEW]"
int RunSubscriptions(const QStringList &args, FILE *out, FILE *err);
// "library import [--site N] FOLDER" and "library --json"
int RunLibrary(const QStringList &args, FILE *out, FILE *err);
// "update [--app-dir DIR] [--yes|--no] [library options] [report options] (--all | NAME...)"
int RunUpdate(const QStringList &args, FILE *out, FILE *err);
