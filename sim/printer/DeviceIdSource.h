// The device ID a simulated printer reports, from its model and state or from the test's control files.
#pragma once

#include "Options.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace zeltrak {
struct SupportedModel;
}

namespace zeltrak::sim {

// Shared by the raw port's connections and the USB side (which report
// printing and printed pages) and the SNMP agent (which asks for the text);
// safe between all their threads.
class DeviceIdSource {
public:
    DeviceIdSource(const SupportedModel& model, std::string deviceIdFile, std::string statusFile);

    // The device ID as it stands now: the device-ID file's text (without a
    // final line break) when it exists; otherwise
    // "MFG:maker;MDL:model;CMD:LHPL,PJL;STS:base64;" with the status file's
    // 108 bytes (shorter files are padded with zeros) or, without one, the
    // printer's own status record.
    std::string current() const;

    // The printer reports itself printing while any job arrives (on any
    // raw-port connection or the USB side).
    void job_started() { ++m_nArriving; }
    void job_ended() { --m_nArriving; }
    void add_printed_pages(uint32_t pages) { m_nPages += pages; }

private:
    std::string m_maker;
    std::string m_modelText;
    std::string m_deviceIdFile;
    std::string m_statusFile;
    std::atomic<int> m_nArriving {0};
    std::atomic<uint32_t> m_nPages {0};
};

}  // namespace zeltrak::sim
