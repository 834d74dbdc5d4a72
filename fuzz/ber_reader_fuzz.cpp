// Fuzz target: SNMP replies through the BER reader and the device-ID parse.
//
// Input: one datagram as it would arrive from the network. The reader must
// stay inside it whatever its lengths claim; every range it hands to the
// VarBind callback is touched byte by byte so that a range reaching outside
// the datagram shows.
#include "device/SnmpBer.h"
#include "device/SnmpDeviceId.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile unsigned gSink;

int touch_all(const unsigned char* oid, int oidLength, int valueTag, const unsigned char* value, int valueLength)
{
    if (oidLength < 0 || valueLength < 0)
        std::abort();
    unsigned sum = static_cast<unsigned>(valueTag);
    for (int i = 0; i < oidLength; ++i)
        sum += oid[i];
    for (int i = 0; i < valueLength; ++i)
        sum += value[i];
    gSink = sum;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // A heap copy of exactly the datagram, so one byte past it is a fault.
    std::vector<unsigned char> message(data, data + size);
    const unsigned char* begin = message.data();
    const int length = static_cast<int>(size);

    int version = -1, requestId = -1, errorStatus = -1, errorIndex = -1;
    char community[8];
    const int wellFormed = parseGetResponse(begin, length, &version, community, sizeof community, &requestId,
                                            &errorStatus, &errorIndex, touch_all);
    if (wellFormed && (std::strlen(community) >= sizeof community || version < 0 || version > 255))
        std::abort();

    // Every position as the start of a length.
    for (size_t at = 0; at < size; ++at) {
        int n = -1;
        const unsigned char* after = parseLength(begin + at, begin + size, &n);
        if (after && (after > begin + size || n < 0 || static_cast<size_t>(n) > size - (after - begin)))
            std::abort();
    }

    // A small output buffer: the text must be cut, never overrun.
    char out[16];
    std::memset(out, 'x', sizeof out);
    if (parseForDeviceId(begin, length, out, 9) != wellFormed)
        std::abort();
    if (wellFormed && (std::strlen(out) > 8 || out[9] != 'x'))
        std::abort();
    return 0;
}
