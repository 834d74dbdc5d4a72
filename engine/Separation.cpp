// Colour separation kernel: RGB pixels to C, M, Y, K amounts, line by line.
#include "Separation.h"

#include <algorithm>

namespace kolris {
namespace {

// Rounded mean of two bytes without widening: (a + b + 1) / 2.
inline uint8_t meanUp(uint8_t a, uint8_t b) { return uint8_t((a | b) - ((a ^ b) >> 1)); }

// The value a neutral pixel stands for: about (R + 2G + B) / 4.
inline uint8_t neutralValue(uint8_t r, uint8_t g, uint8_t b) { return meanUp(meanUp(r, b), g); }

}  // namespace

void separate(const uint8_t* in, int n, int tolerance, const ToneTables& t, const AmountLines& o) {
    uint8_t* __restrict c = o.c;
    uint8_t* __restrict m = o.m;
    uint8_t* __restrict y = o.y;
    uint8_t* __restrict k = o.k;
    const uint8_t* inC = t.inAmount[0];
    const uint8_t* inM = t.inAmount[1];
    const uint8_t* inY = t.inAmount[2];
    // Pages are mostly runs of one colour: a pixel like the one before it
    // takes its amounts.
    uint32_t last = 0xFFFFFFFF;
    uint8_t lc = 0, lm = 0, ly = 0, lk = 0;
    for (int x = 0; x < n; ++x) {
        const uint8_t r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        if (key != last) {
            last = key;
            const uint8_t hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
            if (hi - lo <= tolerance) {
                lk = t.neutralAmount[neutralValue(r, g, b)];
                lc = lm = ly = 0;
            } else {
                const uint8_t cc = inC[r], mm = inM[g], yy = inY[b];
                const uint8_t gray = std::min(cc, std::min(mm, yy));
                const uint8_t top = std::max(cc, std::max(mm, yy));
                lk = t.blackGen[t.chromaBucket[top - gray]][gray];
                // Over the coverage limit, more of the gray component goes to
                // K: each step takes one from C, M and Y and adds one to K,
                // which keeps the hue and most of the chroma.
                for (;;) {
                    lc = uint8_t(cc - lk);
                    lm = uint8_t(mm - lk);
                    ly = uint8_t(yy - lk);
                    const int sum = t.level[0][lc] + t.level[1][lm] + t.level[2][ly] + t.level[3][lk];
                    if (sum <= kCoverageLimit || lk >= gray) break;
                    ++lk;
                }
            }
        }
        c[x] = lc;
        m[x] = lm;
        y[x] = ly;
        k[x] = lk;
    }
}

void luminance(const uint8_t* in, int n, uint8_t* __restrict out) {
    for (int x = 0; x < n; ++x)
        out[x] = uint8_t((77 * in[3 * x] + 150 * in[3 * x + 1] + 29 * in[3 * x + 2] + 128) >> 8);
}

}  // namespace kolris
