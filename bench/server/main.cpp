// Loopback picture server for the download benchmark: serves the files of one folder over
// HTTP and HTTPS with a fixed delay before each reply, one thread per connection.
#include "Connection.h"
#include "Stream.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bulk replies longer than this repeat the same random bytes (see SendBulk).
constexpr size_t kBulkSize = 4 * 1024 * 1024;

[[noreturn]] void Fail(const std::string &what)
{
    std::fprintf(stderr, "bench-server: %s\n", what.c_str());
    // The OpenSSL error queue is printed too, so a failed certificate or key load shows its cause.
    ERR_print_errors_fp(stderr);
    std::exit(1);
}

// A socket listening on 127.0.0.1 at a port the system picks.
int Listen(int &port)
{
    // The zeroed address asks for port 0, so the kernel picks a free port, and getsockname reads
    // back which one it chose.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Short-circuiting means a failed socket call is reported here too, and any failure ends the
    // process.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fd, SOMAXCONN) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        Fail("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

SSL_CTX *TlsContext(const char *certFile, const char *keyFile)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    // The chain, the PEM key and their match are all checked at start-up, so a bad pair stops the
    // server before it listens.
    if (!context || SSL_CTX_use_certificate_chain_file(context, certFile) != 1
        || SSL_CTX_use_PrivateKey_file(context, keyFile, SSL_FILETYPE_PEM) != 1
        || SSL_CTX_check_private_key(context) != 1)
        Fail(std::string("cannot load ") + certFile + " and " + keyFile);
    return context;
}

int BulkFile()
{
    std::vector<unsigned char> bytes(kBulkSize);
    // The anonymous in-memory file works with sendfile and pread. The write leaves the file
    // position at the end, which has no effect because SendFile always passes offset 0.
    const int fd = memfd_create("bulk", MFD_CLOEXEC);
    if (fd < 0 || RAND_bytes(bytes.data(), int(bytes.size())) != 1
        || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        Fail("cannot prepare the bulk transfer data");
    return fd;
}

// Accepts connections for ever; pContext null means plain HTTP.
void AcceptLoop(int listener, SSL_CTX *pContext, const CServeConfig &config)
{
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: give running connections time to end instead of spinning.
            if (errno == EMFILE || errno == ENFILE)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const int on = 1;
        // TCP_NODELAY keeps small reply heads from waiting on Nagle's algorithm. The result is not
        // checked.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The stream takes ownership of fd and closes it when the thread ends. config is captured
        // by reference, so it must outlive every thread.
        std::thread([fd, pContext, &config] {
            std::unique_ptr<CStream> stream;
            if (pContext)
                stream = std::make_unique<CTlsStream>(fd, pContext);
            else
                stream = std::make_unique<CPlainStream>(fd);
            ServeConnection(*stream, config);
        }).detach();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "Usage: bench-server ROOT DELAY_MS CERT_CHAIN KEY\n"
                     "Prints 'http PORT' and 'https PORT', then serves until killed.\n");
        return 2;
    }
    // With SIGPIPE ignored, a write to a closed peer returns an error instead of ending the
    // process, whichever path makes it.
    std::signal(SIGPIPE, SIG_IGN);
    // Static storage keeps config alive for the detached threads that reference it.
    static CServeConfig config;
    config.m_nRootDir = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (config.m_nRootDir < 0)
        Fail(std::string("cannot open ") + argv[1]);
    // atoi gives 0, meaning no delay, for a value that is not numeric.
    config.m_delay = std::chrono::milliseconds(std::atoi(argv[2]));
    config.m_nBulkFile = BulkFile();
    config.m_nBulkSize = kBulkSize;
    SSL_CTX *context = TlsContext(argv[3], argv[4]);

    int httpPort = 0;
    int httpsPort = 0;
    const int httpListener = Listen(httpPort);
    const int httpsListener = Listen(httpsPort);
    // The flush matters because stdout to a pipe is fully buffered, and the reader needs both
    // ports before it connects.
    std::printf("http %d\nhttps %d\n", httpPort, httpsPort);
    std::fflush(stdout);

    // HTTP is accepted on a detached thread and HTTPS on the main thread; neither loop returns.
    std::thread(AcceptLoop, httpListener, nullptr, std::cref(config)).detach();
    AcceptLoop(httpsListener, context, config);
}
