// GET_DEVICE_ID over the CUPS side channel of the filter process.
#include "device/CupsSideChannel.h"

#include "common/LogLine.h"
#include "common/SafeText.h"
#include "common/Variant.h"

#include <cups/sidechannel.h>

#include <cstring>
#include <mutex>

namespace {

constexpr double kTimeoutSeconds = 1.0;

// Held from a request's write to its answer's read. Two requests in flight
// at once can reach the backend in one read (it answers the first only), or
// their answers can reach one reader together (the other waits in vain).
std::mutex gSideChannelLock;

cups_sc_status_t device_id_request(char* data, int* datalen)
{
    return static_cast<cups_sc_status_t>(
        filterlib_sidechannel_request(CUPS_SC_CMD_GET_DEVICE_ID, data, datalen, kTimeoutSeconds));
}

int tool_variant(char* out, int len)
{
    if (!out || len <= 0)
        return -1;
    int datalen = len - 1;
    cups_sc_status_t status = device_id_request(out, &datalen);
    if (status != CUPS_SC_STATUS_OK || datalen <= 0) {
        out[0] = '\0';
        return -1;
    }
    out[datalen] = '\0';
    return 0;
}

}  // namespace

int cups_usb_getDeviceID(char* out, int len)
{
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return tool_variant(out, len);

    zeltrak::log_line("filterlib cups: get device id");
    char id[1024 + 1];
    int datalen = 1024;
    cups_sc_status_t status = device_id_request(id, &datalen);
    if (datalen < 0)
        datalen = 0;
    id[datalen] = '\0';
    zeltrak::log_line("filterlib cups: get device id %d: %s", datalen, zeltrak::safe_text(id).c_str());
    if (status != CUPS_SC_STATUS_OK || datalen == 0)
        return -1;
    const size_t n = std::strlen(id);
    if (!out || len <= 0 || n >= static_cast<size_t>(len))
        return -1;
    std::memcpy(out, id, n + 1);
    return 0;
}

int filterlib_sidechannel_request(int command, char* data, int* datalen, double timeout)
{
    std::lock_guard<std::mutex> lock(gSideChannelLock);
    return cupsSideChannelDoRequest(static_cast<cups_sc_command_t>(command), data, datalen, timeout);
}
