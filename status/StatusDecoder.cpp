// Base64 decoding of the device ID's status field, tolerant the way the printers need it.
#include "status/StatusDecoder.h"

#include "common/LogLine.h"
#include "status/StatusField.h"

int DecodeStatusFromDeviceID(const char* deviceId, PRINTER_STATUS* out)
{
    if (!deviceId || !out)
        return -1;
    if (zeltrak::decodeStatusField(deviceId, reinterpret_cast<unsigned char*>(out), sizeof(PRINTER_STATUS)) < 0) {
        zeltrak::log_line("STS: not found");
        return -1;
    }
    return 0;
}
