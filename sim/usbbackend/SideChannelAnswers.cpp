// Reading side-channel requests and writing their answers.
#include "SideChannelAnswers.h"

#include "DeviceIdQuery.h"

#include <cups/sidechannel.h>

#include <cstdio>

namespace zeltrak::usbbackend {

namespace {

// The filter waits one second for the whole answer.
constexpr int kSnmpWaitMs = 500;
constexpr double kWriteTimeout = 1.0;
constexpr double kReadTimeout = 1.0;

}  // namespace

int SideChannelAnswers::answer_one()
{
    cups_sc_command_t command = CUPS_SC_CMD_NONE;
    cups_sc_status_t status = CUPS_SC_STATUS_NONE;
    char data[2048];
    int length = sizeof data;
    if (cupsSideChannelRead(&command, &status, data, &length, kReadTimeout) != 0)
        return -1;
    if (command != CUPS_SC_CMD_GET_DEVICE_ID) {
        cupsSideChannelWrite(command, CUPS_SC_STATUS_NOT_IMPLEMENTED, nullptr, 0, kWriteTimeout);
        return 0;
    }
    std::string id;
    // A fresh ID replaces m_lastId only when the query succeeds; a failed query, or no SNMP port
    // configured, keeps the last one, so after one success later timeouts are still answered.
    if (m_settings.snmpPort > 0 &&
        query_device_id(m_settings.snmpAddress, m_settings.snmpPort, kSnmpWaitMs, id) == 0)
        m_lastId = id;
    if (m_lastId.empty()) {
        std::fprintf(stderr, "DEBUG: USB stand-in: no device ID from the printer\n");
        cupsSideChannelWrite(command, CUPS_SC_STATUS_IO_ERROR, nullptr, 0, kWriteTimeout);
        return 0;
    }
    ++m_served;
    std::fprintf(stderr, "DEBUG: USB stand-in: device ID %s\n", m_lastId.c_str());
    cupsSideChannelWrite(command, CUPS_SC_STATUS_OK, m_lastId.data(), static_cast<int>(m_lastId.size()),
                         kWriteTimeout);
    return 0;
}

}  // namespace zeltrak::usbbackend
