// How many pictures of one job may be fetched from one host at once. A host
// that answers "too many requests" (429) or "unavailable" (503) gets half
// the transfers it had; after a quiet period it gets one more again, up to
// the job's worker count. Retrying at full speed would only deepen a storm.
#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class HostPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kQuietPeriod{30};

    explicit HostPacing(int workers, std::function<Clock::time_point()> now = Clock::now);

    // Waits for a transfer slot on host; false when cancel turned true.
    bool Acquire(const QString &host, const std::atomic<bool> &cancel);
    // Gives the slot back; throttled when the host asked to slow down.
    void Release(const QString &host, bool throttled);
    // The transfers host may have at once now.
    int Limit(const QString &host);

private:
    struct HostState {
        int limit = 0;
        int active = 0;
        Clock::time_point lastThrottle{};
    };
    HostState &State(const QString &host);

    const int m_nWorkers;
    std::function<Clock::time_point()> m_now;
    std::mutex m_lock;
    std::condition_variable m_freed;
    QHash<QString, HostState> m_hosts;
};

// The host part of an address ("img.example.com"), lower case.
QString HostOf(const QString &url);
