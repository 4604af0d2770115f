#pragma once

#include "Stream.h"

#include <chrono>
#include <cstddef>

struct CServeConfig {
    int m_nRootDir = -1;  // pictures, served by their file name
    int m_nBulkFile = -1; // random bytes repeated for bandwidth transfers
    size_t m_nBulkSize = 0;
    std::chrono::milliseconds m_delay{0}; // before every picture reply
};

// Answers the requests of one connection (HTTP/1.1, keep-alive) until it closes.
void ServeConnection(CStream &stream, const CServeConfig &config);
