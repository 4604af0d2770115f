// The terminal front end's commands that need no window.
#pragma once

#include <QStringList>

#include <cstdio>

enum CliExit { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

void PrintUsage(FILE *out);
// Writes text to a stream as UTF-8.
void Print(FILE *stream, const QString &text);
// Text from a site (names, addresses, failure reasons) made fit for a
// terminal: control characters and bidi marks are removed, so it can
// neither drive the terminal nor reorder what is shown. Line feeds stay
// only when lines is true (a message of several lines).
QString Printable(const QString &text, bool lines = false);
// Whether the folder of soft.dat and the switches exists; says so on err
// when it does not.
bool AppDirExists(const QString &appDir, FILE *err);
// Reports a usage problem; returns EXIT_USAGE.
int UsageError(FILE *err, const QString &message);
// "sites": index, tab, name, one site per line.
int RunSites(FILE *out);
// "fetch [--header LINE]... [--decode KIND] [--save PATH] URL"; args come
// after the command word.
int RunFetch(const QStringList &args, FILE *out, FILE *err);
