// Replacing a file that holds something worth keeping (settings, cookies,
// lists): the new contents go to a temporary file beside it, and only once
// every byte is written and flushed to disk does it take the file's name.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes bytes as the whole new contents of path. On any failure (a full
// disk, a folder that cannot be written) the old file stays as it was and
// the reason is returned, naming the file; an empty text means success.
// permissions, when given, are set before the first byte is written.
QString WriteWholeFile(const QString &path, const QByteArray &bytes,
                       QFileDevice::Permissions permissions = {});
