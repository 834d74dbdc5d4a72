// Standard Base64 (RFC 4648 alphabet, "=" padding).
#pragma once

#include <cstddef>

namespace zeltrak::filter {

// Encodes `count` bytes into `output`, NUL-terminated; output must hold
// 4 * ceil(count / 3) + 1 bytes. Returns the text length.
size_t base64_encode(const unsigned char* input, char* output, size_t count);

}  // namespace zeltrak::filter
