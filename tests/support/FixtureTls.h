// Certificates for the fixture server's HTTPS listener: a certificate
// authority made for one server instance, and a leaf certificate per host
// name the clients ask for (SNI), made on first use and kept.
#pragma once

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fixture {

template <auto Free>
struct OpenSslFree {
    template <class T>
    void operator()(T *object) const
    {
        Free(object);
    }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, OpenSslFree<SSL_CTX_free>>;

class FixtureTls {
public:
    FixtureTls(); // throws std::runtime_error when OpenSSL fails
    FixtureTls(const FixtureTls &) = delete;
    FixtureTls &operator=(const FixtureTls &) = delete;

    // The CA certificate in PEM form, for the clients' trust store.
    const std::string &CaPem() const { return m_strCaPem; }
    // Server context; it picks the leaf certificate during each handshake.
    // Valid while this object lives.
    SSL_CTX *Context() const { return m_pContext.get(); }

private:
    struct Leaf {
        KeyPtr m_pKey;
        CertPtr m_pCert;
    };

    static int OnCertificate(SSL *ssl, void *self);
    // The leaf for a host name ("" when the client sent none); thread-safe.
    const Leaf &LeafFor(const std::string &host);
    Leaf MakeLeaf(const std::string &host) const;

    KeyPtr m_pCaKey;
    CertPtr m_pCaCert;
    std::string m_strCaPem;
    ContextPtr m_pContext;
    std::mutex m_mutex;
    std::map<std::string, Leaf> m_leaves;
};

} // namespace fixture
