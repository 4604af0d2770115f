/*
 * A loopback HTTP and HTTPS server for tests. Two listeners on kernel-chosen ports each run an
 * accept thread, and every accepted socket gets its own thread. That thread reads requests with
 * RequestReader, records each one and finds its handler by lower-cased host and path, falling back
 * to host "*". ReplyWriter then writes the Reply, which can be delayed, gzipped, chunked, stalled,
 * cut short or repeated without end. Routes and recorded requests share one mutex and the
 * connection list has another. ConnectTo and ApplyEnvironment pass the ports and the CA file to
 * the program under test through environment variables.
 */
#include "FixtureServer.h"

#include "FixtureTls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace fixture {
namespace {

// Limit for a request head, and also for each chunk-size and trailer line; going past it gives a
// 400 reply.
constexpr size_t kMaxHeadSize = 64 * 1024;
constexpr size_t kReadSize = 16 * 1024;

// Sizes are compared first, so strncasecmp never reads past the shorter text.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether a comma-separated header value lists token (any case).
bool HasToken(const std::string &value, const std::string &token)
{
    // Lower-cases the value and looks for token anywhere in it, so token must already be lower
    // case; "Keep-Alive, Close" matches "close".
    return Lower(value).find(token) != std::string::npos;
}

std::string_view Trim(std::string_view text)
{
    // An all-blank text gives an empty view; " a b\t" gives "a b".
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "example.com:8080" -> "example.com", "[::1]:80" -> "[::1]", lower case.
std::string HostWithoutPort(const std::string &hostHeader)
{
    const size_t end = hostHeader.rfind(':');
    const bool bracketed = !hostHeader.empty() && hostHeader.front() == '[';
    // "[::1]" has its last ':' at 3 and ']' at 4, so it is kept whole; "[::1]:80" has ']' at 4
    // before the last ':' at 5, so it is cut to "[::1]".
    if (end == std::string::npos || (bracketed && hostHeader.find(']') > end))
        return Lower(hostHeader);
    return Lower(hostHeader.substr(0, end));
}

// Parses a non-negative number in base; false unless the whole text is digits.
bool ParseNumber(std::string_view text, int base, unsigned long long &value)
{
    // At most 15 digits, so even base 16 stays below 2^60 and strtoull cannot overflow.
    if (text.empty() || text.size() > 15)
        return false;
    char *end = nullptr;
    const std::string digits(text);
    value = std::strtoull(digits.c_str(), &end, base);
    // The first-character check rejects a sign or leading blanks that strtoull would skip, such as
    // "+5" or " 5". The end check rejects trailing text, as in "12x".
    return std::isxdigit(static_cast<unsigned char>(digits.front())) && *end == '\0';
}

// Sleeps that end early once the server stops.
class StopSignal {
public:
    void Raise()
    {
        std::lock_guard lock(m_mutex);
        m_bRaised = true;
        m_wake.notify_all();
    }
    bool Raised() const
    {
        std::lock_guard lock(m_mutex);
        return m_bRaised;
    }
    // False when the signal was raised before ms passed.
    bool Sleep(int ms)
    {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bRaised; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bRaised = false;
};

// One accepted socket, with TLS on top for the HTTPS listener.
class Stream {
public:
    // ssl is null on the plain HTTP listener.
    Stream(int fd, SSL *ssl) : m_nFd(fd), m_pSsl(ssl) {}

    bool Handshake()
    {
        // A failed handshake marks the stream failed, so Close skips SSL_shutdown.
        m_bFailed = SSL_accept(m_pSsl) != 1;
        return !m_bFailed;
    }

    // Bytes read, or <= 0 at the end of the stream or on an error.
    long Read(char *data, size_t size)
    {
        long count;
        if (m_pSsl)
            count = SSL_read(m_pSsl, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
        else
            do
                count = recv(m_nFd, data, size, 0);
            while (count < 0 && errno == EINTR);
        // Any end of stream or error stays recorded, and later writes then send nothing.
        m_bFailed = m_bFailed || count <= 0;
        return count;
    }

    bool Write(std::string_view data)
    {
        // Partial writes advance through data until all of it is sent. MSG_NOSIGNAL keeps a closed
        // peer from raising SIGPIPE on the plain socket.
        while (!data.empty() && !m_bFailed) {
            long count;
            if (m_pSsl)
                count =
                    SSL_write(m_pSsl, data.data(), static_cast<int>(std::min<size_t>(data.size(), INT_MAX)));
            else
                count = send(m_nFd, data.data(), data.size(), MSG_NOSIGNAL);
            if (count < 0 && !m_pSsl && errno == EINTR)
                continue;
            m_bFailed = count <= 0;
            if (count > 0)
                data.remove_prefix(static_cast<size_t>(count));
        }
        return !m_bFailed;
    }

    // Ends TLS with close_notify, so a body ended by closing reads as complete.
    void Close()
    {
        if (m_pSsl && !m_bFailed)
            SSL_shutdown(m_pSsl);
    }

private:
    int m_nFd;
    SSL *m_pSsl;
    bool m_bFailed = false;
};

// Closed means the peer ended or is gone and nothing more is sent; Bad means a malformed request
// that gets a 400 reply.
enum class ReadResult { Request, Closed, Bad };

// Reads HTTP/1.x requests one after another from a stream.
class RequestReader {
public:
    explicit RequestReader(Stream &stream) : m_stream(stream) {}

    // Fills method, target, path, query, host, headers and body; clientCloses
    // tells whether the client asked for the connection to end after the reply.
    ReadResult Next(RecordedRequest &request, bool &clientCloses)
    {
        std::string head;
        if (!ReadUntil("\r\n\r\n", kMaxHeadSize, head))
            return m_buffer.size() > kMaxHeadSize ? ReadResult::Bad : ReadResult::Closed;
        std::string version;
        if (!ParseHead(head, request, version))
            return ReadResult::Bad;
        // An HTTP/1.0 request always closes the connection here, whatever its Connection header
        // says.
        clientCloses = version == "HTTP/1.0" || HasToken(request.Header("Connection"), "close");
        // 100 Continue goes out only when no body bytes have arrived yet.
        if (EqualsNoCase(request.Header("Expect"), "100-continue") && m_buffer.empty()
            && !m_stream.Write("HTTP/1.1 100 Continue\r\n\r\n"))
            return ReadResult::Closed;
        return ReadBody(request) ? ReadResult::Request : ReadResult::Bad;
    }

private:
    bool Fill()
    {
        char data[kReadSize];
        const long count = m_stream.Read(data, sizeof data);
        if (count <= 0)
            return false;
        m_buffer.append(data, static_cast<size_t>(count));
        return true;
    }

    // Takes the text before the next delimiter (and the delimiter) off the buffer.
    bool ReadUntil(std::string_view delimiter, size_t limit, std::string &text)
    {
        size_t end;
        size_t from = 0;
        while ((end = m_buffer.find(delimiter, from)) == std::string::npos) {
            if (m_buffer.size() > limit)
                return false;
            // The next search starts where a delimiter split across reads could begin, so nothing
            // is scanned twice. With 10 bytes buffered and a 4-byte delimiter, it starts at 7.
            from = m_buffer.size() >= delimiter.size() ? m_buffer.size() - delimiter.size() + 1 : 0;
            if (!Fill())
                return false;
        }
        text = m_buffer.substr(0, end);
        m_buffer.erase(0, end + delimiter.size());
        return true;
    }

    // Appends to text, so the pieces of a chunked body collect in one string.
    bool ReadExactly(size_t size, std::string &text)
    {
        while (m_buffer.size() < size)
            if (!Fill())
                return false;
        text.append(m_buffer, 0, size);
        m_buffer.erase(0, size);
        return true;
    }

    static bool ParseHead(const std::string &head, RecordedRequest &request, std::string &version)
    {
        // Without any CRLF, lineEnd is npos and the whole head is the request line, so the header
        // loop does not run.
        size_t lineEnd = head.find("\r\n");
        if (!ParseRequestLine(head.substr(0, lineEnd), request, version))
            return false;
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            // On the last line lineEnd is npos, and substr then takes the rest of the head.
            const std::string_view line = std::string_view(head).substr(start, lineEnd - start);
            const size_t colon = line.find(':');
            // A header line without a colon, or with an empty name, makes the request Bad.
            if (colon == std::string_view::npos || colon == 0)
                return false;
            request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        // A request without Host gets an empty host, so it only meets "*" routes or routes added
        // with an empty host.
        request.host = HostWithoutPort(request.Header("Host"));
        return true;
    }

    static bool ParseRequestLine(const std::string &line, RecordedRequest &request, std::string &version)
    {
        const size_t methodEnd = line.find(' ');
        const size_t targetEnd = line.rfind(' ');
        // Splits at the first and last space: "GET /a?b=1 HTTP/1.1" gives method GET, target
        // "/a?b=1", path "/a" and query "b=1". An empty target fails the check.
        if (methodEnd == std::string::npos || targetEnd <= methodEnd + 1)
            return false;
        request.method = line.substr(0, methodEnd);
        request.target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
        version = line.substr(targetEnd + 1);
        const size_t question = request.target.find('?');
        request.path = request.target.substr(0, question);
        request.query = question == std::string::npos ? "" : request.target.substr(question + 1);
        return version == "HTTP/1.1" || version == "HTTP/1.0";
    }

    bool ReadBody(RecordedRequest &request)
    {
        // A chunked encoding wins over any Content-Length.
        if (HasToken(request.Header("Transfer-Encoding"), "chunked"))
            return ReadChunkedBody(request.body);
        // Without either header the body is empty.
        if (!request.HasHeader("Content-Length"))
            return true;
        unsigned long long length = 0;
        return ParseNumber(request.Header("Content-Length"), 10, length)
               && ReadExactly(static_cast<size_t>(length), request.body);
    }

    bool ReadChunkedBody(std::string &body)
    {
        std::string line;
        unsigned long long size = 0;
        while (ReadUntil("\r\n", kMaxHeadSize, line)) {
            // Chunk extensions after ';' are ignored: "1a;x=y" gives 26.
            if (!ParseNumber(Trim(line.substr(0, line.find(';'))), 16, size))
                return false;
            if (size == 0)
                return ReadTrailers();
            std::string end;
            // Each chunk must be followed by exactly CRLF.
            if (!ReadExactly(static_cast<size_t>(size), body) || !ReadExactly(2, end) || end != "\r\n")
                return false;
        }
        // The stream ended, or a line grew too long, before the last chunk.
        return false;
    }

    bool ReadTrailers()
    {
        std::string line;
        // Trailer lines are read and discarded up to the empty line.
        while (ReadUntil("\r\n", kMaxHeadSize, line))
            if (line.empty())
                return true;
        return false;
    }

    Stream &m_stream;
    std::string m_buffer;
};

// Writes one reply with the pacing, framing and faults its options ask for.
class ReplyWriter {
public:
    ReplyWriter(Stream &stream, StopSignal &stop) : m_stream(stream), m_stop(stop) {}

    // False when the connection must end after this reply.
    bool Send(const RecordedRequest &request, Reply reply, bool clientCloses)
    {
        // The delay comes before any byte is sent; a stop during it ends the connection with no
        // reply.
        if (reply.delayMs > 0 && !m_stop.Sleep(reply.delayMs))
            return false;
        // Compression happens before lengths are worked out, so Content-Length counts compressed
        // bytes.
        if (reply.gzip)
            reply.body = Gzip(reply.body);
        // An endless body cannot have a length, so it is always sent chunked.
        reply.chunked |= reply.endless;
        const bool framed = !reply.chunked && !reply.omitContentLength;
        // With announcedLength 4 and a 10-byte body, the head says 4 and only 4 bytes go out. With
        // 20, the head says 20, all 10 bytes go out, and the connection closes.
        const size_t announced = framed && reply.announcedLength >= 0
                                     ? static_cast<size_t>(reply.announcedLength)
                                     : reply.body.size();
        // A body shorter than announced can only end by closing.
        const bool close = clientCloses || reply.closeAfter || reply.omitContentLength
                           || announced > reply.body.size();
        m_out = Head(reply, announced, close);
        std::string_view body(reply.body);
        // A HEAD request gets only the head.
        const bool ok = request.method == "HEAD" ? Flush() : SendBody(reply, body.substr(0, announced));
        // Returns false both for a failed write and for a reply that must close the connection.
        return ok && !close;
    }

private:
    static std::string Head(const Reply &reply, size_t announced, bool close)
    {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.gzip)
            head += "Content-Encoding: gzip\r\n";
        if (reply.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!reply.omitContentLength)
            head += "Content-Length: " + std::to_string(announced) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        return head + "\r\n";
    }

    // Writes body in pieces of chunkSize; the head goes out with the first one.
    bool SendBody(const Reply &reply, std::string_view body)
    {
        // A chunk size of 0 becomes 1, so the loop always makes progress.
        const size_t step = std::max<size_t>(reply.chunkSize, 1);
        // The stall point is clamped to the body size, and npos means no stall. With a 10-byte
        // body and stallAfterBytes 4, the first pieces stop at byte 4, then the pause, then the
        // rest.
        size_t stallAt = reply.stallAfterBytes >= 0 && reply.stallMs > 0
                             ? std::min(static_cast<size_t>(reply.stallAfterBytes), body.size())
                             : std::string_view::npos;
        size_t sent = 0;
        for (;;) {
            // The stall happens once, then stallAt goes back to npos.
            if (sent == stallAt) {
                if (!Pause(reply.stallMs))
                    return false;
                stallAt = std::string_view::npos;
            }
            // An endless reply starts over from byte 0 until a write fails or a stop cuts a pause
            // short. The empty-body guard keeps it from looping without writing anything.
            if (sent == body.size() && reply.endless && !body.empty())
                sent = 0;
            if (sent == body.size())
                break;
            // The chunk delay falls between pieces, never before the first.
            if (sent > 0 && reply.chunkDelayMs > 0 && !Pause(reply.chunkDelayMs))
                return false;
            // While stallAt is npos, stallAt - sent is huge, so only the step and the remaining
            // bytes limit the piece.
            const size_t size = std::min({step, body.size() - sent, stallAt - sent});
            AppendPiece(body.substr(sent, size), reply.chunked);
            sent += size;
            if (!Flush())
                return false;
        }
        if (reply.chunked)
            m_out += "0\r\n\r\n";
        return Flush();
    }

    void AppendPiece(std::string_view piece, bool chunked)
    {
        if (!chunked) {
            m_out += piece;
            return;
        }
        char size[32];
        // Chunk sizes are written in hexadecimal, as chunked encoding requires.
        snprintf(size, sizeof size, "%zx\r\n", piece.size());
        m_out.append(size).append(piece).append("\r\n");
    }

    bool Flush()
    {
        // The buffer is cleared even after a failed write, so nothing is sent twice.
        const bool ok = m_stream.Write(m_out);
        m_out.clear();
        return ok;
    }

    // Sends what is pending, then waits.
    bool Pause(int ms) { return Flush() && m_stop.Sleep(ms); }

    Stream &m_stream;
    StopSignal &m_stop;
    std::string m_out;
};

Reply PlainReply(int status, std::string reason, std::string body)
{
    Reply reply = Reply::Text(std::move(body), "text/plain");
    reply.status = status;
    reply.reason = std::move(reason);
    return reply;
}

int Listen(uint16_t &port)
{
    // The address port is zero, so the kernel picks a free port, and getsockname reads it back.
    // Any failure closes the socket and throws.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || listen(fd, SOMAXCONN) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("fixture server: cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::filesystem::path MakeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gleaner-fixture-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of pattern in place.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("fixture server: cannot create a temporary folder");
    return pattern;
}

using SslPtr = std::unique_ptr<SSL, OpenSslFree<SSL_free>>;

} // namespace

// The first header with a matching name, in any case, wins. A missing header gives an empty
// string; HasHeader tells that apart from an empty value.
std::string RecordedRequest::Header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (EqualsNoCase(key, name))
            return value;
    return {};
}

bool RecordedRequest::HasHeader(const std::string &name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &header) { return EqualsNoCase(header.first, name); });
}

Reply Reply::Text(std::string body, std::string contentType)
{
    Reply reply;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Type", std::move(contentType));
    return reply;
}

struct FixtureServer::Impl {
    struct Connection {
        int m_nFd = -1;       // -1 once closed
        bool m_bDone = false; // the thread has finished and can be joined
        std::thread m_thread;
    };

    Impl();
    ~Impl();

    void AcceptLoop(int listenFd, bool tls);
    void StartConnection(int fd, bool tls);
    void JoinFinished();
    void Serve(const Connection &connection, bool tls, int id);
    void Finish(Connection &connection);
    Reply Dispatch(const RecordedRequest &request);
    Handler RecordAndRoute(const RecordedRequest &request);

    FixtureTls m_tls;
    std::filesystem::path m_tempDir;
    std::string m_strCaFile;
    uint16_t m_nHttpPort = 0;
    uint16_t m_nHttpsPort = 0;
    int m_nHttpFd = -1;
    int m_nHttpsFd = -1;
    StopSignal m_stop;

    mutable std::mutex m_dataMutex; // routes and requests
    std::map<std::pair<std::string, std::string>, Handler> m_routes;
    std::vector<RecordedRequest> m_requests;

    std::mutex m_connectionMutex;
    std::list<Connection> m_connections;
    // Counts every accepted connection, and its new value is that connection's id, starting at 1.
    std::atomic<int> m_nConnections{0};
    // Counts only TLS handshakes that succeeded.
    std::atomic<int> m_nHandshakes{0};

    std::thread m_httpAcceptor;
    std::thread m_httpsAcceptor;
};

FixtureServer::Impl::Impl() : m_tempDir(MakeTempDir()), m_strCaFile((m_tempDir / "ca.pem").string())
{
    // A client that hangs up mid-reply must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The CA certificate is written out so clients can verify the HTTPS listener.
    std::ofstream(m_strCaFile, std::ios::binary) << m_tls.CaPem();
    m_nHttpFd = Listen(m_nHttpPort);
    m_nHttpsFd = Listen(m_nHttpsPort);
    // Both listening sockets exist before either accept thread starts.
    m_httpAcceptor = std::thread([this] { AcceptLoop(m_nHttpFd, false); });
    m_httpsAcceptor = std::thread([this] { AcceptLoop(m_nHttpsFd, true); });
}

// shutdown() wakes every thread blocked in accept, read or write; the stop
// signal wakes every pause.
FixtureServer::Impl::~Impl()
{
    // Raising stop before the shutdowns makes each accept loop end once accept fails. Joining the
    // acceptors first means no connection is added while the list is torn down.
    m_stop.Raise();
    shutdown(m_nHttpFd, SHUT_RDWR);
    shutdown(m_nHttpsFd, SHUT_RDWR);
    m_httpAcceptor.join();
    m_httpsAcceptor.join();
    std::list<Connection> connections;
    {
        std::lock_guard lock(m_connectionMutex);
        for (const Connection &connection : m_connections)
            if (connection.m_nFd >= 0)
                shutdown(connection.m_nFd, SHUT_RDWR);
        // The threads are joined outside the lock, because each thread's Finish takes
        // m_connectionMutex before it can return.
        connections.swap(m_connections);
    }
    for (Connection &connection : connections)
        connection.m_thread.join();
    // The listening sockets are closed only after their accept threads are joined.
    close(m_nHttpFd);
    close(m_nHttpsFd);
    std::error_code ignored;
    std::filesystem::remove_all(m_tempDir, ignored);
}

void FixtureServer::Impl::AcceptLoop(int listenFd, bool tls)
{
    while (!m_stop.Raised()) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            StartConnection(fd, tls);
        else if (errno != EINTR && errno != ECONNABORTED)
            m_stop.Sleep(10); // out of descriptors, or stopping
    }
}

void FixtureServer::Impl::StartConnection(int fd, bool tls)
{
    const int one = 1;
    // TCP_NODELAY sends small pieces right away, so chunk pacing and stalls reach the client as
    // written.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(m_connectionMutex);
    // Finished threads are reaped on each new connection, so the list only holds live ones.
    JoinFinished();
    // std::list keeps element addresses stable, so the thread's reference to its Connection stays
    // valid while others are added or removed. An element is only removed after m_bDone.
    Connection &connection = m_connections.emplace_back();
    connection.m_nFd = fd;
    const int id = ++m_nConnections;
    connection.m_thread = std::thread([this, &connection, tls, id] {
        Serve(connection, tls, id);
        Finish(connection);
    });
}

// Called with m_connectionMutex held; finished threads only need joining.
void FixtureServer::Impl::JoinFinished()
{
    // m_bDone is set under this mutex just before the thread returns, so joining it here waits at
    // most a moment.
    m_connections.remove_if([](Connection &connection) {
        if (connection.m_bDone)
            connection.m_thread.join();
        return connection.m_bDone;
    });
}

void FixtureServer::Impl::Serve(const Connection &connection, bool tls, int id)
{
    // SslPtr frees the SSL object on every return path.
    SslPtr ssl(tls ? SSL_new(m_tls.Context()) : nullptr);
    if (tls && (!ssl || !SSL_set_fd(ssl.get(), connection.m_nFd)))
        return;
    Stream stream(connection.m_nFd, ssl.get());
    if (tls && !stream.Handshake())
        return;
    if (tls)
        ++m_nHandshakes;
    RequestReader reader(stream);
    ReplyWriter writer(stream, m_stop);
    bool open = true;
    while (open && !m_stop.Raised()) {
        RecordedRequest request;
        request.tls = tls;
        request.connectionId = id;
        bool clientCloses = false;
        const ReadResult result = reader.Next(request, clientCloses);
        if (result == ReadResult::Closed)
            break;
        // A malformed request is never recorded or routed; it gets a 400 reply and the connection
        // closes.
        if (result == ReadResult::Bad)
            open = writer.Send(request, PlainReply(400, "Bad Request", "bad request"), true);
        else
            open = writer.Send(request, Dispatch(request), clientCloses);
    }
    stream.Close();
}

void FixtureServer::Impl::Finish(Connection &connection)
{
    std::lock_guard lock(m_connectionMutex);
    // The descriptor is closed under the same lock the destructor takes to shut down descriptors
    // with m_nFd >= 0, so teardown never touches a closed one.
    close(connection.m_nFd);
    connection.m_nFd = -1;
    connection.m_bDone = true;
}

Reply FixtureServer::Impl::Dispatch(const RecordedRequest &request)
{
    // Requests without a route are still recorded before their 404 reply.
    const Handler handler = RecordAndRoute(request);
    if (!handler)
        return PlainReply(404, "Not Found", "no route");
    // A handler that throws gives a 500 reply carrying the exception text.
    try {
        return handler(request);
    } catch (const std::exception &error) {
        return PlainReply(500, "Internal Server Error", std::string("handler failed: ") + error.what());
    }
}

// Records the request and returns its route: the exact host's before "*".
Handler FixtureServer::Impl::RecordAndRoute(const RecordedRequest &request)
{
    std::lock_guard lock(m_dataMutex);
    m_requests.push_back(request);
    // An exact host match is tried before the "*" route for the same path.
    auto found = m_routes.find({request.host, request.path});
    if (found == m_routes.end())
        found = m_routes.find({"*", request.path});
    return found == m_routes.end() ? Handler() : found->second;
}

FixtureServer::FixtureServer() : m_impl(std::make_unique<Impl>()) {}

FixtureServer::~FixtureServer() = default;

uint16_t FixtureServer::HttpPort() const
{
    return m_impl->m_nHttpPort;
}

uint16_t FixtureServer::HttpsPort() const
{
    return m_impl->m_nHttpsPort;
}

std::string FixtureServer::CaFile() const
{
    return m_impl->m_strCaFile;
}

std::string FixtureServer::ConnectTo() const
{
    return ":80:127.0.0.1:" + std::to_string(HttpPort()) + ",:443:127.0.0.1:" + std::to_string(HttpsPort());
}

void FixtureServer::ApplyEnvironment() const
{
    setenv("GLEANER_CONNECT_TO", ConnectTo().c_str(), 1);
    setenv("GLEANER_CA_FILE", CaFile().c_str(), 1);
}

void FixtureServer::Route(const std::string &host, const std::string &path, Reply reply)
{
    // The handler returns a fresh copy of reply for every request.
    Route(host, path, [reply = std::move(reply)](const RecordedRequest &) { return reply; });
}

void FixtureServer::Route(const std::string &host, const std::string &path, Handler handler)
{
    std::lock_guard lock(m_impl->m_dataMutex);
    // The host is lower-cased to match request hosts, while the path stays case-sensitive. A
    // second route for the same pair replaces the first.
    m_impl->m_routes[{Lower(host), path}] = std::move(handler);
}

void FixtureServer::ClearRoutes()
{
    std::lock_guard lock(m_impl->m_dataMutex);
    m_impl->m_routes.clear();
}

std::vector<RecordedRequest> FixtureServer::Requests() const
{
    std::lock_guard lock(m_impl->m_dataMutex);
    // Returns a copy taken under the lock, so later requests do not change it.
    return m_impl->m_requests;
}

std::vector<RecordedRequest> FixtureServer::RequestsTo(const std::string &path) const
{
    std::vector<RecordedRequest> matching;
    std::lock_guard lock(m_impl->m_dataMutex);
    std::copy_if(m_impl->m_requests.begin(), m_impl->m_requests.end(), std::back_inserter(matching),
                 [&](const RecordedRequest &request) { return request.path == path; });
    return matching;
}

void FixtureServer::ClearRequests()
{
    std::lock_guard lock(m_impl->m_dataMutex);
    m_impl->m_requests.clear();
}

int FixtureServer::ConnectionCount() const
{
    return m_impl->m_nConnections;
}

int FixtureServer::TlsHandshakeCount() const
{
    return m_impl->m_nHandshakes;
}

std::string Gzip(const std::string &data)
{
    z_stream stream{};
    // Window bits 15 + 16 make zlib write a gzip header and trailer instead of a zlib wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Gzip: deflateInit2 failed");
    // deflateBound makes the buffer big enough for a single Z_FINISH call to finish the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // deflateEnd runs before the result check, so the stream is released even when this throws.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("Gzip: deflate failed");
    return out;
}

} // namespace fixture
