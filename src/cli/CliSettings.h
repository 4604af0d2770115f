// "gleaner-cli settings": the per-site settings of a program folder.
#pragma once

#include <QStringList>

#include <cstdio>

// "settings [--app-dir DIR]": loads (and so creates or repairs) soft.dat in
// DIR, the current folder by default, and prints one line per site.
int RunSettings(const QStringList &args, FILE *out, FILE *err);
