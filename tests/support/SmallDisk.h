// A small tmpfs mounted on a folder, so that tests meet a real full disk.
// Mounting needs root (as in CI); elsewhere Mounted() is false and
// WhyNot() says why, for the test to skip with.
#pragma once

#include <QString>

namespace fixture {

class SmallDisk {
public:
    // Mounts on folder (made if missing) a tmpfs of the given size.
    explicit SmallDisk(const QString &folder, int kilobytes = 256);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Mounted() const { return m_bMounted; }
    QString WhyNot() const { return m_strWhyNot; }
    // Takes every free byte, with a file named "filler".
    void Fill();

private:
    QString m_strFolder;
    bool m_bMounted = false;
    QString m_strWhyNot;
};

} // namespace fixture
