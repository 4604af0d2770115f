// The certificates servers are checked against, parsed once per process.
// libcurl parses its CA file into a store of each handle's own, so every
// worker thread paid for the system bundle again (some 20 ms of CPU each).
#pragma once

#include <QByteArray>

#include <curl/curl.h>

// Makes easy check servers against the shared store instead of loading its
// own CA file: the extra CA of GLEANER_CA_FILE or else libcurl's default
// bundle, plus libcurl's default CA folder. A libcurl without a TLS context
// callback keeps its own files.
void UseSharedTrustStore(CURL *easy);
// The CA file the store is made from; a transfer fails with
// CURLE_SSL_CACERT_BADFILE when it cannot be read.
QByteArray TrustedCaFile();
