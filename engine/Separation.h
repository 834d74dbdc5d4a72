// Colour separation kernel: RGB pixels to C, M, Y, K amounts, line by line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ToneCurves.h"

namespace kolris {

// Output arrays, one amount (0 none .. 255 full) per pixel.
struct AmountLines {
    uint8_t* c;
    uint8_t* m;
    uint8_t* y;
    uint8_t* k;
};

// Amounts a = inAmount[value] per channel; K from the black generation table
// for the gray component min(a) and the chroma max(a) - min(a); C, M, Y keep
// the density that K does not add (under the printer model). A pixel whose four levels would add up to more than the
// coverage limit takes more of its gray component in K until they fit. With tolerance >= 0
// (gray guarantee) a pixel whose R, G, B lie within `tolerance` of each other
// gets K from the neutral table, looked up with the rounded mean of (mean of
// R and B) and G, and no C, M, Y.
//
// `memo` (kSeparationMemo entries, owned by the caller, zeroed before the
// first line) keeps recent colours' amounts: photographs repeat colours
// often, and a colour costs a dozen table look-ups.
struct SeparationMemo {
    uint32_t key;  // 0x1000000 | R << 16 | G << 8 | B; 0 empty
    uint8_t c, m, y, k;
};
constexpr size_t kSeparationMemo = 4096;
void separate(const uint8_t* rgb, int width, int tolerance, const ToneTables& tables, SeparationMemo* memo,
              const AmountLines& out);
// Luminance (0.30 R + 0.59 G + 0.11 B) of each pixel.
void luminance(const uint8_t* rgb, int width, uint8_t* out);

}  // namespace kolris
