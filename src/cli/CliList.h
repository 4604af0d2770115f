// "gleaner-cli list" and "gleaner-cli download": a site's album list for
// what the user typed, and the download of chosen albums.
#pragma once

#include <QList>
#include <QStringList>

#include <cstdio>

// "list [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json] INPUT".
// Exit 0 when albums were found, 1 when none, 2 on bad usage.
int RunList(const QStringList &args, FILE *out, FILE *err);
// "download [--app-dir DIR] [--site N] [--subtype K] [--moods] [--json]
// [--report FILE] --save DIR [--albums SPEC] [--yes|--no] INPUT". Exit 0
// when every listed picture arrived or was there already.
int RunDownload(const QStringList &args, FILE *out, FILE *err);

// 1-based album numbers and ranges ("all", "1,3-5") as 0-based indices in
// order, without repeats; false with a reason when spec is not one or names
// an album beyond count.
bool ParseAlbumSpec(const QString &spec, int count, QList<int> &indices, QString &problem);
