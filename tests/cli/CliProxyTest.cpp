// The proxy setting: every request of gleaner-cli goes through the proxy
// the window stored (HTTP or SOCKS5), and without one the usual environment
// variables still choose it. The loopback proxy takes any host name to the
// fixture server, so no connection override is set here.
#include "CliRunner.h"
#include "LoopbackProxy.h"

using fixture::Reply;
using fixture::WriteFileBytes;

namespace {

// Each test gets its own fixture server, a loopback proxy built with that server's HTTP and HTTPS
// ports, and a temporary user data folder. The tests check the proxy's list of recorded targets to
// see which connections it carried.
class CliProxyTest : public ::testing::Test {
protected:
    // gleaner-cli fetch of url, with extra environment variables and without
    // any connection override.
    fixture::CliRun Fetch(const QString &url, const QStringList &environment = {})
    {
        // Passing nullptr keeps GLEANER_CONNECT_TO unset, because CliEnvironment removes it and
        // only sets it when given a server. The CA file is added here by hand so that HTTPS to the
        // fixture server still verifies.
        QProcessEnvironment env = fixture::CliEnvironment(dataHome.Path(), nullptr);
        env.insert("GLEANER_CA_FILE", QString::fromStdString(server.CaFile()));
        // Proxy variables inherited from the machine are removed, so only the stored setting or
        // the variables a test passes in can pick a proxy.
        for (const char *name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy"})
            env.remove(name);
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(GLEANER_CLI_PATH, {"fetch", url});
        // Waits up to 60 seconds. A timeout fails the test, but whatever the process wrote is
        // still returned.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Writes a single proxy line into gleaner/connection.ini under the data home. The gleaner
    // folder is made first so the file has a place to go.
    void StoreProxy(const QString &proxy)
    {
        QDir().mkpath(dataHome.File("gleaner"));
        WriteFileBytes(dataHome.File("gleaner/connection.ini"), "proxy=" + proxy.toUtf8() + "\n");
    }

    QString ProxyAddress(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(proxy.Port());
    }

    fixture::FixtureServer server;
    // Declared after server so that it is built after it and can take the server's ports.
    fixture::LoopbackProxy proxy{server.HttpPort(), server.HttpsPort()};
    fixture::TempDir dataHome;
};

TEST_F(CliProxyTest, TheStoredProxyCarriesEveryRequest)
{
    server.Route("pics.example.com", "/page", Reply::Text("through the proxy"));
    // Each case pairs a proxy scheme and a URL with the target the proxy should record. An HTTP
    // proxy carries HTTPS as a CONNECT to port 443 and plain HTTP by host. A socks5h proxy
    // receives the host name with port 443.
    const struct {
        const char *scheme;
        const char *url;
        const char *target;
    } cases[] = {
        {"http", "https://pics.example.com/page", "connect pics.example.com:443"},
        {"http", "http://pics.example.com/page", "http pics.example.com"},
        {"socks5h", "https://pics.example.com/page", "socks5 pics.example.com:443"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        StoreProxy(ProxyAddress(c.scheme));
        // The proxy's list grows across cases, so the size is taken before the fetch to check that
        // exactly one new target was added.
        const size_t before = proxy.Targets().size();

        const fixture::CliRun run = Fetch(QString::fromLatin1(c.url));

        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "through the proxy");
        // ASSERT stops the case before back() is read from a list that did not grow.
        ASSERT_EQ(proxy.Targets().size(), before + 1);
        EXPECT_EQ(proxy.Targets().back(), c.target);
    }
}

TEST_F(CliProxyTest, WithoutAStoredProxyTheEnvironmentStillChooses)
{
    server.Route("pics.example.com", "/page", Reply::Text("via the variable"));

    // No connection.ini exists here, so the https_proxy variable alone has to route the request.
    const fixture::CliRun run =
        Fetch("https://pics.example.com/page", {"https_proxy=" + ProxyAddress("http")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "via the variable");
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>{"connect pics.example.com:443"});
}

TEST_F(CliProxyTest, ADeadProxyFailsTheRequestWithItsReason)
{
    StoreProxy("http://127.0.0.1:1");

    const fixture::CliRun run = Fetch("https://pics.example.com/page");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    // The fixture server saw no request, so the fetch did not reach it some other way.
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
