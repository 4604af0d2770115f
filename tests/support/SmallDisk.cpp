/*
 * Mounts a tmpfs of a set size on a given folder or on an owned temporary one, recording the error
 * text when the mount fails instead of throwing. The destructor detaches the mount, and Fill
 * writes zeros until no space is left.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fixture {

SmallDisk::SmallDisk(const QString &folder, int kilobytes, bool readOnly) : m_strFolder(folder)
{
    Mount(kilobytes, readOnly);
}

// m_ownFolder is declared before m_strFolder, so it exists when Path() is read here.
SmallDisk::SmallDisk(int kilobytes, bool readOnly)
    : m_ownFolder(std::make_unique<TempDir>()), m_strFolder(m_ownFolder->Path())
{
    Mount(kilobytes, readOnly);
}

void SmallDisk::Mount(int kilobytes, bool readOnly)
{
    QDir().mkpath(m_strFolder);
    // With 256 this gives "size=256k,mode=0777"; mode 0777 lets any user write in the mount's
    // root.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    const unsigned long flags = readOnly ? MS_RDONLY : 0;
    if (mount("tmpfs", QFile::encodeName(m_strFolder).constData(), "tmpfs", flags, options.constData()) == 0)
        m_bMounted = true;
    else
        m_strWhyNot = QStringLiteral("cannot mount a tmpfs (needs root): %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    if (m_bMounted)
        umount2(QFile::encodeName(m_strFolder).constData(), MNT_DETACH);
}

void SmallDisk::Fill()
{
    const QByteArray path = QFile::encodeName(m_strFolder + QStringLiteral("/filler"));
    // O_APPEND makes a second Fill continue the same file.
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    // Large blocks first, then single bytes for the last partial page.
    static const char block[4096] = {};
    for (size_t size : {sizeof block, size_t(1)}) {
        while (write(fd, block, size) == ssize_t(size)) {
        }
    }
    close(fd);
}

} // namespace fixture
