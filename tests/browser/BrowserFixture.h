// The embedded browser in tests: one fixture server for the whole test
// program, because Qt WebEngine reads its host mapping once, when it starts.
// Every host name resolves to that server's plain-HTTP port.
#pragma once

#include "FixtureServer.h"

namespace fixture {

// Call in main() before the QApplication is made, and give the QApplication
// the argc/argv it leaves. Qt WebEngine splits QTWEBENGINE_CHROMIUM_FLAGS at
// every blank, which breaks "--host-resolver-rules=MAP * ...", so the
// switches travel as program arguments after "--webEngineArgs" instead
// (WebEngine reads those only while that variable is unset).
void PrepareBrowserTests(int &argc, char **&argv);
FixtureServer &BrowserServer();
// "http://host/path" on the browser server.
std::string BrowserUrl(const std::string &host, const std::string &path);

} // namespace fixture
