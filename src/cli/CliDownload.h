// "gleaner-cli get-list": downloads the addresses of a list file; and the
// download summary that every downloading command prints.
#pragma once

#include <QStringList>

#include <cstdio>

class CGleanerEngine;
class CliHost;

// "get-list [--app-dir DIR] [--site N] --save DIR FILE"; args come after the
// command word. Exit 0 when every picture arrived, 1 when some did not or
// lines were skipped, 2 on bad usage.
int RunGetList(const QStringList &args, FILE *out, FILE *err);

// "N pictures arrived, M failed".
void PrintArrived(FILE *out, int arrived, int failed);
// After a download run of albums: each failed picture on err, then the
// totals on out. EXIT_OK when every picture arrived.
int PrintDownloadSummary(const CGleanerEngine &engine, const CliHost &host, bool interrupted,
                         FILE *out, FILE *err);
