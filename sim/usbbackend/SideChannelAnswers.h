// The backend's end of the CUPS side channel: the device ID on request, nothing else.
#pragma once

#include "BackendSettings.h"

#include <string>

namespace zeltrak::usbbackend {

// Answers the filters' side-channel requests on CUPS_SC_FD. A device-ID
// request is answered with the printer's current device ID (asked for anew
// each time, so its STS field follows the printer; the last one that came
// is given when the printer does not answer in time); every other command
// is answered "not implemented".
class SideChannelAnswers {
public:
    explicit SideChannelAnswers(const BackendSettings& settings) : m_settings(settings) {}

    // Reads one request and answers it. 0, or -1 when the filters' end is
    // closed (no further requests can come).
    int answer_one();

    int device_ids_served() const { return m_served; }

private:
    const BackendSettings& m_settings;
    std::string m_lastId;
    int m_served = 0;
};

}  // namespace zeltrak::usbbackend
