/*
 * Implements the two CStream transports. CPlainStream calls recv, send and sendfile on the socket
 * directly. CTlsStream routes the same calls through an OpenSSL session bound to the socket,
 * reading file ranges with pread into a per-thread buffer and writing them as TLS data. The base
 * destructor closes the socket after the TLS destructor has shut down and freed the session.
 */
#include "Stream.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// Large enough that TLS records stay full and syscalls few.
constexpr size_t kChunk = 256 * 1024;

} // namespace

CStream::~CStream()
{
    close(m_nSocket);
}

size_t CPlainStream::Read(char *pBuffer, size_t nSize)
{
    for (;;) {
        const ssize_t n = recv(m_nSocket, pBuffer, nSize, 0);
        // A recv result of 0 means the peer closed. EINTR is retried, and any other error also
        // returns 0.
        if (n >= 0)
            return size_t(n);
        if (errno != EINTR)
            return 0;
    }
}

bool CPlainStream::Write(const char *pData, size_t nSize, bool bMore)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. MSG_MORE lets
    // the kernel hold a partial packet until the rest of the reply comes.
    const int flags = MSG_NOSIGNAL | (bMore ? MSG_MORE : 0);
    while (nSize > 0) {
        const ssize_t n = send(m_nSocket, pData, nSize, flags);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nSize -= size_t(n);
    }
    return true;
}

bool CPlainStream::SendFile(int nFile, off_t nOffset, size_t nSize)
{
    while (nSize > 0) {
        // sendfile advances nOffset itself, so each loop continues where the last one stopped.
        const ssize_t n = sendfile(m_nSocket, nFile, &nOffset, nSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nSize -= size_t(n);
    }
    return true;
}

CTlsStream::CTlsStream(int nSocket, SSL_CTX *pContext) : CStream(nSocket), m_pSsl(SSL_new(pContext))
{
    if (m_pSsl)
        SSL_set_fd(m_pSsl, nSocket);
}

CTlsStream::~CTlsStream()
{
    if (m_pSsl) {
        SSL_shutdown(m_pSsl);
        SSL_free(m_pSsl);
    }
}

bool CTlsStream::Handshake()
{
    // Also false when SSL_new failed in the constructor.
    return m_pSsl && SSL_accept(m_pSsl) == 1;
}

size_t CTlsStream::Read(char *pBuffer, size_t nSize)
{
    size_t nRead = 0;
    return SSL_read_ex(m_pSsl, pBuffer, nSize, &nRead) == 1 ? nRead : 0;
}

bool CTlsStream::Write(const char *pData, size_t nSize, bool)
{
    size_t nWritten = 0;
    // bMore has no use here. A zero-size write succeeds without calling SSL_write_ex.
    return nSize == 0 || (SSL_write_ex(m_pSsl, pData, nSize, &nWritten) == 1 && nWritten == nSize);
}

bool CTlsStream::SendFile(int nFile, off_t nOffset, size_t nSize)
{
    // Each connection thread allocates this 256 KiB buffer once and reuses it for every file it
    // sends.
    thread_local std::vector<char> buffer(kChunk);
    while (nSize > 0) {
        const ssize_t n = pread(nFile, buffer.data(), std::min(nSize, kChunk), nOffset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !Write(buffer.data(), size_t(n), false))
            return false;
        nOffset += n;
        nSize -= size_t(n);
    }
    return true;
}
