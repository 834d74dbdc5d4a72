// Turning an encrypted page's K data back into its JBIG stream.
#pragma once

#include "PlaneDecoder.h"

#include <cstdint>
#include <vector>

namespace zeltrak::sim {

// A decryptor for the pages of a job encrypted under the 16-byte job key
// (SM4, ECB, whole 16-byte blocks), or an empty one when this build cannot
// decrypt; encrypted pages then stay undecoded.
PlaneDecryptor make_page_decryptor(const std::vector<uint8_t>& key);

}  // namespace zeltrak::sim
