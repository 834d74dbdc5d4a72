// The timer that keeps the printer's connection alive between slow pages.
#include "KeepAlive.h"

#include "JobOutput.h"

namespace zeltrak::filter {

KeepAlive::KeepAlive(JobOutput& out, std::chrono::milliseconds period)
    : m_out(out), m_period(period), m_deadline(std::chrono::steady_clock::now() + period)
{
    // The thread starts last, once the period, deadline and stop flag it reads are set.
    m_thread = std::thread([this] { run(); });
}

KeepAlive::~KeepAlive()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void KeepAlive::rearm()
{
    std::lock_guard lock(m_mutex);
    m_deadline = std::chrono::steady_clock::now() + m_period;
    m_wake.notify_all();
}

void KeepAlive::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        auto deadline = m_deadline;
        // rearm() moves m_deadline, which ends the wait early; the loop then waits again for the
        // new deadline, so only a deadline reached unchanged leads to a write.
        if (m_wake.wait_until(lock, deadline, [&] { return m_stop || m_deadline != deadline; }))
            continue;
        m_deadline = std::chrono::steady_clock::now() + m_period;
        // The lock is dropped during the write, which takes the output's mutex and may block on
        // I/O, so rearm() and the destructor are not held up meanwhile.
        lock.unlock();
        m_out.writeKeepAlive();
        lock.lock();
    }
}

}  // namespace zeltrak::filter
