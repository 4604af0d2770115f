// Handing pictures to aria2: a real aria2c daemon from Debian, started on
// loopback with its JSON-RPC interface, fetches what gleaner-cli lists from
// the fixture server (through the loopback proxy, which takes any host name
// there), and every picture must arrive under the name the naming rule gave.
#include "CliRunner.h"
#include "LoopbackProxy.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

using fixture::CliRun;
using fixture::ReadFileBytes;
using fixture::RecordedRequest;
using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

constexpr char kSecret[] = "rpc-Secret-42";

sockaddr_in Loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A loopback port nothing listens on (at the moment of asking).
quint16 FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool Listening(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// aria2c with RPC on a free loopback port, fetching through the proxy and
// trusting the fixture server's CA; stopped with the test.
class Aria2Daemon {
public:
    Aria2Daemon(const fixture::FixtureServer &server, const fixture::LoopbackProxy &proxy, const QString &dir)
        : m_port(FreePort())
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("aria2c"),
                        {QStringLiteral("--enable-rpc"), QStringLiteral("--rpc-listen-port=%1").arg(m_port),
                         QStringLiteral("--rpc-secret=%1").arg(kSecret), QStringLiteral("--no-conf"),
                         QStringLiteral("--dir=%1").arg(dir),
                         QStringLiteral("--all-proxy=http://127.0.0.1:%1").arg(proxy.Port()),
                         QStringLiteral("--ca-certificate=%1").arg(QString::fromStdString(server.CaFile())),
                         QStringLiteral("--auto-file-renaming=false"),
                         QStringLiteral("--console-log-level=warn")});
        m_bStarted = m_process.waitForStarted(10000) && WaitForRpc();
    }
    ~Aria2Daemon()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool Started() const { return m_bStarted; }
    QString RpcUrl() const { return QStringLiteral("http://127.0.0.1:%1/jsonrpc").arg(m_port); }

private:
    bool WaitForRpc()
    {
        for (int i = 0; i < 200; ++i) {
            if (Listening(m_port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    quint16 m_port;
    QProcess m_process;
    bool m_bStarted = false;
};

// Waits until every file holds its bytes; the files that differ otherwise.
QStringList WaitForFiles(const QMap<QString, QByteArray> &expected)
{
    QElapsedTimer clock;
    clock.start();
    QStringList differing;
    do {
        differing.clear();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (ReadFileBytes(it.key()) != it.value())
                differing.append(it.key());
        if (differing.isEmpty())
            return differing;
        QThread::msleep(50);
    } while (clock.elapsed() < 20000);
    return differing;
}

class CliAria2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aria2.Started()) << "aria2c (Debian package aria2) must be installed";
    }

    CliRun Run(const QStringList &args) { return fixture::RunCli(args, dataHome.Path(), &server); }

    fixture::FixtureServer server;
    fixture::LoopbackProxy proxy{server.HttpPort(), server.HttpsPort()};
    fixture::TempDir dataHome, appDir, save, work, daemonDir;
    Aria2Daemon aria2{server, proxy, daemonDir.Path()};
};

TEST_F(CliAria2Test, GetListHandsEveryPictureWithItsCookieAndAgent)
{
    server.Route("pics.example.com", "/a.jpg", Reply::Text("\xFF\xD8 first", "image/jpeg"));
    server.Route("pics.example.com", "/b.jpg", Reply::Text("\xFF\xD8 second", "image/jpeg"));
    WriteFileBytes(work.File("cookies.txt"), "pics.example.com\tFALSE\t/\tFALSE\t0\tsid\tlogged-in\n");
    ASSERT_EQ(Run({"cookies", "import", work.File("cookies.txt")}).exitCode, 0);
    WriteFileBytes(work.File("trip.txt"), "https://pics.example.com/a.jpg\nhttp://pics.example.com/b.jpg\n");

    const CliRun run = Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), "--to-aria2",
                            aria2.RpcUrl(), "--aria2-secret", kSecret, work.File("trip.txt")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "album \"trip\": declared 2, listed 2, arrived 0, sent 2, skipped 0, failed 0\n"
              "2 pictures sent to aria2, 0 failed\n");
    EXPECT_FALSE((run.out + run.err).contains(kSecret));
    EXPECT_EQ(WaitForFiles({{save.File("trip/a.jpg"), "\xFF\xD8 first"},
                            {save.File("trip/b.jpg"), "\xFF\xD8 second"}}),
              QStringList());
    for (const RecordedRequest &request : server.Requests()) {
        EXPECT_EQ(request.Header("Cookie"), "sid=logged-in") << request.path;
        EXPECT_NE(request.Header("User-Agent").find("Chrome/63"), std::string::npos) << request.path;
    }
}

TEST_F(CliAria2Test, AWrongSecretFailsEveryPictureWithAriasReason)
{
    WriteFileBytes(work.File("one.txt"), "https://pics.example.com/a.jpg\n");

    const CliRun run = Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), "--to-aria2",
                            aria2.RpcUrl(), "--aria2-secret", "wrong-Token", work.File("one.txt")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("failed 1 (aria2: Unauthorized ×1)")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("0 pictures sent to aria2, 1 failed\n")) << run.out.toStdString();
    EXPECT_FALSE((run.out + run.err).contains("wrong-Token"));

    const CliRun closed =
        Run({"get-list", "--app-dir", appDir.Path(), "--save", save.Path(), "--to-aria2",
             QStringLiteral("http://127.0.0.1:%1/jsonrpc").arg(FreePort()), work.File("one.txt")});
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_TRUE(closed.out.contains("failed 1 (aria2 at http://127.0.0.1:")) << closed.out.toStdString();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CliAria2Test, DownloadHandsEachAlbumIntoItsNamedFolder)
{
    const std::string albums =
        "shine2_Callback({\"data\":{\"album\":[{\"coverurl\" : \"\", \"createtime\" : "
        "\"2015-01-02 10:20:30\", \"id\" : \"A1\", \"title\" : \"Trip\", \"photocnt\" : 2, "
        "\"x\" : 0},]}})";
    server.Route("h5.qzone.qq.com", "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2",
                 [albums](const RecordedRequest &request) {
                     const bool first = request.query.find("&start=0&") != std::string::npos;
                     return Reply::Text(first ? albums : "shine2_Callback({})");
                 });
    server.Route(
        "h5.qzone.qq.com", "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2",
        [](const RecordedRequest &request) {
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine4_Callback({})");
            return Reply::Text(
                R"(shine4_Callback({"data":{"photos":[)"
                R"({"bheight" : 1, "rawurl" : "http:\/\/pics.qq.com\/1.jpg", "name" : "beach", "desc" : ""},)"
                R"({"bheight" : 1, "rawurl" : "http:\/\/pics.qq.com\/2.jpg", "name" : "hill", "desc" : ""},]}}))");
        });
    for (const char *path : {"/1.jpg", "/2.jpg"})
        server.Route("pics.qq.com", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));

    const CliRun run =
        Run({"download", "--app-dir", appDir.Path(), "--save", save.Path(), "--no", "--to-aria2",
             aria2.RpcUrl(), "--aria2-secret", kSecret, "http://qun.qzone.qq.com/group#!/123456/photo"});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("2 pictures sent to aria2, 0 failed\n")) << run.out.toStdString();
    EXPECT_EQ(WaitForFiles({{save.File("123456/Trip/beach.jpg"), "\xFF\xD8/1.jpg"},
                            {save.File("123456/Trip/hill.jpg"), "\xFF\xD8/2.jpg"}}),
              QStringList());
    // The pictures came through aria2 (the proxy saw them), as plain HTTP.
    const std::vector<std::string> targets = proxy.Targets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "http pics.qq.com"), 2);
}

TEST_F(CliAria2Test, BadOptionsAreUsageErrors)
{
    for (const QStringList &args : QList<QStringList>{
             {"get-list", "--save", save.Path(), "--aria2-secret", "x", "list.txt"},
             {"get-list", "--save", save.Path(), "--to-aria2", "localhost:6800", "list.txt"},
             {"download", "--save", save.Path(), "--to-aria2", "ftp://127.0.0.1/jsonrpc", "123"},
         })
        EXPECT_EQ(Run(args).exitCode, 2) << args.join(' ').toStdString();
}

} // namespace
