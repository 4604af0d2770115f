// Base fixture for tests that drive the main window with its hidden
// browser, offscreen, against the process-wide browser fixture server.
#pragma once

#include "BrowserFixture.h"
#include "CookieStore.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "Ini.h"
#include "Sleep.h"
#include "TestDirs.h"
#include "TestWindow.h"
#include "WebBrowser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace fixture {

class BrowserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BrowserServer().ClearRoutes();
        BrowserServer().ClearRequests();
        ClearCookies();
        s_askedMs = 0;
        s_nRealWaitCapMs = 20;
        SetSleepHook(&ShortSleep);
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            window.reset();
        }
        SetSleepHook(nullptr);
    }

    // A started window; with a hidden browser when the "initWeb" switch is on.
    void StartWindow(bool hiddenBrowser = true)
    {
        if (hiddenBrowser)
            WriteFileBytes(appDir.File(QString::fromUtf8(kIniFileName)), "[set]\r\ninitWeb=1\r\n");
        window = std::make_unique<TestWindow>(appDir.Path());
        window->Start(false);
        ASSERT_TRUE(
            WaitUntil([this] { return window->Engine().m_bReady.load() == 1 && window->isVisible(); }));
        if (hiddenBrowser) {
            ASSERT_TRUE(WaitUntil(
                [this] { return window->HiddenBrowser() && window->HiddenBrowser()->HasWebView(); }));
        }
    }

    // The list fetch as the user starts it, until its thread has returned.
    void Fetch(int site, const QString &input)
    {
        window->m_pSite->setCurrentIndex(site);
        window->m_pInput->setEditText(input);
        window->m_pFetch->click();
        ASSERT_TRUE(WaitUntil(
            [this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; }, 60000));
    }

    // Runs fn on a worker thread, as the list and download threads call the
    // host, while this thread turns the event loop.
    template <typename Fn>
    static auto OnWorker(Fn fn)
    {
        auto future = std::async(std::launch::async, fn);
        EXPECT_TRUE(WaitUntil(
            [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            60000));
        return future.get();
    }

    // The time the code under test asked to wait since the test began (or
    // since ResetAskedMs).
    static long long AskedMs() { return s_askedMs.load(); }
    static void ResetAskedMs() { s_askedMs = 0; }
    // How long one asked wait really lasts at most (pages that write
    // themselves late want more).
    static void SetRealWaitCap(int ms) { s_nRealWaitCapMs = ms; }

    TempDir appDir;
    std::unique_ptr<TestWindow> window;

private:
    // Waits really, but briefly: the browser needs real time to load and to
    // run the page's scripts; the time limits are checked from the sum.
    static void ShortSleep(int ms)
    {
        s_askedMs += ms;
        QThread::msleep(std::min(ms, s_nRealWaitCapMs.load()));
    }

    static inline std::atomic<long long> s_askedMs{0};
    static inline std::atomic<int> s_nRealWaitCapMs{20};
};

} // namespace fixture
