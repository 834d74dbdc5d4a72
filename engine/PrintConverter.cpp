// Separation and screening of print lines into 1-bit planes.
#include "PrintConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "Separation.h"
#include "kolris.h"

namespace kolris {
namespace {

static_assert(std::endian::native == std::endian::little, "bit packing assumes little-endian");

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));

// Eight compare results (0x00 or 0xFF per byte, first pixel in the lowest
// byte) as one byte with the first pixel in the MSB.
inline uint8_t packMask(uint64_t mask) {
    mask &= 0x0102040810204080ULL;
    return uint8_t((mask * 0x0101010101010101ULL) >> 56);
}

// out bit = a < t (Less) or a > t, 8 pixels per output byte; reads 8 * bytes
// bytes of a and t.
template <bool Less>
void packLine(const uint8_t* a, const uint8_t* t, uint8_t* out, size_t bytes) {
    size_t i = 0;
    for (; i + 2 <= bytes; i += 2) {
        U8x16 va, vt;
        std::memcpy(&va, a + 8 * i, 16);
        std::memcpy(&vt, t + 8 * i, 16);
        const auto m = Less ? (va < vt) : (va > vt);
        uint64_t half[2];
        std::memcpy(half, &m, 16);
        out[i] = packMask(half[0]);
        out[i + 1] = packMask(half[1]);
    }
    if (i < bytes) {
        U8x8 va, vt;
        std::memcpy(&va, a + 8 * i, 8);
        std::memcpy(&vt, t + 8 * i, 8);
        const auto m = Less ? (va < vt) : (va > vt);
        uint64_t bits;
        std::memcpy(&bits, &m, 8);
        out[i] = packMask(bits);
    }
}

// Screens a gray line straight from the caller's buffer, which holds exactly
// `width` bytes; the last part-filled byte is padded with white.
void packGrayInput(const uint8_t* in, const uint8_t* thr, uint8_t* out, int width) {
    const size_t whole = size_t(width) / 8;
    packLine<true>(in, thr, out, whole);
    if (const int rest = width % 8) {
        uint8_t tail[8];
        std::memset(tail, 0xFF, sizeof tail);
        std::memcpy(tail, in + 8 * whole, size_t(rest));
        packLine<true>(tail, thr + 8 * whole, out + whole, 1);
    }
}

}  // namespace

PrintConverter::PrintConverter(const PrintSetup& s)
    : width_(s.width),
      planeBytes_((size_t(s.width) + 7) / 8),
      stride_((size_t(s.width) + 15) / 16 * 16),
      rgbIn_(s.rgbIn),
      cmykOut_(s.cmykOut),
      grayGuarantee_(s.grayGuarantee) {
    buildToneTables(s.tone, tables_);
    // Without input adjustments the separation needs no table look-ups.
    plainComplement_ = true;
    for (int v = 0; v < 256; ++v) {
        plainComplement_ &= tables_.neutralAmount[v] == 255 - v;
        for (int c = 0; c < 3; ++c) plainComplement_ &= tables_.inAmount[c][v] == 255 - v;
    }

    uint8_t map[256];
    if (rgbIn_ && cmykOut_) {
        for (int p = 0; p < 4; ++p) {
            amountThresholds(tables_.level[p], map);
            buildRows(Plane(p), map, s, rows_[p]);
            amount_[p].assign(stride_, 0);
        }
    } else {
        inputThresholds(tables_.grayLevel, map);
        buildRows(kPlaneK, map, s, rows_[kPlaneK]);
        if (rgbIn_) amount_[kPlaneK].assign(stride_, 0xFF);
    }
}

void PrintConverter::buildRows(Plane plane, const uint8_t map[256], const PrintSetup& s, PlaneRows& rows) {
    const ScreenChoice choice = chooseScreen(s.screenField, s.cellSize, plane);
    const ScreenTile tile = buildClusteredScreen(choice.a, choice.b);
    const int size = tile.size;
    // Lane line j is page line j * lanes + lane; its tile row repeats every
    // size / gcd(size, lanes) lane lines.
    rows.count = size / std::gcd(size, s.lanes);
    rows.stride = stride_;
    rows.thr.resize(size_t(rows.count) * stride_);
    for (int r = 0; r < rows.count; ++r) {
        const long pageLine = long(r) * s.lanes + s.lane;
        const uint8_t* src = tile.thr.data() + size_t((pageLine + choice.phaseY) % size) * size;
        uint8_t* dst = rows.thr.data() + size_t(r) * stride_;
        for (size_t x = 0; x < stride_; ++x) dst[x] = map[src[(x + size_t(choice.phaseX)) % size]];
    }
}

void PrintConverter::convert(const uint8_t* in, long laneLine, uint8_t* out) {
    const PlaneRows& kRows = rows_[kPlaneK];
    if (!rgbIn_) {
        uint8_t* kOut = out;
        if (cmykOut_) {
            std::memset(out, 0, 3 * planeBytes_);
            kOut = out + 3 * planeBytes_;
        }
        packGrayInput(in, kRows.row(laneLine), kOut, width_);
        return;
    }
    if (!cmykOut_) {
        luminance(in, width_, amount_[kPlaneK].data());
        packLine<true>(amount_[kPlaneK].data(), kRows.row(laneLine), out, planeBytes_);
        return;
    }
    const AmountLines lines{amount_[kPlaneC].data(), amount_[kPlaneM].data(), amount_[kPlaneY].data(),
                            amount_[kPlaneK].data()};
    const SeparationTables tables{{tables_.inAmount[0], tables_.inAmount[1], tables_.inAmount[2]},
                                  tables_.neutralAmount};
    if (plainComplement_)
        separatePlain(in, width_, grayGuarantee_ ? KOLRIS_GRAY_TOLERANCE : -1, lines);
    else if (grayGuarantee_)
        separateGrayGuarantee(in, width_, KOLRIS_GRAY_TOLERANCE, tables, lines);
    else
        separateTables(in, width_, tables, lines);
    for (int p = 0; p < 4; ++p)
        packLine<false>(amount_[p].data(), rows_[p].row(laneLine), out + size_t(p) * planeBytes_, planeBytes_);
}

}  // namespace kolris
