// Process-wide libcurl state shared by every request on every thread: the
// cookie store, DNS answers, TLS sessions and the connection pool.
#pragma once

#include <curl/curl.h>

#include <QString>

// Initialises libcurl and the share on first use (thread-safe), loading the
// saved cookies. Lives until the process ends.
CURLSH *SharedCurl();

// A new easy handle attached to the share, with the settings every request
// uses (protocols, redirects, test seam, proxy from the environment).
// cookies: whether this handle sends and stores cookies.
CURL *NewSharedEasy(bool cookies);

// Test seam: "HOST:PORT:TO-HOST:TO-PORT" entries, comma-separated, from
// GLEANER_CONNECT_TO; nullptr when unset. The caller frees the list.
curl_slist *ConnectToList();
