// "gleaner-cli retry": the failed pictures of an earlier run's report,
// fetched again.
#pragma once

#include <QStringList>

#include <cstdio>

// "retry [--app-dir DIR] [--site N] [--json] [--report FILE] REPORT"; args
// come after the command word. Exit 0 when every failed picture arrived
// now, 1 when some did not or REPORT cannot be read, 2 on bad usage.
int RunRetry(const QStringList &args, FILE *out, FILE *err);
