#include "CurlShare.h"

#include "ConnectionSettings.h"
#include "TrustStore.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdlib>
#include <mutex>

#include <malloc.h>

namespace {

struct ShareLocks {
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
};

void LockShare(CURL *, curl_lock_data data, curl_lock_access, void *user)
{
    static_cast<ShareLocks *>(user)->mutexes[data].lock();
}

void UnlockShare(CURL *, curl_lock_data data, void *user)
{
    static_cast<ShareLocks *>(user)->mutexes[data].unlock();
}

// libcurl frees its receive buffer (CURLOPT_BUFFERSIZE) after every transfer,
// and a part file its write buffer. With the allocator's default thresholds
// a worker's heap is often trimmed between two pictures and its next buffers
// are fresh pages, faulted in one by one (about a thousand faults per
// thousand pictures, costly on virtual machines). Fixed thresholds keep such
// buffers on the heap and a worker's heap at its size.
void KeepTransferBuffers()
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

CURLSH *CreateShare()
{
    KeepTransferBuffers();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH *share = curl_share_init();
    // Both live until the process ends: workers may still be finishing
    // transfers while static objects are destroyed.
    auto *locks = new ShareLocks;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(share, CURLSHOPT_USERDATA, locks);
    for (curl_lock_data data :
         {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT})
        curl_share_setopt(share, CURLSHOPT_SHARE, data);
    return share;
}

} // namespace

CURLSH *SharedCurl()
{
    static CURLSH *share = [] {
        CURLSH *created = CreateShare();
        LoadSavedCookies(created);
        return created;
    }();
    return share;
}

ListPtr ConnectToList()
{
    const QByteArray value = qgetenv("GLEANER_CONNECT_TO");
    curl_slist *list = nullptr;
    for (const QByteArray &entry : value.split(',')) {
        const QByteArray trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            list = curl_slist_append(list, trimmed.constData());
    }
    return ListPtr(list);
}

namespace {

void SetCommonOptions(CURL *easy, bool startCookies)
{
    curl_easy_setopt(easy, CURLOPT_SHARE, SharedCurl());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Fewer, larger reads for picture bodies.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    // Room in the shared pool for every worker's connection to stay open.
    curl_easy_setopt(easy, CURLOPT_MAXCONNECTS, 64L);
    // Header checks look at the reply as the server wrote it.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The cookie engine of this handle reads and writes the shared store.
    if (startCookies)
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // Verification is never switched off.
    UseSharedTrustStore(easy);
    // The chosen proxy; without one, libcurl reads the proxy variables of
    // the environment itself.
    const QByteArray proxy = CurrentProxy().toUtf8();
    if (!proxy.isEmpty())
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
}

} // namespace

EasyPtr NewSharedEasy(bool cookies)
{
    SharedCurl(); // libcurl is initialised before the first handle
    EasyPtr handle(curl_easy_init());
    if (handle)
        SetCommonOptions(handle.get(), cookies);
    return handle;
}

CURL *ThreadSharedEasy(bool cookies)
{
    SharedCurl();
    // A handle's cookie engine stays on through a reset, so the two kinds
    // keep separate handles, and a reused one is not told again to use it:
    // each time would leak an entry of curl's list of cookie files.
    thread_local EasyPtr handles[2];
    EasyPtr &handle = handles[cookies ? 1 : 0];
    const bool fresh = !handle;
    if (fresh)
        handle.reset(curl_easy_init());
    else
        curl_easy_reset(handle.get());
    if (handle)
        SetCommonOptions(handle.get(), cookies && fresh);
    return handle.get();
}
