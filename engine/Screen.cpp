// Clustered-dot threshold tiles and the choice of screen per plane.
#include "Screen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kolris {
namespace {

long floorDiv(long n, long d) {
    long q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

int torusDist2(int x0, int y0, int x1, int y1, int size) {
    int dx = std::abs(x0 - x1), dy = std::abs(y0 - y1);
    dx = std::min(dx, size - dx);
    dy = std::min(dy, size - dy);
    return dx * dx + dy * dy;
}

// Enough pixels per tile that each of the 255 levels gets its own count.
constexpr int kMinTilePixels = 1024;

}  // namespace

ScreenTile buildClusteredScreen(int a, int b) {
    const long n = long(a) * a + long(b) * b;
    const int g = std::gcd(a, b);
    // The lattice repeats every g * ((a/g)^2 + (b/g)^2) pixels along x and y;
    // a multiple of 4 lets each of four lanes use a fixed quarter of the rows.
    const int period = g * ((a / g) * (a / g) + (b / g) * (b / g));
    const int step = std::lcm(period, 4);
    int size = step;
    while (size * size < kMinTilePixels) size += step;

    const int pixels = size * size;
    std::vector<int> offsetKey(pixels), cellOf(pixels);
    std::vector<int> cellAt(pixels, -1);
    std::vector<std::pair<int, int>> cellCentre;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const long A = long(x) * a + long(y) * b;   // lattice coordinates x n
            const long B = -long(x) * b + long(y) * a;
            const long ci = floorDiv(2 * A + n, 2 * n);
            const long cj = floorDiv(2 * B + n, 2 * n);
            const long ra = A - ci * n, rb = B - cj * n;  // in [-n/2, n/2)
            offsetKey[y * size + x] = int((ra + n) * (2 * n + 1) + (rb + n));
            int cx = int(((ci * a - cj * b) % size + size) % size);
            int cy = int(((ci * b + cj * a) % size + size) % size);
            int& slot = cellAt[cy * size + cx];
            if (slot < 0) {
                slot = int(cellCentre.size());
                cellCentre.emplace_back(cx, cy);
            }
            cellOf[y * size + x] = slot;
        }
    }

    // Order of the pixels inside a cell: every cell holds the same offsets
    // from its centre, so rank the distinct offsets once by the spot value.
    std::vector<int> keys(offsetKey);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    struct Offset { int key; double spot, angle; };
    std::vector<Offset> offsets;
    offsets.reserve(keys.size());
    for (int key : keys) {
        const long ra = key / (2 * n + 1) - n, rb = key % (2 * n + 1) - n;
        const double u = double(ra) / double(n), v = double(rb) / double(n);
        const double spot = std::cos(2 * M_PI * u) + std::cos(2 * M_PI * v);
        offsets.push_back({key, std::round(spot * 1e9) / 1e9, std::atan2(v, u)});
    }
    std::sort(offsets.begin(), offsets.end(), [](const Offset& l, const Offset& r) {
        if (l.spot != r.spot) return l.spot > r.spot;
        if (l.angle != r.angle) return l.angle < r.angle;
        return l.key < r.key;
    });
    std::vector<std::pair<int, int>> inCell;  // (key, rank)
    for (size_t i = 0; i < offsets.size(); ++i) inCell.emplace_back(offsets[i].key, int(i));
    std::sort(inCell.begin(), inCell.end());

    // Turn order of the cells: each next cell is the one farthest from those
    // already taken, which spreads partly grown dots evenly.
    const int cells = int(cellCentre.size());
    std::vector<int> turn(cells, -1), minDist(cells, 1 << 30);
    int current = 0;
    for (int t = 0; t < cells; ++t) {
        turn[current] = t;
        int best = -1;
        for (int c = 0; c < cells; ++c) {
            if (turn[c] >= 0) continue;
            minDist[c] = std::min(minDist[c],
                                  torusDist2(cellCentre[c].first, cellCentre[c].second,
                                             cellCentre[current].first, cellCentre[current].second, size));
            if (best < 0 || minDist[c] > minDist[best]) best = c;
        }
        current = best;
    }

    ScreenTile tile;
    tile.size = size;
    tile.thr.resize(pixels);
    for (int p = 0; p < pixels; ++p) {
        auto it = std::lower_bound(inCell.begin(), inCell.end(), std::make_pair(offsetKey[p], -1));
        const long rank = long(it->second) * cells + turn[cellOf[p]];
        tile.thr[p] = uint8_t(rank * 255 / pixels);
    }
    return tile;
}

ScreenChoice chooseScreen(uint32_t screenField, uint32_t cellSize, Plane plane) {
    // Cell vectors at 600 dpi for C, M, Y, K.
    static const int kStandard[4][2] = {{6, 2}, {2, 6}, {6, 0}, {4, 4}};
    static const int kFineness[4][2] = {{4, 2}, {2, 4}, {5, 0}, {3, 3}};
    static const int kGradation[4][2] = {{6, 3}, {3, 6}, {7, 0}, {5, 5}};
    static const int kPhase[4][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}};

    const bool hires = (screenField & 0x400) != 0 || cellSize == 24;
    const int scale = hires ? 2 : 1;
    const uint32_t kind = screenField & 0x300;
    const int (*table)[2] = kind == 0x300 ? kGradation : kind == 0x200 ? kFineness : kStandard;
    return {table[plane][0] * scale, table[plane][1] * scale, kPhase[plane][0] * scale,
            kPhase[plane][1] * scale};
}

}  // namespace kolris
