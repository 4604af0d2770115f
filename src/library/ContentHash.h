// What the library knows a file's content by, and storing a duplicate once.
#pragma once

#include <QByteArray>
#include <QString>

// SHA-256 of the file's bytes in lower-case hex; empty when it cannot be read.
QByteArray FileSha256(const QString &path);

// Puts a hard link to existing in place of path (through a temporary name,
// so path is never missing); false, with the system's reason in error, when
// the folder or file system does not allow it.
bool ReplaceWithLink(const QString &existing, const QString &path, QString &error);
