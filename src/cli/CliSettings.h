// "gleaner-cli settings": the per-site settings of a program folder.
#pragma once

#include <QStringList>

#include <cstdio>

// "settings [--app-dir DIR] [--site N] [--workers W] [--timeout S]
// [--min-kb K] [--max-kb K]": loads (and so creates or repairs) soft.dat in
// DIR (by default the settings folder, see CliArgs::AppDir), changes the
// download parameters of site N (0 by default) when any is given, and prints
// one line per site.
int RunSettings(const QStringList &args, FILE *out, FILE *err);
