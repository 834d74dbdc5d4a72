// The status query: the printer's status asked from the CUPS backend for colour pages.
#include "StatusQuery.h"

#include "status/StatusField.h"

#include <cups/sidechannel.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace zeltrak::filter {

int DecodStatusFromDeviceID(const char* deviceId, unsigned char* block)
{
    if (!block || !deviceId)
        return 0;
    return decodeStatusField(deviceId, block, kStatusBlockSize) == long(kStatusBlockSize) ? 1 : 0;
}

StatusQueryKind statusQueryKind(const char* deviceUri, const char* software)
{
    bool newCups = software && std::strncmp(software, "CUPS/1.1", 8) != 0 &&
                   std::strncmp(software, "CUPS/1.2", 8) != 0;
    if (!newCups || !deviceUri)
        return StatusQueryKind::None;
    for (const char* scheme : {"usb://", "hal://", "mdns://", "dnssd://"})
        if (std::strstr(deviceUri, scheme))
            return StatusQueryKind::EveryColourPage;
    if (std::strstr(deviceUri, "socket://"))
        return StatusQueryKind::OncePerJob;
    return StatusQueryKind::None;
}

bool sideChannelPresent()
{
    // Run by another spooler or by hand, descriptor 4 may be anything (a
    // spool file, a pipe): only a socket is the backend's side channel.
    struct stat st {};
    return ::fstat(CUPS_SC_FD, &st) == 0 && S_ISSOCK(st.st_mode);
}

int queryDeviceStatus(char* deviceId, unsigned char* block, filterlib_sidechannel_request_fn request)
{
    if (!sideChannelPresent()) {
        deviceId[0] = '\0';
        return 0;
    }
    int length = int(kDeviceIdSize) - 1;
    const cups_sc_status_t status =
        request ? static_cast<cups_sc_status_t>(request(CUPS_SC_CMD_GET_DEVICE_ID, deviceId, &length, 1.0))
                : cupsSideChannelDoRequest(CUPS_SC_CMD_GET_DEVICE_ID, deviceId, &length, 1.0);
    if (status != CUPS_SC_STATUS_OK) {
        deviceId[0] = '\0';
        return 0;
    }
    deviceId[length < 1 ? 0 : std::min(length, int(kDeviceIdSize) - 1)] = '\0';
    return DecodStatusFromDeviceID(deviceId, block);
}

BackgroundStatusQuery::~BackgroundStatusQuery()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundStatusQuery::start(filterlib_sidechannel_request_fn request)
{
    if (m_started)
        return;
    m_started = true;
    try {
        m_thread = std::thread([this, request] {
            m_decoded = queryDeviceStatus(m_deviceId, m_block, request);
            m_done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had (no memory for its stack): the job goes on
        // without the status, which is only reported.
        m_taken = true;
    }
}

bool BackgroundStatusQuery::take(bool wait, char* deviceId, unsigned char* block, bool& decoded)
{
    if (!m_started || m_taken || (!wait && !m_done.load(std::memory_order_acquire)))
        return false;
    m_thread.join();
    m_taken = true;
    std::memcpy(deviceId, m_deviceId, kDeviceIdSize);
    if (m_decoded)
        std::memcpy(block, m_block, kStatusBlockSize);
    decoded = m_decoded != 0;
    return true;
}

}  // namespace zeltrak::filter
