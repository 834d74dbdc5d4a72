// The scanner's lock.
#include "ScannerDevice.h"

namespace zeltrak::sim {

int ScannerDevice::lock(const void* who)
{
    // Faults are consulted first, so a busy or warmup switch refuses even the current holder
    // without changing who holds the lock.
    const int fault = m_faults.lock_fault();
    if (fault != 0)
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A session that already holds the lock gets 0 again.
    if (m_holder && m_holder != who)
        return 2;
    m_holder = who;
    return 0;
}

void ScannerDevice::unlock(const void* who)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_holder == who)
        m_holder = nullptr;
}

}  // namespace zeltrak::sim
