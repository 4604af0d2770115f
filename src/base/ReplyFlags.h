// Flags of DecodeReply. They live in the base layer because the INI switches
// name a character set per page family and are stored as these flags.
#pragma once

enum ReplyFlags : unsigned {
    RF_GUNZIP = 0x01, // inflate a gzip or zlib body
    RF_UTF8 = 0x02,
    RF_EUCKR = 0x04,
    RF_BIG5 = 0x08,
    RF_AUTO = 0x10,     // UTF-8 when the bytes are UTF-8, else the system code page
    RF_KEEP_NUL = 0x20, // kept for the switches file: NUL bytes are always dropped now
};
