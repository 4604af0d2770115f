/*
 * Limits the number of transfers to each host with a per-host limit and active count, all guarded
 * by one mutex. Acquire blocks until a host's active count is below its limit. Release frees the
 * slot and, when throttled, halves the limit. State creates hosts lazily and raises the limit one
 * step per quiet period. Each Acquire that returns true must be matched by one Release for the
 * same host.
 */
#include "HostPacing.h"

#include <QUrl>

// A worker count below 1 is raised to 1. The clock can be passed in and defaults to
// steady_clock::now.
HostPacing::HostPacing(int workers, std::function<Clock::time_point()> now)
    : m_nWorkers(std::max(1, workers)), m_now(std::move(now))
{
}

// Callers must hold m_lock. Example: a limit of 2 of 8, 65 s after a throttle, gives 2 periods, so
// the limit becomes 4. lastThrottle then moves on by 60 s, so the remaining 5 s count toward the
// next step.
HostPacing::HostState &HostPacing::State(const QString &host)
{
    auto found = m_hosts.find(host);
    if (found == m_hosts.end())
        found = m_hosts.insert(host, HostState{m_nWorkers, 0, {}});
    HostState &state = *found;
    // One step back up per quiet period that has passed.
    if (state.limit < m_nWorkers) {
        const auto periods = (m_now() - state.lastThrottle) / kQuietPeriod;
        if (periods > 0) {
            state.limit = int(std::min<qint64>(m_nWorkers, state.limit + qint64(periods)));
            state.lastThrottle += periods * kQuietPeriod;
        }
    }
    return state;
}

bool HostPacing::Acquire(const QString &host, const std::atomic<bool> &cancel)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        if (cancel.load())
            return false;
        HostState &state = State(host);
        if (state.active < state.limit) {
            ++state.active;
            return true;
        }
        // Woken by a freed slot; the time-out notices a cancel and the end
        // of a quiet period.
        m_freed.wait_for(lock, std::chrono::milliseconds(200));
    }
}

void HostPacing::Release(const QString &host, bool throttled)
{
    {
        std::lock_guard lock(m_lock);
        HostState &state = State(host);
        --state.active;
        if (throttled) {
            // Halving rounds down and stops at 1: 5 becomes 2, and 1 stays 1.
            state.limit = std::max(1, state.limit / 2);
            state.lastThrottle = m_now();
        }
    }
    // The notify comes after the lock is released, so woken waiters can take the mutex at once.
    m_freed.notify_all();
}

// Reading the limit may also raise it, because State applies any quiet periods that have passed.
int HostPacing::Limit(const QString &host)
{
    std::lock_guard lock(m_lock);
    return State(host).limit;
}

QString HostOf(const QString &url)
{
    return QUrl(url).host().toLower();
}
