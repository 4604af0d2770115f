/*
 * Identifies files by content and stores duplicates once. FileSha256 streams a file through
 * OpenSSL's EVP SHA-256 in 64 KiB blocks using POSIX open and read. ReplaceWithLink hard-links an
 * existing file to a temporary name beside the target and renames it over the target.
 */
#include "ContentHash.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

QByteArray FileSha256(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    char buffer[1 << 16];
    // The loop ends at end of file, where read returns 0. EINTR retries the read, while any other
    // failed read or digest update sets ok to false and stops the loop.
    for (ssize_t n; ok && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0 && EVP_DigestUpdate(context.get(), buffer, size_t(n)) == 1;
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Any failure yields an empty array, which can never equal a 64-character hex digest.
    if (!ok || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

bool ReplaceWithLink(const QString &existing, const QString &path, QString &error)
{
    const QByteArray from = QFile::encodeName(existing);
    const QByteArray to = QFile::encodeName(path);
    // Any temporary left by an earlier attempt is removed first, so that link() does not fail
    // because the name already exists.
    const QByteArray temporary = to + ".link";
    ::unlink(temporary.constData());
    if (::link(from.constData(), temporary.constData()) != 0
        || ::rename(temporary.constData(), to.constData()) != 0) {
        // The reason is taken from errno before unlink runs, since unlink could overwrite errno.
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
