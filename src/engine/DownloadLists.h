// The small per-album files of the download engine: the marker file that
// lets a later run skip pictures downloaded before, and the list files that
// are written instead of, or read for, a download.
#pragma once

#include "Records.h"

#include <QSet>
#include <QString>
#include <QStringList>

inline constexpr char kMarkerFileName[] = "pic.kro";

// The first line of the marker file in folder (which ends with "/"), without
// a CR before its line feed, or an empty text when there is none: the first
// address of the album's last download, from which on every picture arrived.
QString ReadMarkerLine(const QString &folder);
// The marker's further lines: pictures listed before that address that
// arrived too, when some before it did not.
QSet<QString> ReadMarkerArrivals(const QString &folder);
// The first address as UTF-16LE, no byte-order mark, no line end; the
// further arrivals, when there are any, each after a line feed. An existing
// file is replaced whole or not at all. Failures are silent.
void WriteMarkerFile(const QString &folder, const QString &url, const QStringList &arrivals = {});

// One line per picture address of the job, in GBK, each ended by CR LF (an
// address that carries a fallback after CR LF gives two lines). False when
// the file cannot be written whole; then an existing file is left as it was.
bool WriteThunderList(const DownloadJob &job, const QString &path);

// One line of a list file that was read.
struct ListLine {
    int m_nLine; // from 1
    QString m_strUrl;
};

// What a list file holds.
struct DownloadListFile {
    QList<ListLine> m_urls;
    QList<int> m_badLines; // lines that are not http or https addresses, from 1
};

// Reads a list file: UTF-8 (with or without a byte-order mark) or, when the
// bytes are not UTF-8, GBK. Blank lines are skipped, spaces around an
// address are trimmed. False when the file cannot be read.
bool ReadDownloadList(const QString &path, DownloadListFile &list);

// Writes addresses one per line, UTF-8, each ended by CR LF; false, leaving
// an existing file as it was, when the file cannot be written whole.
bool WriteDownloadList(const QStringList &urls, const QString &path);
