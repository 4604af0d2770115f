// "gleaner-cli get-list": downloads the addresses of a list file.
#pragma once

#include <QStringList>

#include <cstdio>

// "get-list [--app-dir DIR] [--site N] --save DIR FILE"; args come after the
// command word. Exit 0 when every picture arrived, 1 when some did not or
// lines were skipped, 2 on bad usage.
int RunGetList(const QStringList &args, FILE *out, FILE *err);
