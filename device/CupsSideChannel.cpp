// GET_DEVICE_ID over the CUPS side channel of the filter process.
#include "device/CupsSideChannel.h"

#include "common/LogLine.h"
#include "common/SafeText.h"
#include "common/Variant.h"

#include <cups/sidechannel.h>

#include <cstring>

namespace {

constexpr double kTimeoutSeconds = 1.0;

int tool_variant(char* out, int len)
{
    if (!out || len <= 0)
        return -1;
    int datalen = len - 1;
    cups_sc_status_t status = cupsSideChannelDoRequest(CUPS_SC_CMD_GET_DEVICE_ID, out, &datalen, kTimeoutSeconds);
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
    cups_sc_status_t status = cupsSideChannelDoRequest(CUPS_SC_CMD_GET_DEVICE_ID, id, &datalen, kTimeoutSeconds);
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
