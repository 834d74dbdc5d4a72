// One 8-byte answer of the scanner while a page is scanned.
#pragma once

#include <cstdint>

struct ScanStatus {
    char kind;        // 'd': data ready; 's': the scan ended; anything else: not understood
    uint8_t code;     // 's': the end code (0 = good, 9 = cancelled)
    uint32_t length;  // 'd': bytes of image data that follow
};
