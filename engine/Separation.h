// Colour separation kernels: RGB pixels to C, M, Y, K amounts, line by line.
#pragma once

#include <cstdint>

namespace kolris {

// Output arrays, one amount (0 none .. 255 full) per pixel.
struct AmountLines {
    uint8_t* c;
    uint8_t* m;
    uint8_t* y;
    uint8_t* k;
};

// Input tables of the separation (see ToneTables).
struct SeparationTables {
    const uint8_t* inAmount[3];     // R->C, G->M, B->Y before black generation
    const uint8_t* neutralAmount;   // neutral input -> K amount
};

// Plain complements (no input curve): K = 255 - max(R, G, B), C = max - R, ...
// With tolerance >= 0 the gray guarantee applies as in separateGrayGuarantee
// with an identity neutral table. Picks the fastest kernel the processor
// offers.
void separatePlain(const uint8_t* rgb, int width, int tolerance, const AmountLines& out);
// Through the input tables: amounts a = table[value], K = min, C = a_C - K, ...
void separateTables(const uint8_t* rgb, int width, const SeparationTables& t, const AmountLines& out);
// As separateTables, but a pixel whose channels lie within `tolerance` of
// each other gets K from the neutral table, looked up with the rounded mean
// of (mean of R and B) and G, and no C, M, Y.
void separateGrayGuarantee(const uint8_t* rgb, int width, int tolerance, const SeparationTables& t,
                           const AmountLines& out);
// Luminance (0.30 R + 0.59 G + 0.11 B) of each pixel.
void luminance(const uint8_t* rgb, int width, uint8_t* out);

}  // namespace kolris
