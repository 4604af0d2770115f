#pragma once

#include <openssl/ssl.h>

#include <sys/types.h>

#include <cstddef>

// One accepted connection, plain or TLS. Owns the socket.
class CStream {
public:
    explicit CStream(int nSocket) : m_nSocket(nSocket) {}
    virtual ~CStream();
    CStream(const CStream &) = delete;
    CStream &operator=(const CStream &) = delete;

    virtual bool Handshake() { return true; }
    // Bytes read (> 0), or 0 when the peer closed or the read failed.
    virtual size_t Read(char *pBuffer, size_t nSize) = 0;
    // bMore: more bytes of the same reply follow at once.
    virtual bool Write(const char *pData, size_t nSize, bool bMore) = 0;
    virtual bool SendFile(int nFile, off_t nOffset, size_t nSize) = 0;

protected:
    int m_nSocket;
};

class CPlainStream : public CStream {
public:
    using CStream::CStream;
    size_t Read(char *pBuffer, size_t nSize) override;
    bool Write(const char *pData, size_t nSize, bool bMore) override;
    bool SendFile(int nFile, off_t nOffset, size_t nSize) override;
};

class CTlsStream : public CStream {
public:
    CTlsStream(int nSocket, SSL_CTX *pContext);
    ~CTlsStream() override;
    bool Handshake() override;
    size_t Read(char *pBuffer, size_t nSize) override;
    bool Write(const char *pData, size_t nSize, bool bMore) override;
    bool SendFile(int nFile, off_t nOffset, size_t nSize) override;

private:
    SSL *m_pSsl;
};
