// The job key as the PJL header carries it: 16 bytes in Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zeltrak::sim {

inline constexpr size_t kJobKeyBytes = 16;

// Decodes standard Base64 (RFC 4648 alphabet, "=" padding). Returns the byte
// count, or -1 for malformed text.
int base64_decode(std::string_view text, std::vector<uint8_t>& out);

// Decodes a 24-character key text into the 16-byte job key. Returns 0 or -1.
int decode_key_text(std::string_view text, std::vector<uint8_t>& key);

}  // namespace zeltrak::sim
