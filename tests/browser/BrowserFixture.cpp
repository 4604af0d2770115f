#include "BrowserFixture.h"

#include "TestDirs.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fixture {

namespace {

std::unique_ptr<FixtureServer> &Server()
{
    static std::unique_ptr<FixtureServer> server;
    return server;
}

} // namespace

void PrepareBrowserTests(int &argc, char **&argv)
{
    IsolateUserData(); // the browser profile lives under the data folder too
    Server() = std::make_unique<FixtureServer>();
    Server()->ApplyEnvironment();

    static std::vector<std::string> words;
    static std::vector<char *> pointers;
    words.assign(argv, argv + argc);
    // Qt WebEngine 6 hands Chromium only the arguments after this marker.
    words.push_back("--webEngineArgs");
    // Switches a developer put in the variable still count.
    if (const char *flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) {
        std::istringstream stream(flags);
        for (std::string word; stream >> word;)
            words.push_back(word);
        unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    words.push_back("--host-resolver-rules=MAP * 127.0.0.1:" + std::to_string(Server()->HttpPort()));
    words.push_back("--disable-gpu");
    pointers.clear();
    for (std::string &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(words.size());
    argv = pointers.data();
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

FixtureServer &BrowserServer()
{
    return *Server();
}

std::string BrowserUrl(const std::string &host, const std::string &path)
{
    return "http://" + host + path;
}

} // namespace fixture
