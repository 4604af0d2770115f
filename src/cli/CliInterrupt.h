// Ctrl-C or a termination request stops a list fetch or a download the way
// the buttons do: transfers end, their part files go, and the summary still
// comes. Signals are taken by one watching thread, so construct this before
// the engine starts any thread.
#pragma once

#include <atomic>
#include <csignal>
#include <thread>

class CGleanerEngine;

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    void Attach(CGleanerEngine *engine) { m_pEngine = engine; }
    bool Interrupted() const { return m_bInterrupted.load(); }

private:
    void Watch();

    sigset_t m_signals;
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bInterrupted{false};
    std::atomic<CGleanerEngine *> m_pEngine{nullptr};
    std::thread m_thread;
};
