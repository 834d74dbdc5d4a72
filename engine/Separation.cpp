// Colour separation kernels: RGB pixels to C, M, Y, K amounts, line by line.
#include "Separation.h"

#include <algorithm>
#include <cstring>

namespace kolris {
namespace {

// Rounded mean of two bytes without widening: (a + b + 1) / 2.
template <typename T>
inline T meanUp(T a, T b) {
    return T((a | b) - ((a ^ b) >> 1));
}

// The value a neutral pixel stands for: about (R + 2G + B) / 4.
inline uint8_t neutralValue(uint8_t r, uint8_t g, uint8_t b) { return meanUp<uint8_t>(meanUp<uint8_t>(r, b), g); }

// tolerance < 0: no gray guarantee.
void separatePlainScalar(const uint8_t* in, int n, int tolerance, const AmountLines& o) {
    uint8_t* __restrict c = o.c;
    uint8_t* __restrict m = o.m;
    uint8_t* __restrict y = o.y;
    uint8_t* __restrict k = o.k;
    for (int x = 0; x < n; ++x) {
        const uint8_t r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        const uint8_t hi = std::max(r, std::max(g, b));
        if (hi - std::min(r, std::min(g, b)) <= tolerance) {
            k[x] = uint8_t(255 - neutralValue(r, g, b));
            c[x] = m[x] = y[x] = 0;
            continue;
        }
        k[x] = uint8_t(255 - hi);
        c[x] = uint8_t(hi - r);
        m[x] = uint8_t(hi - g);
        y[x] = uint8_t(hi - b);
    }
}

// The vector path uses GCC vector extensions; clang builds (fuzzing) take
// the scalar one.
#if (defined(__x86_64__) || defined(__aarch64__)) && !defined(__clang__)
#define KOLRIS_VECTOR_SEPARATION 1
typedef uint8_t U8x16 __attribute__((vector_size(16)));

// 16 pixels at a time. The byte shuffles that split R, G and B need SSSE3
// on x86 (NEON has them always); without it they are slower than scalar
// code, so the x86 build calls this only through the SSSE3 entry below.
__attribute__((always_inline)) inline void separatePlainVectorBody(const uint8_t* in, int n, int tolerance,
                                                                   const AmountLines& o) {
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        U8x16 a0, a1, a2;
        std::memcpy(&a0, in + 3 * x, 16);
        std::memcpy(&a1, in + 3 * x + 16, 16);
        std::memcpy(&a2, in + 3 * x + 32, 16);
        const U8x16 r = __builtin_shuffle(__builtin_shuffle(a0, a1, (U8x16){0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0}),
                                          a2, (U8x16){0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29});
        const U8x16 g = __builtin_shuffle(__builtin_shuffle(a0, a1, (U8x16){1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0}),
                                          a2, (U8x16){0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30});
        const U8x16 b = __builtin_shuffle(__builtin_shuffle(a0, a1, (U8x16){2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0}),
                                          a2, (U8x16){0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31});
        U8x16 hi = r > g ? r : g;
        hi = hi > b ? hi : b;
        U8x16 k = 255 - hi, c = hi - r, m = hi - g, y = hi - b;
        if (tolerance >= 0) {
            U8x16 lo = r < g ? r : g;
            lo = lo < b ? lo : b;
            const auto neutral = (U8x16)(hi - lo <= uint8_t(tolerance));
            k = neutral ? 255 - meanUp<U8x16>(meanUp<U8x16>(r, b), g) : k;
            c &= ~neutral;
            m &= ~neutral;
            y &= ~neutral;
        }
        std::memcpy(o.k + x, &k, 16);
        std::memcpy(o.c + x, &c, 16);
        std::memcpy(o.m + x, &m, 16);
        std::memcpy(o.y + x, &y, 16);
    }
    if (x < n) separatePlainScalar(in + 3 * x, n - x, tolerance, {o.c + x, o.m + x, o.y + x, o.k + x});
}
#endif

#if defined(__x86_64__) && defined(KOLRIS_VECTOR_SEPARATION)
__attribute__((target("ssse3"))) void separatePlainSsse3(const uint8_t* in, int n, int tolerance, const AmountLines& o) {
    separatePlainVectorBody(in, n, tolerance, o);
}
#endif

}  // namespace

void separatePlain(const uint8_t* rgb, int width, int tolerance, const AmountLines& out) {
#if defined(__x86_64__) && defined(KOLRIS_VECTOR_SEPARATION)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return separatePlainSsse3(rgb, width, tolerance, out);
    return separatePlainScalar(rgb, width, tolerance, out);
#elif defined(KOLRIS_VECTOR_SEPARATION)
    return separatePlainVectorBody(rgb, width, tolerance, out);
#else
    return separatePlainScalar(rgb, width, tolerance, out);
#endif
}

void separateTables(const uint8_t* in, int n, const SeparationTables& t, const AmountLines& o) {
    uint8_t* __restrict c = o.c;
    uint8_t* __restrict m = o.m;
    uint8_t* __restrict y = o.y;
    uint8_t* __restrict k = o.k;
    const uint8_t* inC = t.inAmount[0];
    const uint8_t* inM = t.inAmount[1];
    const uint8_t* inY = t.inAmount[2];
    for (int x = 0; x < n; ++x) {
        const uint8_t cc = inC[in[3 * x]], mm = inM[in[3 * x + 1]], yy = inY[in[3 * x + 2]];
        const uint8_t kk = std::min(cc, std::min(mm, yy));
        k[x] = kk;
        c[x] = uint8_t(cc - kk);
        m[x] = uint8_t(mm - kk);
        y[x] = uint8_t(yy - kk);
    }
}

void separateGrayGuarantee(const uint8_t* in, int n, int tolerance, const SeparationTables& t, const AmountLines& o) {
    uint8_t* __restrict c = o.c;
    uint8_t* __restrict m = o.m;
    uint8_t* __restrict y = o.y;
    uint8_t* __restrict k = o.k;
    const uint8_t* inC = t.inAmount[0];
    const uint8_t* inM = t.inAmount[1];
    const uint8_t* inY = t.inAmount[2];
    for (int x = 0; x < n; ++x) {
        const uint8_t r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        if (std::max(r, std::max(g, b)) - std::min(r, std::min(g, b)) <= tolerance) {
            k[x] = t.neutralAmount[neutralValue(r, g, b)];
            c[x] = m[x] = y[x] = 0;
            continue;
        }
        const uint8_t cc = inC[r], mm = inM[g], yy = inY[b];
        const uint8_t kk = std::min(cc, std::min(mm, yy));
        k[x] = kk;
        c[x] = uint8_t(cc - kk);
        m[x] = uint8_t(mm - kk);
        y[x] = uint8_t(yy - kk);
    }
}

void luminance(const uint8_t* in, int n, uint8_t* __restrict out) {
    for (int x = 0; x < n; ++x)
        out[x] = uint8_t((77 * in[3 * x] + 150 * in[3 * x + 1] + 29 * in[3 * x + 2] + 128) >> 8);
}

}  // namespace kolris
