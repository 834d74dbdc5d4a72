// Standard Base64 (RFC 4648 alphabet, "=" padding).
#include "Base64.h"

#include <cstdint>

namespace zeltrak::filter {

size_t base64_encode(const unsigned char* in, char* out, size_t count)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t o = 0;
    // Each group of up to three bytes yields four characters; a last group of one byte ends in
    // "==" and one of two bytes in "=", so 4 input bytes give 8 characters, the second group being
    // "XX==".
    for (size_t i = 0; i < count; i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < count)
            v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < count)
            v |= in[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = i + 1 < count ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = i + 2 < count ? kAlphabet[v & 63] : '=';
    }
    // The terminator is written but not counted in the returned length.
    out[o] = '\0';
    return o;
}

}  // namespace zeltrak::filter
