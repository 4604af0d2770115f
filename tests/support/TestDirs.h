// Per-test temporary folders and an isolated user data folder, so no test
// reads or writes the real home folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace fixture {

// A fresh temporary folder, removed when the object goes away.
class TempDir {
public:
    TempDir();
    QString Path() const { return m_dir.path(); }
    QString File(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Points XDG_DATA_HOME (where the cookie file lives), XDG_CONFIG_HOME and
// XDG_CACHE_HOME at a temporary folder for the whole test process. Call
// before the first request.
void IsolateUserData();

QByteArray ReadFileBytes(const QString &path);
void WriteFileBytes(const QString &path, const QByteArray &bytes);

} // namespace fixture
