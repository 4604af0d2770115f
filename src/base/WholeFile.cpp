#include "WholeFile.h"

#include <QDir>
#include <QSaveFile>

namespace {

QString Failure(const QString &path, const QSaveFile &file)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

} // namespace

QString WriteWholeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // An uncommitted QSaveFile removes its temporary file when it goes away.
    QSaveFile file(path);
    // Unbuffered: a write error met only when close() flushes a buffer is
    // not seen by commit(), which would then rename a cut file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(path, file);
    if (permissions && !file.setPermissions(permissions))
        return Failure(path, file);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Failure(path, file);
    return {};
}
