// A forwarding proxy on loopback for tests, speaking the two kinds libcurl
// and aria2 use: HTTP (absolute-form requests and CONNECT tunnels) and
// SOCKS5 without authentication, on one port. Whatever host a client asks
// for, the connection goes to the fixture server: port 443 to its HTTPS
// listener, any other port to its HTTP listener. It records each target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fixture {

class LoopbackProxy {
public:
    LoopbackProxy(uint16_t httpPort, uint16_t httpsPort); // listens on 127.0.0.1, port 0
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    uint16_t Port() const;
    // "host:port" of every connection a client asked for, in order, with
    // the kind: "http host:80", "connect host:443", "socks5 host:443".
    std::vector<std::string> Targets() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fixture
