// Stop requests and interruptible sleeps of the polling threads.
#include "status/LoopAbort.h"

#include <chrono>

void LoopAbort::set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    // Notified after unlocking; m_set is already true under the mutex, so a sleeper cannot miss
    // it.
    m_wake.notify_all();
}

bool LoopAbort::isSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

void LoopAbort::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool LoopAbort::sleep_ms(unsigned ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate returns at once if set() came before the wait and ignores spurious wake-ups.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; });
    return m_set;
}
