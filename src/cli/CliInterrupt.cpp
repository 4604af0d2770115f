#include "CliInterrupt.h"

#include "GleanerEngine.h"

#include <pthread.h>

InterruptWatch::InterruptWatch()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    m_thread = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch()
{
    m_bDone = true;
    // Wakes the watcher at once, which then ends without taking the signal
    // for a stop; a run's end does not wait for a polling tick.
    pthread_kill(m_thread.native_handle(), SIGTERM);
    m_thread.join();
}

void InterruptWatch::Watch()
{
    for (;;) {
        const int signal = sigwaitinfo(&m_signals, nullptr);
        if (m_bDone.load())
            return;
        if (signal <= 0)
            continue;
        m_bInterrupted = true;
        if (CGleanerEngine *engine = m_pEngine.load()) {
            engine->StopListFetch();
            engine->StopDownload();
        }
    }
}
