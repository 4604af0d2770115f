#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace fixture {

SmallDisk::SmallDisk(qint64 bytes, bool readOnly)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    const unsigned long flags = readOnly ? MS_RDONLY : 0;
    if (mount("tmpfs", QFile::encodeName(Path()).constData(), "tmpfs", flags, options.constData()) != 0)
        m_strProblem = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk()
{
    if (m_strProblem.isEmpty())
        umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
}

} // namespace fixture
