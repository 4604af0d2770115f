// What the fuzz targets share: cutting one input into pieces, and a private
// data folder so that no run reads or writes the user's own files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

inline QByteArray InputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The pieces of bytes between separators, at least `minimum` of them (the
// missing ones empty).
QList<QByteArray> SplitInput(const QByteArray &bytes, const QByteArray &separator, qsizetype minimum = 0);

// Points the user data folder (cookie file) at a temporary folder that
// lives until the process ends, and returns a second one for the program's
// own folder (soft.dat, the INI file).
QString UsePrivateFolders();
