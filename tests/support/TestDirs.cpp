/*
 * Test helpers that point the XDG user folders into one temporary folder kept for the whole
 * process, and read or write whole files.
 */
#include "TestDirs.h"

#include <QFile>

#include <cstdlib>

namespace fixture {

TempDir::TempDir() = default;

void IsolateUserData()
{
    // Static, so the folder outlives the call and every call reuses it; each variable gets its own
    // subpath, such as home/XDG_DATA_HOME.
    static QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData(), 1);
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace fixture
