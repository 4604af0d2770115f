// A real small filesystem for the faults of a full or read-only disk: a
// tmpfs mounted on a fresh folder. Mounting needs root (CI runs as root);
// without it the test skips, saying why.
#pragma once

#include "TestDirs.h"

#include <QString>

namespace fixture {

class SmallDisk {
public:
    SmallDisk(qint64 bytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Empty when it mounted; else the system's reason.
    const QString &Problem() const { return m_strProblem; }
    QString Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    QString m_strProblem;
};

} // namespace fixture

// Skips the test when the disk could not be made.
#define REQUIRE_SMALL_DISK(disk)                                                                   \
    if (!(disk).Problem().isEmpty())                                                               \
    GTEST_SKIP() << "no tmpfs: " << (disk).Problem().toStdString()
