// The status query: the printer's status asked from the CUPS backend for colour pages.
#include "StatusQuery.h"

#include "status/StatusField.h"

#include <cups/sidechannel.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace zeltrak::filter {

int DecodStatusFromDeviceID(const char* deviceId, unsigned char* block)
{
    if (!block || !deviceId)
        return 0;
    return decodeStatusField(deviceId, block, kStatusBlockSize) == long(kStatusBlockSize) ? 1 : 0;
}

bool statusQueryApplies(const char* deviceUri, const char* software)
{
    bool newCups = software && std::strncmp(software, "CUPS/1.1", 8) != 0 &&
                   std::strncmp(software, "CUPS/1.2", 8) != 0;
    if (!newCups || !deviceUri)
        return false;
    // Backends that answer the device-ID request: USB, Bonjour, and the
    // socket backend (which asks the printer over SNMP).
    for (const char* scheme : {"usb://", "hal://", "mdns://", "dnssd://", "socket://"})
        if (std::strstr(deviceUri, scheme))
            return true;
    return false;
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

}  // namespace zeltrak::filter
