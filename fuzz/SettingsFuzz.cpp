// The settings block: any bytes as "soft.dat", read directly and through
// the loader that repairs out-of-range values and writes the file back.
#include "FuzzSupport.h"
#include "Settings.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

void WriteSoftDat(const QString &appDir, const QByteArray &bytes)
{
    QFile file(QDir(appDir).filePath(QString::fromLatin1(kSoftDatName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString appDir = UsePrivateFolders();
    const QByteArray bytes = InputBytes(data, size);

    // Every field keeps its raw bytes, so the block round-trips exactly.
    SettingsBlock block;
    block.Deserialize(bytes);
    QByteArray padded = bytes.left(kSoftDatSize);
    padded.resize(kSoftDatSize, '\0');
    if (block.Serialize() != padded)
        abort();

    // A repaired file needs no second repair.
    WriteSoftDat(appDir, bytes);
    SettingsBlock loaded;
    LoadSoftDat(appDir, loaded);
    SettingsBlock reloaded;
    LoadSoftDat(appDir, reloaded);
    if (loaded.Serialize() != reloaded.Serialize())
        abort();

    for (int list : {HISTORY_INPUT, HISTORY_SAVE_PATH}) {
        const QStringList entries = HistoryEntries(loaded, list);
        if (!entries.isEmpty())
            AddHistory(loaded, entries.last() + entries.first(), list);
    }
    return 0;
}
