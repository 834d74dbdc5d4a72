// Colour separation kernel: RGB pixels to C, M, Y, K amounts, line by line.
#include "Separation.h"

#include <algorithm>
#include <cstring>

namespace kolris {
namespace {

// Rounded mean of two bytes without widening: (a + b + 1) / 2.
inline uint8_t meanUp(uint8_t a, uint8_t b) { return uint8_t((a | b) - ((a ^ b) >> 1)); }

// The value a neutral pixel stands for: about (R + 2G + B) / 4.
inline uint8_t neutralValue(uint8_t r, uint8_t g, uint8_t b) { return meanUp(meanUp(r, b), g); }

}  // namespace

void separate(const uint8_t* in, int n, int tolerance, const ToneTables& t, SeparationMemo* memo, const AmountLines& o) {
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
    static const uint8_t kWhite[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int x = 0; x < n; ++x) {
        // Paper white, eight pixels at a time.
        if ((x & 7) == 0 && x + 8 <= n && std::memcmp(in + 3 * x, kWhite, 24) == 0) {
            std::memset(c + x, 0, 8);
            std::memset(m + x, 0, 8);
            std::memset(y + x, 0, 8);
            std::memset(k + x, 0, 8);
            x += 7;
            continue;
        }
        const uint8_t r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        const uint32_t key = 0x1000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        if (key != last) {
            last = key;
            SeparationMemo& slot = memo[((key * 0x9E3779B1u) >> 20) & (kSeparationMemo - 1)];
            if (slot.key == key) {
                lc = slot.c, lm = slot.m, ly = slot.y, lk = slot.k;
                c[x] = lc;
                m[x] = lm;
                y[x] = ly;
                k[x] = lk;
                continue;
            }
            const uint8_t hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
            if (hi - lo <= tolerance) {
                lk = t.neutralAmount[neutralValue(r, g, b)];
                lc = lm = ly = 0;
            } else {
                const uint8_t cc = inC[r], mm = inM[g], yy = inY[b];
                const uint8_t gray = std::min(cc, std::min(mm, yy));
                const uint8_t top = std::max(cc, std::max(mm, yy));
                lk = t.blackGen[t.chromaBucket[top - gray]][gray];
                // C, M, Y keep the density K does not give. Over the coverage
                // limit more of the gray component goes to K, which keeps the
                // hue and most of the chroma.
                const int dc = t.density[0][cc], dm = t.density[1][mm], dy = t.density[2][yy];
                const auto remainders = [&](int kk) {
                    const int dk = t.density[3][kk];
                    lc = t.amountOfDensity[0][std::max(0, dc - dk)];
                    lm = t.amountOfDensity[1][std::max(0, dm - dk)];
                    ly = t.amountOfDensity[2][std::max(0, dy - dk)];
                };
                const auto fits = [&](int kk) {
                    remainders(kk);
                    return lc + lm + ly + kk + 4 * t.levelExcess <= kCoverageLimit ||
                           t.level[0][lc] + t.level[1][lm] + t.level[2][ly] + t.level[3][kk] <= kCoverageLimit;
                };
                if (!fits(lk)) {
                    // The least K, up to all of the gray component, that fits.
                    int lo = lk, hi = gray;
                    while (lo < hi) {
                        const int mid = (lo + hi) / 2;
                        if (fits(mid))
                            hi = mid;
                        else
                            lo = mid + 1;
                    }
                    lk = uint8_t(lo);
                    remainders(lk);
                }
            }
            slot = {key, lc, lm, ly, lk};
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
