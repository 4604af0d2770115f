/*
 * Serves HTTP/1.x requests on one CStream. ServeConnection does the handshake, then loops:
 * ReadHead reads a request head, ParseHead parses it, and Answer dispatches it to the CPU-usage
 * report, the bulk byte stream or a picture file from the root folder. Bytes read past one head
 * stay in pending for the next request. Every reply head comes from Head with an explicit
 * Content-Length and Connection header, and a HEAD request or a zero length sends the head alone.
 * The loop ends on a read or write failure, a bad request, a refused method, or a request that
 * does not keep the connection alive.
 */
#include "Connection.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace {

// The size is checked before each read, so pending can pass it by up to one 16 KiB read before
// ReadHead gives up.
constexpr size_t kMaxHead = 64 * 1024;
constexpr std::string_view kBulkPrefix = "/__bulk/";
constexpr std::string_view kCpuPath = "/__cpu";

struct CRequest {
    std::string m_strMethod;
    std::string m_strPath;
    bool m_bKeepAlive = false;
};

// Each char is cast to uint8_t because tolower on a negative char is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    // Writing the bound as i + size <= text size keeps it from underflowing when word is longer
    // than text, which simply gives false.
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (EqualsNoCase(text.substr(i, word.size()), word))
            return true;
    }
    return false;
}

// The value of header name in head, or empty.
std::string_view HeaderValue(std::string_view head, std::string_view name)
{
    // The scan starts after the request line and walks one CRLF-ended line at a time. Only the
    // first matching header counts, and only leading spaces are stripped, so "Connection:
    // keep-alive" gives "keep-alive".
    size_t pos = head.find("\r\n");
    while (pos != std::string_view::npos && pos + 2 < head.size()) {
        const size_t start = pos + 2;
        const size_t end = head.find("\r\n", start);
        const std::string_view line = head.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), name)) {
            std::string_view value = line.substr(colon + 1);
            // If the value is all spaces, find_first_not_of returns npos, and clamping to the size
            // leaves an empty value.
            value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
            return value;
        }
        pos = end;
    }
    return {};
}

bool ParseHead(std::string_view head, CRequest &request)
{
    // For "GET /a.jpg?x=1 HTTP/1.1", first is 3 and second is 14. That gives the target
    // "/a.jpg?x=1", the path "/a.jpg" and the version "HTTP/1.1".
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return false;
    request.m_strMethod = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    request.m_strPath = target.substr(0, target.find('?'));
    const std::string_view version = line.substr(second + 1);
    const std::string_view connection = HeaderValue(head, "Connection");
    // HTTP/1.1 stays open unless the Connection header contains close, while HTTP/1.0 stays open
    // only when it contains keep-alive.
    request.m_bKeepAlive = version == "HTTP/1.1" ? !ContainsNoCase(connection, "close")
                                                 : ContainsNoCase(connection, "keep-alive");
    // The method is not checked here; Answer refuses anything but GET and HEAD. The fields are
    // filled even when this returns false.
    return request.m_strPath.starts_with('/') && version.starts_with("HTTP/1.");
}

// Reads the next request head into pending; false when the connection ends first.
bool ReadHead(CStream &stream, std::string &pending, std::string &head)
{
    char buffer[16 * 1024];
    size_t end;
    // The search runs before any read because an earlier call may have left a whole pipelined
    // request in pending.
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > kMaxHead)
            return false;
        const size_t n = stream.Read(buffer, sizeof buffer);
        if (n == 0)
            return false;
        pending.append(buffer, n);
    }
    // The head keeps the last header's CRLF so HeaderValue finds the end of every line. The erase
    // also drops the blank line, leaving only later bytes in pending.
    head = pending.substr(0, end + 2);
    pending.erase(0, end + 4);
    return true;
}

std::string Head(const char *status, const char *type, size_t length, bool keepAlive)
{
    // Head("200 OK", "text/plain", 5, true) gives the status line, then Content-Type,
    // Content-Length: 5 and Connection: keep-alive, then a blank line.
    std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type
                       + "\r\nContent-Length: " + std::to_string(length) + "\r\n";
    // Said outright either way: some clients close HTTP/1.1 connections that are not
    // named keep-alive.
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    return head + "\r\n";
}

bool WantsBody(const CRequest &request, size_t length)
{
    // A HEAD reply still states the length of the body it would have.
    return request.m_strMethod != "HEAD" && length > 0;
}

bool SendText(CStream &stream, const CRequest &request, const char *status, const std::string &body)
{
    const std::string head = Head(status, "text/plain", body.size(), request.m_bKeepAlive);
    const bool bodyFollows = WantsBody(request, body.size());
    // bMore on the head lets a plain stream hold the head back so it leaves together with the
    // body.
    return stream.Write(head.data(), head.size(), bodyFollows)
           && (!bodyFollows || stream.Write(body.data(), body.size(), false));
}

bool SendCpu(CStream &stream, const CRequest &request)
{
    // Reports the process's user and system CPU time in microseconds: 1.5 s user and 0.25 s system
    // gives "1500000 250000\n".
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval &t) { return std::to_string(t.tv_sec * 1000000L + t.tv_usec); };
    return SendText(stream, request, "200 OK", micros(usage.ru_utime) + " " + micros(usage.ru_stime) + "\n");
}

bool SendBulk(CStream &stream, const CRequest &request, const CServeConfig &config)
{
    // The rest of the path must be decimal digits only. "/__bulk/12x", an empty count or a count
    // that overflows size_t is answered with 400.
    const std::string_view count = std::string_view(request.m_strPath).substr(kBulkPrefix.size());
    size_t remaining = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), remaining);
    if (error != std::errc() || end != count.data() + count.size())
        return SendText(stream, request, "400 Bad Request", "bad size\n");
    const std::string head = Head("200 OK", "application/octet-stream", remaining, request.m_bKeepAlive);
    const bool bodyFollows = WantsBody(request, remaining);
    if (!stream.Write(head.data(), head.size(), bodyFollows))
        return false;
    // Each piece restarts the bulk file at offset 0. With a 4 MiB file, 10000000 bytes go out as
    // 4194304, 4194304 and 1611392.
    while (bodyFollows && remaining > 0) {
        const size_t part = std::min(remaining, config.m_nBulkSize);
        if (!stream.SendFile(config.m_nBulkFile, 0, part))
            return false;
        remaining -= part;
    }
    return true;
}

// Flat file names only: nothing outside the root can be named.
bool IsPictureName(std::string_view name)
{
    // The allowed set has no '/' and a leading '.' is refused, so a name can never be "..", a
    // hidden file or a path. For example, "a/b" gets a 404.
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(uint8_t(c)) || c == '.' || c == '_' || c == '-';
    });
}

bool SendPicture(CStream &stream, const CRequest &request, const CServeConfig &config)
{
    // The delay comes before the lookup, so 404 replies wait too.
    std::this_thread::sleep_for(config.m_delay);
    const std::string name = request.m_strPath.substr(1);
    const int file = IsPictureName(name) ? openat(config.m_nRootDir, name.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat info {};
    // Directories and other non-regular files get the same 404 as missing ones, and any descriptor
    // that was opened is closed first.
    if (file < 0 || fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (file >= 0)
            close(file);
        return SendText(stream, request, "404 Not Found", "not found\n");
    }
    const size_t size = size_t(info.st_size);
    // Only the lowercase ".jpg" suffix gets image/jpeg.
    const char *type = name.ends_with(".jpg") ? "image/jpeg" : "application/octet-stream";
    const std::string head = Head("200 OK", type, size, request.m_bKeepAlive);
    const bool bodyFollows = WantsBody(request, size);
    const bool sent = stream.Write(head.data(), head.size(), bodyFollows)
                      && (!bodyFollows || stream.SendFile(file, 0, size));
    close(file);
    return sent;
}

bool Answer(CStream &stream, const CRequest &request, const CServeConfig &config)
{
    // The 405 is sent with Connection: close, and false ends the connection whether or not the
    // write succeeded.
    if (request.m_strMethod != "GET" && request.m_strMethod != "HEAD") {
        CRequest closing = request;
        closing.m_bKeepAlive = false;
        SendText(stream, closing, "405 Method Not Allowed", "GET or HEAD only\n");
        return false;
    }
    // The special paths are matched before pictures, so a root file named "__cpu" is never served.
    if (request.m_strPath == kCpuPath)
        return SendCpu(stream, request);
    if (request.m_strPath.starts_with(kBulkPrefix))
        return SendBulk(stream, request, config);
    return SendPicture(stream, request, config);
}

} // namespace

void ServeConnection(CStream &stream, const CServeConfig &config)
{
    // A failed TLS handshake drops the connection without a reply; the plain stream's handshake
    // always passes.
    if (!stream.Handshake())
        return;
    std::string pending;
    std::string head;
    while (ReadHead(stream, pending, head)) {
        CRequest request;
        if (!ParseHead(head, request)) {
            request.m_bKeepAlive = false;
            SendText(stream, request, "400 Bad Request", "bad request\n");
            return;
        }
        // The loop goes on to the next head only when the reply was written in full and the
        // request kept the connection alive.
        if (!Answer(stream, request, config) || !request.m_bKeepAlive)
            return;
    }
}
