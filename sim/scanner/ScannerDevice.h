// The printer's one scanner, shared by every connection to it.
#pragma once

#include "ScanFaults.h"

#include <mutex>
#include <string>

namespace zeltrak::sim {

// Who holds the scanner's lock, the fault switches and the report lines.
class ScannerDevice {
public:
    ScannerDevice(const std::string& faultsFile, std::string prefix)
        : m_faults(faultsFile), m_prefix(std::move(prefix))
    {
    }

    // The status of a lock command from session `who`: 0 locked, 2 busy
    // (held by another session, or a fault), 3 warming up (a fault).
    int lock(const void* who);
    // Releases the lock when who holds it.
    void unlock(const void* who);
    ScanFaults& faults() { return m_faults; }
    const std::string& prefix() const { return m_prefix; }

private:
    std::mutex m_mutex;
    const void* m_holder = nullptr;
    ScanFaults m_faults;
    const std::string m_prefix;
};

}  // namespace zeltrak::sim
