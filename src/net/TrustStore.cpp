#include "TrustStore.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <mutex>

#include <sys/stat.h>

namespace {

// The CA file as it was when parsed: a changed file (a system update, a
// test that swaps the variable) is parsed again for new connections.
struct StoreSource {
    QByteArray file;
    struct timespec modified = {};
    off_t size = -1;

    bool operator==(const StoreSource &other) const
    {
        return file == other.file && modified.tv_sec == other.modified.tv_sec
               && modified.tv_nsec == other.modified.tv_nsec && size == other.size;
    }
};

StoreSource CurrentSource()
{
    StoreSource source;
    source.file = TrustedCaFile();
    struct stat info = {};
    if (!source.file.isEmpty() && stat(source.file.constData(), &info) == 0) {
        source.modified = info.st_mtim;
        source.size = info.st_size;
    }
    return source;
}

// Null when the CA file cannot be read: no connection is made without it.
X509_STORE *LoadStore(const StoreSource &source)
{
    X509_STORE *store = X509_STORE_new();
    if (!store)
        return nullptr;
    if (!source.file.isEmpty() && !X509_STORE_load_file(store, source.file.constData())) {
        X509_STORE_free(store);
        return nullptr;
    }
    // The folder is looked up by hash only when a chain needs it.
    if (const char *folder = curl_version_info(CURLVERSION_NOW)->capath)
        X509_STORE_load_path(store, folder);
    // What libcurl sets on the stores it makes.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

// A new reference to the store for the current source, or null.
X509_STORE *SharedStore()
{
    struct Shared {
        std::mutex mutex;
        StoreSource loadedFrom;
        X509_STORE *store = nullptr;
    };
    // Never destroyed: a worker may open a connection while static objects
    // are destroyed at exit.
    static Shared *const shared = new Shared;
    const StoreSource source = CurrentSource();
    std::lock_guard lock(shared->mutex);
    if (!shared->store || !(source == shared->loadedFrom)) {
        X509_STORE_free(shared->store);
        shared->store = LoadStore(source);
        shared->loadedFrom = source;
    }
    if (shared->store)
        X509_STORE_up_ref(shared->store);
    return shared->store;
}

CURLcode SetSharedStore(CURL *, void *context, void *)
{
    X509_STORE *store = SharedStore();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX *>(context), store);
    return CURLE_OK;
}

} // namespace

QByteArray TrustedCaFile()
{
    const QByteArray extra = qgetenv("GLEANER_CA_FILE");
    return extra.isEmpty() ? QByteArray(curl_version_info(CURLVERSION_NOW)->cainfo) : extra;
}

void UseSharedTrustStore(CURL *easy)
{
    if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, SetSharedStore) != CURLE_OK)
        return;
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    // libcurl would otherwise keep the first store it saw on a context for
    // each handle, and miss a changed CA file.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
}
