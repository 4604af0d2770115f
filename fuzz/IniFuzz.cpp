// The switches file reader: any bytes as the file, read through the same
// calls the engine makes, and one look-up of a section and key the input
// names.
//
// Input: section length, key length, section, key (UTF-8), the file.
#include "FuzzSupport.h"
#include "Ini.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString appDir = UsePrivateFolders();
    if (size < 2)
        return 0;
    QByteArray rest = InputBytes(data + 2, size - 2);
    const QString section = QString::fromUtf8(rest.left(data[0] % 32));
    rest.remove(0, std::min<qsizetype>(rest.size(), data[0] % 32));
    const QString key = QString::fromUtf8(rest.left(data[1] % 32));
    rest.remove(0, std::min<qsizetype>(rest.size(), data[1] % 32));

    const QString path = QDir(appDir).filePath(QString::fromUtf8(kIniFileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rest) != rest.size())
        abort();
    file.close();

    LoadIniSettings(appDir);
    EdgeCookiesEnabled(appDir);
    const CIni ini(path);
    QString value;
    const int copied = ini.GetString(section, key, value);
    // At most 64 characters are copied, and the count says how many.
    if (copied > 64 || copied != value.size())
        abort();
    LeadingNumber(ini.GetStringAlloc(section, key, QString()));
    return 0;
}
