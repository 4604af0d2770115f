// File and folder names of downloaded pictures, and the per-album
// post-processing that renames files to their true format and orders their
// times. AddPicture itself is a member of CGleanerEngine (Naming.cpp).
#pragma once

#include "Records.h"

#include <QDateTime>
#include <QString>

// A name component may hold at most this many bytes (UTF-8) on the file
// systems we write to.
constexpr int kMaxComponentBytes = 255;

// True when the part from the last "." of the name, lower-cased, is one of
// ".jpeg", ".jpg", ".bmp", ".gif", ".png", ".tif", ".mp4", ".mov".
bool HasKnownExtension(const QString &name);

// Cuts stem at a character boundary so that stem + tail fits one name
// component (kMaxComponentBytes bytes of UTF-8).
QString FitNameComponent(const QString &stem, const QString &tail = QString());

// Renames the file at path to the extension its first bytes show;
// fallbackExt (may be empty) is used for unrecognised content. Updates path;
// false when there is no file or the rename failed.
bool FixPictureFormat(QString &path, const QString &fallbackExt);

// Sets the access and modification times of a file; false when it cannot.
bool SetFileTimes(const QString &path, const QDateTime &time);

// After an album's download: FixPictureFormat on every file of the job
// (unknown content gets `fallback` when it is given), storing the new names
// back.
void FixJobFormats(DownloadJob &job, const QString &fallback);
// After an album's download: gives the files, in job order, the times now,
// now - 60 s, now - 120 s, ... so that their order by time is the album's.
void FixJobOrder(const DownloadJob &job, const QDateTime &now);
