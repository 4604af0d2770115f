// Process-wide libcurl state shared by every request on every thread: the
// cookie store, DNS answers, TLS sessions and the connection pool.
#pragma once

#include <QString>

#include <curl/curl.h>

#include <memory>

struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// Initialises libcurl and the share on first use (thread-safe), loading the
// saved cookies. Lives until the process ends.
CURLSH *SharedCurl();

// A new easy handle attached to the share, with the settings every request
// uses (protocols, redirects, test seam, proxy from the environment).
// cookies: whether this handle sends and stores cookies.
EasyPtr NewSharedEasy(bool cookies);
// The same, but one handle per thread, reset and reused by every transfer
// made on that thread: a fresh handle per transfer costs a socket pair and
// a dozen system calls. Valid until the thread's next call.
CURL *ThreadSharedEasy(bool cookies);

// Test seam: "HOST:PORT:TO-HOST:TO-PORT" entries, comma-separated, from
// GLEANER_CONNECT_TO; empty when unset.
ListPtr ConnectToList();

// The cookie file behind the shared store: loaded into a fresh share, and
// saved after a reply that set cookies (easy must be attached to the share).
// Saving returns why the file could not be written, or an empty text.
void LoadSavedCookies(CURLSH *share);
QString SaveCookiesFrom(CURL *easy);
