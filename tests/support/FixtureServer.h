// A loopback HTTP and HTTPS server that answers for many sites at once.
//
// Tests point the engine at it with GLEANER_CONNECT_TO (every host's port 80
// goes to the HTTP listener, port 443 to the HTTPS listener) and trust its
// certificate authority with GLEANER_CA_FILE, so adapter code builds the
// sites' real addresses while the connection stays on 127.0.0.1. The HTTPS
// listener makes a leaf certificate for whatever host name the client asks
// for (SNI), signed by a CA made for this server instance.
//
// Routes are matched by host name (the Host header without port) and path
// (without query). Every request is recorded for assertions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct RecordedRequest {
    bool tls = false;
    std::string method;
    std::string target;                                       // as sent: path and query
    std::string host;                                         // Host header without port
    std::string path;                                         // target before "?"
    std::string query;                                        // target after "?", without it
    std::vector<std::pair<std::string, std::string>> headers; // in order, as sent
    std::string body;
    int connectionId = 0; // which accepted connection carried it (1-based)

    // Value of the first header of that name (case-insensitive), or "".
    std::string Header(const std::string &name) const;
    bool HasHeader(const std::string &name) const;
};

struct Reply {
    int status = 200;
    std::string reason = "OK";
    // Extra header lines, in order. Content-Length is added unless chunked
    // or omitContentLength; Content-Encoding: gzip is added when gzip is set.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    bool gzip = false;              // gzip-compress body before sending
    bool chunked = false;           // Transfer-Encoding: chunked
    size_t chunkSize = 1024;        // chunk size (also the write size when not chunked)
    bool omitContentLength = false; // close the connection to end the body
    bool closeAfter = false;        // Connection: close after this reply
    bool endless = false;           // chunked, the body repeated until the client leaves
    // Announce this Content-Length instead of the real one (>= 0).
    long long announcedLength = -1;

    int delayMs = 0;      // wait before sending anything
    int chunkDelayMs = 0; // wait between writes of the body
    // After sending stallAfterBytes bytes of the body (0: right after the
    // headers), wait stallMs before sending the rest.
    long long stallAfterBytes = -1;
    int stallMs = 0;

    static Reply Text(std::string body, std::string contentType = "text/html");
};

using Handler = std::function<Reply(const RecordedRequest &)>;

class FixtureServer {
public:
    FixtureServer();  // starts both listeners on 127.0.0.1, port 0
    ~FixtureServer(); // stops, also while replies are stalled or delayed
    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    uint16_t HttpPort() const;
    uint16_t HttpsPort() const;
    // Path of the PEM file with the CA certificate (in a temporary folder
    // removed by the destructor).
    std::string CaFile() const;
    // ":80:127.0.0.1:<http>,:443:127.0.0.1:<https>"
    std::string ConnectTo() const;
    // setenv GLEANER_CONNECT_TO and GLEANER_CA_FILE for this process (and the
    // processes it starts).
    void ApplyEnvironment() const;

    // host "*" matches every host. A later route for the same host and path
    // replaces the earlier one. Unrouted requests get 404 "no route".
    void Route(const std::string &host, const std::string &path, Reply reply);
    void Route(const std::string &host, const std::string &path, Handler handler);
    void ClearRoutes();

    std::vector<RecordedRequest> Requests() const;
    // Requests whose path equals path (any host).
    std::vector<RecordedRequest> RequestsTo(const std::string &path) const;
    void ClearRequests();

    int ConnectionCount() const;   // TCP connections accepted so far
    int TlsHandshakeCount() const; // completed TLS handshakes (full or resumed)

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// gzip-compress (for building canned replies and checking decoders).
std::string Gzip(const std::string &data);

} // namespace fixture
