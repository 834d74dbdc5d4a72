// Fuzz target: the length rule that cuts the IEEE 1284 device ID out of a
// printer's GET_DEVICE_ID reply.
//
// Input: two bytes of buffer size (little-endian, modulo 4097), then the
// bytes the printer sends. The reply lands in a zeroed buffer of exactly that
// size, as the transport reads it, so any access past its end trips ASan.
#include "device/UsbDeviceId.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int len = (data[0] | data[1] << 8) % 4097;
    const uint8_t* reply = data + 2;
    const size_t replySize = size - 2;

    // Exactly len bytes on the heap; a zero size still gets a valid pointer.
    std::vector<char> buffer(static_cast<size_t>(len) + (len == 0 ? 1 : 0), 0);
    const size_t sent = replySize < static_cast<size_t>(len) ? replySize : static_cast<size_t>(len);
    if (sent)
        std::memcpy(buffer.data(), reply, sent);
    std::vector<char> before(buffer);

    zeltrak::cut_device_id(buffer.data(), len);

    if (len <= 0) {
        if (buffer != before)
            std::abort();  // nothing may be written
        return 0;
    }
    // The text ends inside the buffer and leaves room for the length bytes.
    const size_t text = strnlen(buffer.data(), static_cast<size_t>(len));
    if (text >= static_cast<size_t>(len))
        std::abort();
    if (len >= 4 && text > static_cast<size_t>(len - 4))
        std::abort();
    // A big-endian length that fits gives exactly the bytes it announces.
    if (len >= 2) {
        const int declared = (before[0] & 0xFF) << 8 | (before[1] & 0xFF);
        if (declared >= 2 && declared < len - 1) {
            const size_t expected = strnlen(before.data() + 2, static_cast<size_t>(declared - 2));
            if (text != expected || std::memcmp(buffer.data(), before.data() + 2, expected) != 0)
                std::abort();
        }
    }
    return 0;
}
