/*
 * Helpers for the fuzz targets: splitting one input into pieces at a separator, and pointing the
 * data folder at temporary directories.
 */
#include "FuzzSupport.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

QList<QByteArray> SplitInput(const QByteArray &bytes, const QByteArray &separator, qsizetype minimum)
{
    QList<QByteArray> pieces;
    const char *at = bytes.constData();
    const char *end = at + bytes.size();
    // memmem, unlike QByteArray::indexOf, is seen by libFuzzer's comparison
    // hooks, so the fuzzer learns the separator by itself.
    while (const void *found =
               memmem(at, size_t(end - at), separator.constData(), size_t(separator.size()))) {
        const char *next = static_cast<const char *>(found);
        pieces.append(QByteArray(at, next - at));
        at = next + separator.size();
    }
    // "a,b," split on "," gives "a", "b" and a final empty piece; a minimum of 5 then adds two
    // more empty ones.
    pieces.append(QByteArray(at, end - at));
    while (pieces.size() < minimum)
        pieces.append(QByteArray());
    return pieces;
}

QString UsePrivateFolders()
{
    // Static directories live until exit, so repeated calls keep returning the same folders.
    static QTemporaryDir dataHome;
    static QTemporaryDir appDir;
    setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
    return appDir.path();
}
