// The terminal front end's commands that need no window.
#pragma once

#include <QStringList>

#include <cstdio>

enum CliExit { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

void PrintUsage(FILE *out);
// Writes text to a stream as UTF-8.
void Print(FILE *stream, const QString &text);
// Reports a usage problem; returns EXIT_USAGE.
int UsageError(FILE *err, const QString &message);
// "sites": index, tab, name, one site per line.
int RunSites(FILE *out);
// "fetch [--header LINE]... [--decode KIND] [--save PATH] URL"; args come
// after the command word.
int RunFetch(const QStringList &args, FILE *out, FILE *err);
