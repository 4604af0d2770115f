/*
 * Creates a throwaway certificate authority when constructed, then a TLS server context whose
 * certificate callback issues, for each SNI host name, a fresh P-256 key and a leaf certificate
 * signed by that authority. The constructor builds the CA key, the self-signed CA certificate and
 * its PEM text before the context exists, so every handshake can rely on them. During a handshake
 * OnCertificate lowercases the name and asks LeafFor, which returns a cached leaf or builds one
 * with MakeLeaf under a mutex. Every OpenSSL failure goes through Check and becomes a
 * std::runtime_error carrying the queued OpenSSL reason.
 */
#include "FixtureTls.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace fixture {
namespace {

// Seconds in one day (86400). With notBefore set a day back, the CA ends 31 days from now and each
// leaf 30, so every leaf expires inside its issuer's validity.
constexpr long kDay = 24 * 60 * 60;
constexpr int kCaDays = 31;
constexpr int kLeafDays = 30;

// Turns a failed OpenSSL step into an exception and clears the error queue, so a later Check does
// not report this step's stale error.
void Check(bool ok, const char *what)
{
    if (ok)
        return;
    char reason[256] = "";
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error(std::string("fixture TLS: ") + what + ": " + reason);
}

KeyPtr NewKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "EC key generation");
    return key;
}

void SetRandomSerial(X509 *cert)
{
    // 63 random bits give a non-negative serial below 2^63, which fits in eight DER bytes; random
    // serials keep certificates from the one issuer apart.
    BIGNUM *serial = BN_new();
    const bool ok = serial && BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY)
                    && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert));
    BN_free(serial);
    Check(ok, "serial number");
}

// An unsigned certificate for key, valid from a day ago for days days.
CertPtr NewCertificate(EVP_PKEY *key, const char *commonName, int days)
{
    // Issuer name, extensions and signature are left to the caller. With days = 30, notAfter is
    // now plus 2,592,000 seconds.
    CertPtr cert(X509_new());
    Check(cert != nullptr, "new certificate");
    X509 *x = cert.get();
    SetRandomSerial(x);
    const bool ok = X509_set_version(x, X509_VERSION_3) && X509_gmtime_adj(X509_getm_notBefore(x), -kDay)
                    && X509_gmtime_adj(X509_getm_notAfter(x), days * kDay) && X509_set_pubkey(x, key)
                    && X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_UTF8,
                                                  reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                                                  0);
    Check(ok, "certificate fields");
    return cert;
}

void AddExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Passing the issuer lets "keyid:always" copy the issuer's subject key identifier; the
    // subject's public key, already set, is what "hash" digests.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    const bool ok = extension && X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    // The extension text doubles as the error label.
    Check(ok, value);
}

// IP:<host> when host is an address (127.0.0.1 when there is no host),
// DNS:<host> otherwise. Built directly so no host text is parsed as config.
void AddSubjectAltName(X509 *cert, const std::string &host)
{
    GENERAL_NAME *name = GENERAL_NAME_new();
    Check(name != nullptr, "subjectAltName");
    // a2i_IPADDRESS accepts IPv4 or IPv6 literals; for "localhost" it fails, leaves an error
    // queued (cleared below) and the name becomes DNS:localhost.
    if (ASN1_OCTET_STRING *ip = a2i_IPADDRESS(host.empty() ? "127.0.0.1" : host.c_str())) {
        // set0 hands ip to name, and the stack then owns name, so GENERAL_NAMES_free releases all
        // of them after the extension is encoded.
        GENERAL_NAME_set0_value(name, GEN_IPADD, ip);
    } else {
        ERR_clear_error();
        ASN1_IA5STRING *dns = ASN1_IA5STRING_new();
        ASN1_STRING_set(dns, host.data(), static_cast<int>(host.size()));
        GENERAL_NAME_set0_value(name, GEN_DNS, dns);
    }
    GENERAL_NAMES *names = sk_GENERAL_NAME_new_null();
    sk_GENERAL_NAME_push(names, name);
    const bool ok = X509_add1_ext_i2d(cert, NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT) == 1;
    GENERAL_NAMES_free(names);
    Check(ok, "subjectAltName");
}

void Sign(X509 *cert, EVP_PKEY *issuerKey)
{
    // Must be the last change to the certificate: the signature covers every field, so any later
    // edit would void it.
    Check(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "signing");
}

std::string ToPem(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    Check(bio && PEM_write_bio_X509(bio, cert), "PEM");
    char *data = nullptr;
    // The pointer belongs to the BIO, so the bytes are copied into the string before BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

// Only HTTP/1.1 is spoken; a client offering nothing else gets no ALPN.
int OnAlpn(SSL *, const unsigned char **out, unsigned char *outLength, const unsigned char *offered,
           unsigned offeredLength, void *)
{
    // Wire format: a length byte of 8 followed by the 8 protocol bytes; sizeof minus one drops the
    // string's terminating NUL.
    static const unsigned char kHttp11[] = "\x08http/1.1";
    unsigned char *selected = nullptr;
    // Anything but a match makes the server answer with no ALPN instead of failing the handshake.
    if (SSL_select_next_proto(&selected, outLength, kHttp11, sizeof kHttp11 - 1, offered, offeredLength)
        != OPENSSL_NPN_NEGOTIATED)
        return SSL_TLSEXT_ERR_NOACK;
    *out = selected;
    return SSL_TLSEXT_ERR_OK;
}

std::string Lower(std::string text)
{
    // Casting to unsigned char keeps bytes above 127 out of the negative range tolower does not
    // accept. Host names match without case, so "Example.TEST" and "example.test" share one leaf.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

FixtureTls::FixtureTls() : m_pCaKey(NewKey())
{
    m_pCaCert = NewCertificate(m_pCaKey.get(), "Gleaner Fixture CA", kCaDays);
    X509 *ca = m_pCaCert.get();
    // Self-signed: issuer name equals subject name, and the CA key signs below.
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The subject key identifier must exist before any leaf is made, because each leaf's authority
    // key identifier is copied from it.
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    Sign(ca, m_pCaKey.get());
    m_strCaPem = ToPem(ca);

    m_pContext.reset(SSL_CTX_new(TLS_server_method()));
    Check(m_pContext != nullptr, "server context");
    SSL_CTX *context = m_pContext.get();
    static const unsigned char kSessionContext[] = "gleaner-fixture";
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_session_id_context(context, kSessionContext, sizeof kSessionContext - 1);
    // this is handed back as the callback argument, so the context must not be used after this
    // object is destroyed.
    SSL_CTX_set_cert_cb(context, &FixtureTls::OnCertificate, this);
    SSL_CTX_set_alpn_select_cb(context, OnAlpn, nullptr);
}

// Runs once the client hello (with its SNI) is known, before a certificate
// is chosen, also for resumed sessions.
int FixtureTls::OnCertificate(SSL *ssl, void *self)
{
    const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    try {
        // Without SNI the key is "", and that leaf carries IP:127.0.0.1.
        const Leaf &leaf = static_cast<FixtureTls *>(self)->LeafFor(name ? Lower(name) : "");
        // The last argument 1 replaces any certificate already on the connection; success returns
        // 1.
        return SSL_use_cert_and_key(ssl, leaf.m_pCert.get(), leaf.m_pKey.get(), nullptr, 1);
    } catch (const std::exception &) {
        // Exceptions must not cross OpenSSL's C callback; returning 0 fails the handshake.
        return 0;
    }
}

const FixtureTls::Leaf &FixtureTls::LeafFor(const std::string &host)
{
    // The lock is held while a leaf is made, so two handshakes for a new host cannot both build
    // it.
    std::lock_guard lock(m_mutex);
    auto found = m_leaves.find(host);
    if (found == m_leaves.end())
        found = m_leaves.emplace(host, MakeLeaf(host)).first;
    return found->second; // map nodes stay put; leaves are never removed
}

FixtureTls::Leaf FixtureTls::MakeLeaf(const std::string &host) const
{
    Leaf leaf{NewKey(), nullptr};
    // The host goes only into the SAN, which is what clients match against.
    leaf.m_pCert = NewCertificate(leaf.m_pKey.get(), "Gleaner Fixture", kLeafDays);
    X509 *cert = leaf.m_pCert.get();
    X509 *ca = m_pCaCert.get();
    X509_set_issuer_name(cert, X509_get_subject_name(ca));
    AddExtension(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    // digitalSignature is the usage an ECDSA server key signs the handshake with.
    AddExtension(cert, ca, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert, ca, NID_ext_key_usage, "serverAuth");
    // Fails with an exception unless the CA certificate has its subject key identifier.
    AddExtension(cert, ca, NID_authority_key_identifier, "keyid:always");
    AddSubjectAltName(cert, host);
    Sign(cert, m_pCaKey.get());
    return leaf;
}

} // namespace fixture
