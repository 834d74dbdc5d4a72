// The page a scan asks for, read from the 160-byte parameter block.
#pragma once

#include <cstdint>
#include <string>

namespace zeltrak::sim {

inline constexpr int kParameterBlockSize = 160;

struct ScanPage {
    int xResolution = 0;
    int yResolution = 0;
    int width = 0;   // pixels per line
    int lines = 0;
    int bits = 0;    // 8 gray or 24 RGB
    bool jpeg = false;

    int64_t raw_bytes() const { return int64_t(width) * lines * (bits / 8); }
};

// Checks every field of the block against what the scanner accepts (fixed
// values, a plausible date, matching JPEG flags, a colour code that fits the
// bits, a supported resolution pair, a width of whole 32-pixel groups within
// the glass and lines within it). Returns true with page filled, or false
// with why set.
bool parse_scan_parameters(const uint8_t (&block)[kParameterBlockSize], ScanPage& page, std::string& why);

}  // namespace zeltrak::sim
