#include "AppFolders.h"

#include "Ini.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The folder name is fixed rather than taken from the application name, so
// gleaner-cli (which starts no application object) shares it with gleaner.
const QString kFolderName = QStringLiteral("gleaner");

QString WithSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString UserFolder(QStandardPaths::StandardLocation location)
{
    return WithSlash(QStandardPaths::writableLocation(location) + QLatin1Char('/') + kFolderName);
}

QStringList SettingsFileNames()
{
    return {QString::fromLatin1(kSoftDatName), QString::fromUtf8(kIniFileName),
            QString::fromLatin1(kWindowStateName)};
}

bool HoldsSettings(const QString &dir)
{
    const QDir folder(dir);
    return folder.exists(QString::fromLatin1(kSoftDatName)) || folder.exists(QString::fromUtf8(kIniFileName));
}

AppFolders UserFolders(const QString &start)
{
    const QString cache = UserFolder(QStandardPaths::GenericCacheLocation);
    return {UserFolder(QStandardPaths::GenericConfigLocation), cache, cache + QStringLiteral("covers/"),
            WithSlash(start)};
}

} // namespace

AppFolders PortableFolders(const QString &dir)
{
    const QString folder = WithSlash(dir);
    return {folder, folder, folder + QStringLiteral("tmp/"), folder};
}

AppFolders ChooseAppFolders(const QString &start)
{
    AppFolders chosen = UserFolders(start);
    QDir().mkpath(chosen.m_strSettings);
    if (HoldsSettings(start)) {
        MigrateSettings(start, chosen.m_strSettings);
        chosen = PortableFolders(start);
    }
    QDir().mkpath(chosen.m_strCache);
    return chosen;
}

QStringList MigrateSettings(const QString &from, const QString &to)
{
    const QDir source(from);
    const QDir target(to);
    if (target.exists(QString::fromLatin1(kSoftDatName)))
        return {};
    QStringList copied;
    for (const QString &name : SettingsFileNames()) {
        // QFile::copy refuses an existing target and goes through a
        // temporary file, so a failed copy leaves no half file behind.
        if (source.exists(name) && !target.exists(name)
            && QFile::copy(source.filePath(name), target.filePath(name)))
            copied.append(name);
    }
    return copied;
}
