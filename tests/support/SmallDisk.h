// A small tmpfs mounted on a folder, so that tests meet a real full or
// read-only disk. Mounting needs root (as in CI); elsewhere Mounted() is
// false and WhyNot() says why, for the test to skip with.
#pragma once

#include "TestDirs.h"

#include <QString>

#include <memory>

namespace fixture {

class SmallDisk {
public:
    // Mounts on folder (made if missing) a tmpfs of the given size.
    explicit SmallDisk(const QString &folder, int kilobytes = 256, bool readOnly = false);
    // The same on a fresh temporary folder.
    explicit SmallDisk(int kilobytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Mounted() const { return m_bMounted; }
    QString WhyNot() const { return m_strWhyNot; }
    QString Path() const { return m_strFolder; }
    // Takes every free byte, with a file named "filler".
    void Fill();

private:
    void Mount(int kilobytes, bool readOnly);

    std::unique_ptr<TempDir> m_ownFolder;
    QString m_strFolder;
    bool m_bMounted = false;
    QString m_strWhyNot;
};

} // namespace fixture

// Skips the test when the disk could not be made.
#define REQUIRE_SMALL_DISK(disk)                                                                             \
    if (!(disk).Mounted())                                                                                   \
    GTEST_SKIP() << (disk).WhyNot().toStdString()
