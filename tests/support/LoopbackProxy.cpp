/*
 * Runs a loopback listener whose acceptor thread starts one thread per client. Each thread peeks
 * the first byte to choose SOCKS5 (byte 5) or HTTP, records the requested target, connects to the
 * fixture's HTTPS port for port 443 or its HTTP port otherwise, and copies bytes both ways. Impl's
 * one mutex guards the recorded targets, every open socket and the thread list. Teardown must go
 * in order: stop listening, join the acceptor so no new threads appear, shut every socket to wake
 * blocked threads, join them, then close descriptors.
 */
#include "LoopbackProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace fixture {

namespace {

// recv may return fewer bytes than asked, hence the loop; end of stream (0) or an error gives
// false. A size of 0 returns true without reading.
bool ReadExactly(int fd, void *buffer, size_t size)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        const ssize_t n = recv(fd, bytes, size, 0);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const void *buffer, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Returns -1 when the connection is refused; callers send the client a failure answer then.
int ConnectLoopback(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Copies both ways until either side closes.
void Tunnel(int a, int b)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[65536];
    for (;;) {
        // Thirty seconds with no traffic on either side, or a poll error, ends the tunnel.
        if (poll(fds, 2, 30000) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are read too, so a closed side yields recv 0 or -1 and the
            // tunnel ends instead of spinning.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
            // The write blocks until the whole chunk, at most 64 KiB, has gone to the other side.
            if (n <= 0 || !WriteAll(fds[1 - i].fd, buffer, size_t(n)))
                return;
        }
    }
}

// The header block of an HTTP request and what came after it.
bool ReadHead(int fd, std::string &head, std::string &rest)
{
    std::string data;
    char buffer[4096];
    while (data.find("\r\n\r\n") == std::string::npos) {
        // A read can run past the blank line; those body bytes end up in rest, so the caller must
        // pass them on.
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0 || data.size() > 65536)
            return false;
        data.append(buffer, size_t(n));
    }
    const size_t end = data.find("\r\n\r\n") + 4;
    head = data.substr(0, end);
    rest = data.substr(end);
    return true;
}

uint16_t PortOf(const std::string &hostPort, uint16_t fallback)
{
    // Uses the last colon, so "[::1]:443" gives 443 and "host:8080" gives 8080; with no colon,
    // "host" gives the fallback.
    const size_t colon = hostPort.rfind(':');
    return colon == std::string::npos ? fallback : uint16_t(std::stoi(hostPort.substr(colon + 1)));
}

} // namespace

struct LoopbackProxy::Impl {
    uint16_t httpPort = 0, httpsPort = 0, port = 0;
    int listenFd = -1;
    std::thread acceptor;
    mutable std::mutex lock;
    std::vector<std::string> targets;
    std::vector<int> sockets; // open client and server sockets, shut at the end
    std::vector<std::thread> connections;

    // The target is recorded before connecting, so refused connections are listed too.
    int Upstream(const std::string &kind, const std::string &hostPort, uint16_t port)
    {
        {
            std::lock_guard guard(lock);
            targets.push_back(kind + " " + hostPort);
        }
        const int fd = ConnectLoopback(port == 443 ? httpsPort : httpPort);
        // Kept even when -1; the destructor shuts and closes every kept descriptor.
        Keep(fd);
        return fd;
    }

    void Keep(int fd)
    {
        std::lock_guard guard(lock);
        sockets.push_back(fd);
    }

    void Socks5(int client)
    {
        // Greeting is version and method count; the methods are read and ignored.
        unsigned char greeting[2];
        unsigned char methods[255];
        if (!ReadExactly(client, greeting, 2) || !ReadExactly(client, methods, greeting[1]))
            return;
        // Version 5, method 0: no authentication.
        const unsigned char noAuth[2] = {5, 0};
        // Request header: version, command, reserved, address type.
        unsigned char request[4];
        if (!WriteAll(client, noAuth, 2) || !ReadExactly(client, request, 4))
            return;
        std::string host;
        if (request[3] == 1) {
            unsigned char ip[4];
            if (!ReadExactly(client, ip, 4))
                return;
            host = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "."
                   + std::to_string(ip[3]);
        } else if (request[3] == 3) {
            // A domain name is one length byte then up to 255 bytes, which fits name[256].
            unsigned char length = 0;
            char name[256] = {};
            if (!ReadExactly(client, &length, 1) || !ReadExactly(client, name, length))
                return;
            host.assign(name, length);
        } else {
            // Other address types, such as IPv6 (4), end the connection unanswered.
            return;
        }
        unsigned char portBytes[2];
        if (!ReadExactly(client, portBytes, 2))
            return;
        // Network byte order: bytes 0x01 0xBB give 443.
        const uint16_t port = uint16_t(portBytes[0] << 8 | portBytes[1]);
        const int server = Upstream("socks5", host + ":" + std::to_string(port), port);
        const unsigned char reply[10] = {5, static_cast<unsigned char>(server < 0 ? 5 : 0), 0, 1};
        if (WriteAll(client, reply, sizeof reply) && server >= 0)
            Tunnel(client, server);
    }

    void Http(int client)
    {
        std::string head, rest;
        if (!ReadHead(client, head, rest))
            return;
        const size_t space = head.find(' ');
        const size_t second = head.find(' ', space + 1);
        const std::string method = head.substr(0, space);
        // Example: "CONNECT files.test:443 HTTP/1.1" gives method "CONNECT" and target
        // "files.test:443".
        const std::string target = head.substr(space + 1, second - space - 1);
        if (method == "CONNECT") {
            const int server = Upstream("connect", target, PortOf(target, 443));
            const std::string answer = server < 0 ? "HTTP/1.1 502 Bad Gateway\r\n\r\n"
                                                  : "HTTP/1.1 200 Connection established\r\n\r\n";
            // After the 200 the client's TLS bytes pass through untouched.
            if (WriteAll(client, answer.data(), answer.size()) && server >= 0)
                Tunnel(client, server);
            return;
        }
        // "GET http://host[:port]/path HTTP/1.1" goes on as "GET /path", on a
        // connection that ends with the reply.
        const size_t hostStart = target.find("://") + 3;
        const size_t pathStart = target.find('/', hostStart);
        const std::string hostPort = target.substr(hostStart, pathStart - hostStart);
        std::string forwarded = method + " " + target.substr(pathStart)
                                + head.substr(second, head.find("\r\n") - second)
                                + "\r\nConnection: close\r\n";
        size_t line = head.find("\r\n") + 2;
        // Walks the header lines after the request line; the bound stops before the final empty
        // line.
        while (line < head.size() - 2) {
            const size_t end = head.find("\r\n", line);
            const std::string header = head.substr(line, end - line);
            // Proxy headers and the client's own Connection header are dropped, since Connection:
            // close has already been added.
            if (header.rfind("Proxy-", 0) != 0 && header.rfind("Connection:", 0) != 0)
                forwarded += header + "\r\n";
            line = end + 2;
        }
        forwarded += "\r\n" + rest;
        const int server = Upstream("http", hostPort, PortOf(hostPort, 80));
        if (server >= 0 && WriteAll(server, forwarded.data(), forwarded.size()))
            Tunnel(client, server);
    }

    void Serve(int client)
    {
        unsigned char first = 0;
        // MSG_PEEK leaves the byte in the socket, so the chosen handler reads it again as part of
        // its protocol.
        if (recv(client, &first, 1, MSG_PEEK) != 1)
            return;
        if (first == 5)
            Socks5(client);
        else
            Http(client);
    }
};

LoopbackProxy::LoopbackProxy(uint16_t httpPort, uint16_t httpsPort) : m_impl(std::make_unique<Impl>())
{
    m_impl->httpPort = httpPort;
    m_impl->httpsPort = httpsPort;
    // Port 0 lets the kernel choose; getsockname then reads the chosen port.
    m_impl->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_impl->listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(m_impl->listenFd, 64) != 0
        || getsockname(m_impl->listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("the loopback proxy cannot listen");
    m_impl->port = ntohs(address.sin_port);
    m_impl->acceptor = std::thread([impl = m_impl.get()] {
        for (;;) {
            // Once the destructor shuts the listening socket, accept4 fails and the thread
            // returns.
            const int client = accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            // Keep takes the mutex itself, so it must run before the guard below: std::mutex is
            // not recursive.
            impl->Keep(client);
            std::lock_guard guard(impl->lock);
            impl->connections.emplace_back([impl, client] { impl->Serve(client); });
        }
    });
}

LoopbackProxy::~LoopbackProxy()
{
    shutdown(m_impl->listenFd, SHUT_RDWR);
    m_impl->acceptor.join();
    {
        std::lock_guard guard(m_impl->lock);
        // Shutting down, not closing, wakes threads blocked in recv or poll while their
        // descriptors stay valid.
        for (int fd : m_impl->sockets)
            shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &connection : m_impl->connections)
        connection.join();
    // Closing only after every join keeps descriptor numbers from being reused while a thread
    // still uses them.
    for (int fd : m_impl->sockets)
        close(fd);
    close(m_impl->listenFd);
}

uint16_t LoopbackProxy::Port() const
{
    return m_impl->port;
}

std::vector<std::string> LoopbackProxy::Targets() const
{
    std::lock_guard guard(m_impl->lock);
    // Returns a copy, so callers read it without holding the lock.
    return m_impl->targets;
}

} // namespace fixture
