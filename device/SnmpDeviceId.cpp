// The device-ID VarBind callback and the reply parse around it.
#include "device/SnmpDeviceId.h"

#include "device/SnmpBer.h"

#include <cstring>
#include <mutex>

char _deviceid[kSnmpDeviceIdSize];

namespace {

// Status pollers of several printers may parse at the same time.
std::mutex gDeviceIdMutex;

}  // namespace

int outputDeviceIdValue(const unsigned char*, int, int valueTag, const unsigned char* value, int valueLength)
{
    if (valueTag != 0x04)
        return 0;
    int n = valueLength < 0 ? 0 : valueLength;
    if (n > kSnmpDeviceIdSize - 1)
        n = kSnmpDeviceIdSize - 1;
    if (n > 0)
        std::memcpy(_deviceid, value, static_cast<size_t>(n));
    _deviceid[n] = '\0';
    return 1;
}

int parseForDeviceId(const unsigned char* message, int length, char* out, int outSize)
{
    std::lock_guard<std::mutex> guard(gDeviceIdMutex);
    _deviceid[0] = '\0';
    if (!parseGetResponse(message, length, nullptr, nullptr, 0, nullptr, nullptr, nullptr, outputDeviceIdValue))
        return 0;
    if (out && outSize > 0) {
        // The value may carry NUL bytes of its own; the text ends at the first.
        size_t n = strnlen(_deviceid, sizeof _deviceid);
        if (n > static_cast<size_t>(outSize - 1))
            n = static_cast<size_t>(outSize - 1);
        std::memcpy(out, _deviceid, n);
        out[n] = '\0';
    }
    return 1;
}
