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
    m_thread.join();
}

void InterruptWatch::Watch()
{
    const timespec tick{0, 100 * 1000 * 1000};
    while (!m_bDone.load()) {
        if (sigtimedwait(&m_signals, nullptr, &tick) <= 0)
            continue;
        m_bInterrupted = true;
        if (CGleanerEngine *engine = m_pEngine.load()) {
            engine->StopListFetch();
            engine->StopDownload();
        }
    }
}
