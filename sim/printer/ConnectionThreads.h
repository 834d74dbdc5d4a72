// The threads that serve a raw port's connections side by side, a bounded number of them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace zeltrak::sim {

// Owns every connection thread it starts and joins each one: those that
// ended when reap() or wait_for_slot() runs, the rest in join_all() or the
// destructor. The threads' work must end by itself (the raw port's loops
// watch the stop request); join_all() only waits for that.
class ConnectionThreads {
public:
    explicit ConnectionThreads(size_t limit) : m_limit(limit) {}
    ~ConnectionThreads() { join_all(); }
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    // Joins the threads that have ended, then waits up to timeoutMs for
    // fewer than limit to run. True when a thread may be started.
    bool wait_for_slot(int timeoutMs);

    // Runs serve(fd) on a thread of its own and closes fd when it returns.
    // Call only after wait_for_slot() said yes.
    void start(int fd, std::function<void(int fd)> serve);

    // Joins every thread, waiting for those still serving.
    void join_all();

private:
    struct Entry {
        std::thread thread;
        bool done = false;
    };

    // Takes the ended entries out under the lock and joins them outside it.
    void reap();

    const size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::list<Entry> m_entries;  // a list: an entry stays put while its thread runs
};

}  // namespace zeltrak::sim
