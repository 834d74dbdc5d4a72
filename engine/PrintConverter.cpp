// Separation and screening of print lines into 1-bit planes.
#include "PrintConverter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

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

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
// True when one of the eight bytes is 0.
inline bool hasZeroByte(uint64_t v) { return ((v - kOnes) & ~v & (kOnes << 7)) != 0; }

inline void putBit(uint8_t* out, int x, bool on) {
    const auto mask = uint8_t(0x80u >> (x & 7));
    out[x >> 3] = on ? uint8_t(out[x >> 3] | mask) : uint8_t(out[x >> 3] & ~mask);
}

// A thin stroke whose level (before toner saving, so that gray text stays
// whole when saving) reaches this prints at least one pixel in every row it
// crosses (about 38 %).
constexpr int kThinFloor = 96;
// Features this dark (level before toner saving) keep solid edges when
// saving toner.
constexpr int kDarkLevel = 191;

// How far up (page lines) a line looks for white above it: the lanes the
// filter runs (4) see that line in the same instance. Lane counts that do
// not divide it do without.
constexpr int kReach = 4;

// A dispersed order of 16 pixels along a line (bit reversal) as thresholds
// 8..248: a level prints about level/255 of them, gaps one pixel wide from
// half-tone on.
constexpr uint8_t kDispersed[16] = {8, 136, 72, 200, 40, 168, 104, 232, 24, 152, 88, 216, 56, 184, 120, 248};

}  // namespace

PrintConverter::PrintConverter(const PrintSetup& s)
    : width_(s.width),
      lanes_(s.lanes),
      lane_(s.lane),
      tonerSave_(s.tone.tonerMode != 0),
      planeBytes_((size_t(s.width) + 7) / 8),
      stride_((size_t(s.width) + 15) / 16 * 16),
      rgbIn_(s.rgbIn),
      cmykOut_(s.cmykOut),
      grayGuarantee_(s.grayGuarantee) {
    buildToneTables(s.tone, tables_);
    for (int v = 0; v < 256; ++v) fullGrayLevel_[v] = tables_.fullLevel[kPlaneK][tables_.neutralAmount[v]];
    const ScreenChoice k = chooseScreen(s.screenField, s.cellSize, kPlaneK);
    const bool hires = (s.screenField & 0x400) != 0 || s.cellSize == 24;
    thinMax_ = int(std::lround(2.0 * screenPeriod(k)));
    edge_ = hires ? 2 : 1;

    // The last lines of each plane, padded so that words can be read, and a
    // white line (gray values are white at 255, amounts at 0).
    depth_ = kReach % lanes_ == 0 ? kReach / lanes_ : 0;
    paper_.assign(stride_ + 8, rgbIn_ && cmykOut_ ? 0x00 : 0xFF);
    for (auto& keep : above_) keep.assign(size_t(depth_) * (stride_ + 8), 0);

    uint8_t map[256];
    if (rgbIn_ && cmykOut_) {
        for (int p = 0; p < 4; ++p) {
            amountThresholds(tables_.level[p], map);
            buildRows(Plane(p), map, s, rows_[p]);
            amount_[p].assign(stride_, 0);
        }
        memo_.assign(kSeparationMemo, SeparationMemo{});
    } else {
        inputThresholds(tables_.grayLevel, map);
        buildRows(kPlaneK, map, s, rows_[kPlaneK]);
        if (rgbIn_) amount_[kPlaneK].assign(stride_, 0xFF);
    }
}

const uint8_t* PrintConverter::PlaneRows::row(long pageLine) const {
    const long y = pageLine + phaseY;
    const long q = y / height;
    long start = (phaseX - long(shift) * (q % width)) % width;
    if (start < 0) start += width;
    return thr.data() + size_t((y - q * height) / rowStep) * rowBytes + size_t(start);
}

void PrintConverter::buildRows(Plane plane, const uint8_t map[256], const PrintSetup& s, PlaneRows& rows) {
    const ScreenChoice choice = chooseScreen(s.screenField, s.cellSize, plane);
    const std::shared_ptr<const ScreenBrick> shared = supercellScreen(choice.a, choice.b, choice.cells, choice.skew, choice.repeat);
    const ScreenBrick& brick = *shared;
    rows.width = brick.width;
    rows.height = brick.height;
    rows.shift = brick.shift;
    rows.phaseX = choice.phaseX % brick.width;
    rows.phaseY = choice.phaseY;
    // This lane meets page lines lane, lane + lanes, ...: of the brick rows
    // only every rowStep-th, from the first below.
    rows.rowStep = std::gcd(brick.height, s.lanes);
    const int first = (s.lane + choice.phaseY) % rows.rowStep;
    // A line starts anywhere in its brick row and runs stride_ pixels on.
    rows.rowBytes = size_t(brick.width) + stride_;
    rows.thr.resize(size_t(brick.height / rows.rowStep) * rows.rowBytes);
    for (int y = first; y < brick.height; y += rows.rowStep) {
        const uint8_t* src = brick.thr.data() + size_t(y) * size_t(brick.width);
        uint8_t* dst = rows.thr.data() + size_t(y / rows.rowStep) * rows.rowBytes;
        const size_t w = size_t(brick.width);
        for (size_t x = 0; x < std::min(w, rows.rowBytes); ++x) dst[x] = map[src[x]];
        for (size_t x = w; x < rows.rowBytes; x += std::min(x, rows.rowBytes - x))
            std::memcpy(dst + x, dst, std::min(x, rows.rowBytes - x));
    }
}

void PrintConverter::refine(const uint8_t* values, const uint8_t* above, bool grayValues, int plane, long pageLine,
                            uint8_t* out) const {
    // Gray values are light at 255, amounts at 0.
    const uint8_t white = grayValues ? 0xFF : 0x00;
    const uint64_t whiteWord = white * kOnes;
    const uint8_t* level = grayValues ? tables_.grayLevel : tables_.level[plane];
    const uint8_t* full = grayValues ? fullGrayLevel_ : tables_.fullLevel[plane];
    const int n = width_;
    int x = 0;
    while (x < n) {
        while (x + 8 <= n && load64(values + x) == whiteWord) x += 8;
        while (x < n && values[x] == white) ++x;
        if (x >= n) break;
        const int start = x;
        while (x + 8 <= n && !hasZeroByte(load64(values + x) ^ whiteWord)) x += 8;
        while (x < n && values[x] != white) ++x;
        const int end = x;

        bool thin = end - start <= thinMax_;
        if (thin) {
            // A solid run is solid in the screen already.
            bool solid = true;
            for (int i = start; i < end && solid; ++i) solid = level[values[i]] == 255;
            thin = !solid;
        }
        if (thin) {
            // Too narrow for the screen's dots: spread the run's tone along
            // the row, from a phase that varies by row and place, and keep
            // at least one pixel of a visible stroke.
            uint32_t h = uint32_t(pageLine) * 0x9E3779B1u ^ uint32_t(start) * 0x85EBCA77u;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            uint32_t acc = h % 255;
            int darkest = start;
            bool inked = false;
            for (int i = start; i < end; ++i) {
                const uint8_t l = level[values[i]];
                if (l > level[values[darkest]]) darkest = i;
                acc += l;
                const bool on = acc >= 255;
                if (on) acc -= 255;
                inked |= on;
                putBit(out, i, on);
            }
            if (!inked && full[values[darkest]] >= kThinFloor) putBit(out, darkest, true);
        }
        if (!thin && above) {
            // Where the page line kReach lines up was white, a horizontal
            // edge or line lies at most kReach lines up, which a clustered
            // dot would print in dashes. These pixels take a dispersed
            // pattern whose gaps, from half-tone on, are single pixels and
            // fall on inked pixels of the next line (the pattern mirrors on
            // odd lines), so a line two pixels high is inked along its length.
            const bool odd = (pageLine & 1) != 0;
            for (int i = start; i < end;) {
                if (i + 8 <= end && !hasZeroByte(load64(above + i) ^ whiteWord)) {
                    i += 8;
                    continue;
                }
                const uint8_t l = level[values[i]];
                if (above[i] == white && full[values[i]] >= kThinFloor && !(tonerSave_ && full[values[i]] >= kDarkLevel)) {
                    const int t = odd ? 255 - kDispersed[i & 15] : kDispersed[i & 15];
                    putBit(out, i, l > t);
                }
                ++i;
            }
        }
        if (tonerSave_) {
            // Saving toner thins the inside of dark features in lines: every
            // other page line is solid up to half the saved level, the lines
            // between take the rest, dispersed. So whichever line a feature
            // ends on, its top and bottom edges are inked along their length
            // within one pixel; the edges along the line stay solid. Under a
            // white line (kReach up) lie a top edge or a horizontal line no
            // higher than kReach: solid, or a hairline on a thinned line
            // would print an eighth of its length.
            const bool odd = (pageLine & 1) != 0;
            const long turn = 7 * (pageLine >> 1);  // scatters the dispersed pixels from line pair to line pair
            for (int i = start; i < end;) {
                if (full[values[i]] < kDarkLevel) {
                    ++i;
                    continue;
                }
                int e = i;
                while (e < end && full[values[e]] >= kDarkLevel) ++e;
                for (int k = i; k < e; ++k) {
                    const int twice = 2 * level[values[k]] - (odd ? 255 : 0);
                    putBit(out, k, twice > kDispersed[(k + turn) & 15] || (above && above[k] == white));
                }
                for (int k = i; k < std::min(e, i + edge_); ++k) putBit(out, k, true);
                for (int k = std::max(i, e - edge_); k < e; ++k) putBit(out, k, true);
                i = e;
            }
        }
    }
}

void PrintConverter::convert(const uint8_t* in, long laneLine, uint8_t* out) {
    const long pageLine = laneLine * lanes_ + lane_;
    // The line kReach page lines up is this instance's line `depth_` back,
    // known when the lines since came in order; above the first lines of
    // the page lies white paper.
    consecutive_ = laneLine == lastLaneLine_ + 1 ? consecutive_ + 1 : 1;
    lastLaneLine_ = laneLine;
    const bool pageTop = laneLine < depth_ && consecutive_ == laneLine + 1;
    const bool known = laneLine >= depth_ && consecutive_ > depth_;
    const size_t slot = depth_ ? size_t(laneLine % depth_) * (stride_ + 8) : 0;
    const auto aboveOf = [&](int plane) -> const uint8_t* {
        if (!depth_) return nullptr;
        return pageTop ? paper_.data() : known ? above_[plane].data() + slot : nullptr;
    };
    const auto remember = [&](int plane, const uint8_t* values) {
        if (depth_) std::memcpy(above_[plane].data() + slot, values, size_t(width_));
    };
    const PlaneRows& kRows = rows_[kPlaneK];
    if (!rgbIn_) {
        uint8_t* kOut = out;
        if (cmykOut_) {
            std::memset(out, 0, 3 * planeBytes_);
            kOut = out + 3 * planeBytes_;
        }
        packGrayInput(in, kRows.row(pageLine), kOut, width_);
        refine(in, aboveOf(kPlaneK), true, kPlaneK, pageLine, kOut);
        remember(kPlaneK, in);
        return;
    }
    if (!cmykOut_) {
        luminance(in, width_, amount_[kPlaneK].data());
        packLine<true>(amount_[kPlaneK].data(), kRows.row(pageLine), out, planeBytes_);
        refine(amount_[kPlaneK].data(), aboveOf(kPlaneK), true, kPlaneK, pageLine, out);
        remember(kPlaneK, amount_[kPlaneK].data());
        return;
    }
    const AmountLines lines{amount_[kPlaneC].data(), amount_[kPlaneM].data(), amount_[kPlaneY].data(),
                            amount_[kPlaneK].data()};
    separate(in, width_, grayGuarantee_ ? KOLRIS_GRAY_TOLERANCE : -1, tables_, memo_.data(), lines);
    for (int p = 0; p < 4; ++p) {
        uint8_t* planeOut = out + size_t(p) * planeBytes_;
        packLine<false>(amount_[p].data(), rows_[p].row(pageLine), planeOut, planeBytes_);
        refine(amount_[p].data(), aboveOf(p), false, p, pageLine, planeOut);
        remember(p, amount_[p].data());
    }
}

}  // namespace kolris
