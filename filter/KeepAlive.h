// The timer that keeps the printer's connection alive between slow pages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zeltrak::filter {

class JobOutput;

// Every period, asks the job output to write a keep-alive record (it writes
// one only between pages). Owned by the job; the destructor stops and joins
// the thread.
class KeepAlive {
public:
    KeepAlive(JobOutput& out, std::chrono::milliseconds period);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

    // Starts a fresh period from now (after a long page write).
    void rearm();

private:
    void run();

    JobOutput& m_out;
    const std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace zeltrak::filter
