// Clustered-dot supercell screens and the choice of screen per plane.
#include "Screen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <tuple>

namespace kolris {
namespace {

long floorDiv(long n, long d) {
    long q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

long mod(long n, long d) { return n - floorDiv(n, d) * d; }

// x, y with x * a + y * b = gcd(a, b).
long extendedGcd(long a, long b, long& x, long& y) {
    if (b == 0) {
        x = a >= 0 ? 1 : -1;
        y = 0;
        return std::abs(a);
    }
    long x1, y1;
    const long g = extendedGcd(b, a % b, x1, y1);
    x = y1;
    y = x1 - (a / b) * y1;
    return g;
}

// The weight of the ellipse's minor axis in the spot function: dots join
// along one axis at 40 % and along the other at 60 %.
constexpr double kEllipse = 0.77;
// Spread (in cells) of the blue-noise order's energy.
constexpr double kOrderSigma = 1.0;

// A dispersed (blue-noise) order of the m x m cells of a supercell, a torus,
// by void and cluster: a relaxed starting set, ranked downwards by removing
// its tightest cluster and upwards by filling the largest void.
std::vector<int> dispersedOrder(int m) {
    const int cells = m * m;
    std::vector<double> kernel(static_cast<size_t>(cells));
    for (int c = 0; c < cells; ++c) {
        int di = c / m, dj = c % m;
        di = std::min(di, m - di);
        dj = std::min(dj, m - dj);
        kernel[size_t(c)] = std::exp(-(di * di + dj * dj) / (2.0 * kOrderSigma * kOrderSigma));
    }
    std::vector<double> energy(static_cast<size_t>(cells), 0.0);
    std::vector<char> on(static_cast<size_t>(cells), 0);
    const auto toggle = [&](int c, bool set) {
        if (c < 0) return;
        on[size_t(c)] = set;
        const int ci = c / m, cj = c % m;
        for (int d = 0; d < cells; ++d) {
            const int di = (d / m - ci + m) % m, dj = (d % m - cj + m) % m;
            energy[size_t(d)] += (set ? 1 : -1) * kernel[size_t(di * m + dj)];
        }
    };
    // The tightest cluster (most energy among set cells) or the largest void
    // (least energy among empty ones); ties go to the first, scanned from a
    // scrambled start so equal voids are not taken row by row.
    const auto pick = [&](bool set) {
        int best = -1;
        for (int k = 0; k < cells; ++k) {
            const int c = int((long(k) * 7919 + 13) % cells);
            if (bool(on[size_t(c)]) != set) continue;
            if (best < 0 || (set ? energy[size_t(c)] > energy[size_t(best)] + 1e-9 : energy[size_t(c)] < energy[size_t(best)] - 1e-9))
                best = c;
        }
        return best;
    };
    std::vector<int> turn(static_cast<size_t>(cells), -1);
    if (cells == 1) {
        turn[0] = 0;
        return turn;
    }
    // Starting set: a tenth of the cells, then relaxed until the tightest
    // cluster is also the largest void.
    const int start = std::max(1, cells / 10);
    uint32_t seed = 0x2545F491u;
    for (int placed = 0; placed < start;) {
        seed = seed * 1664525u + 1013904223u;
        const int c = int((seed >> 8) % uint32_t(cells));
        if (!on[size_t(c)]) {
            toggle(c, true);
            ++placed;
        }
    }
    for (int guard = 0; guard < 4 * cells && start < cells; ++guard) {
        const int cluster = pick(true);
        toggle(cluster, false);
        const int gap = pick(false);
        toggle(gap, true);
        if (gap == cluster) break;
    }
    const std::vector<char> initial = on;
    const std::vector<double> initialEnergy = energy;
    for (int r = start - 1; r >= 0; --r) {
        const int c = pick(true);
        turn[size_t(c)] = r;
        toggle(c, false);
    }
    on = initial;
    energy = initialEnergy;
    for (int r = start; r < cells; ++r) {
        const int c = pick(false);
        turn[size_t(c)] = r;
        toggle(c, true);
    }
    return turn;
}

}  // namespace

std::shared_ptr<const ScreenBrick> supercellScreen(int a, int b, int m, int repeat) {
    // Building a screen takes milliseconds; pages and lanes share them.
    static std::mutex lock;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<const ScreenBrick>> built;
    const std::lock_guard<std::mutex> hold(lock);
    auto& slot = built[{a, b, m, repeat}];
    if (!slot) slot = std::make_shared<const ScreenBrick>(buildSupercellScreen(a, b, m, repeat));
    return slot;
}

ScreenBrick buildSupercellScreen(int tileA, int tileB, int tileCells, int repeat) {
    const int k = std::max(1, repeat);
    const int a = tileA * k, b = tileB * k, m = tileCells * k;
    const long n = long(a) * a + long(b) * b;
    // The supercell lattice {i (a, b) + j (-b, a)} in Hermite form: rows of
    // `height` pixels, each brick `width` long, the next brick row shifted.
    long i, j;
    const long g = extendedGcd(b, a, i, j);  // i b + j a = g
    ScreenBrick brick;
    brick.height = int(g);
    brick.width = int(n / g);
    brick.shift = int(mod(i * a - j * b, brick.width));
    const int pixels = brick.width * brick.height;

    // Dot centres sit a quarter of a cell step off the pixel grid's
    // half-pixels, so every centre has exactly four pixels within one pixel
    // of it in x and y: the 2 x 2 core.
    const double origin = 0.25 / tileCells;
    struct Px {
        bool hole;   // in the lighter half of the spot, filled after every dot is whole
        int cell;    // the dot's cell, or the hole's
        int rank;    // order inside the cell: 0..3 the core, then outwards
        double spot;
        bool core;
        double dx, dy;  // from the dot's (or hole's) centre, to break ties alike in every cell
    };
    std::vector<Px> px(static_cast<size_t>(pixels));
    std::vector<std::vector<int>> members(size_t(2 * m * m));
    for (int y = 0; y < brick.height; ++y) {
        for (int x = 0; x < brick.width; ++x) {
            const double cx = x + 0.5 - origin, cy = y + 0.5 - origin;
            const double u = (cx * a + cy * b) * m / double(n), v = (-cx * b + cy * a) * m / double(n);
            Px& p = px[size_t(y) * brick.width + x];
            p.spot = std::cos(2 * M_PI * u) + kEllipse * std::cos(2 * M_PI * v);
            p.hole = p.spot < 0;
            // Dots sit on whole lattice points, holes between them.
            const double shift = p.hole ? 0.5 : 0.0;
            const double ci = std::floor(u - shift + 0.5), cj = std::floor(v - shift + 0.5);
            const double fu = u - shift - ci, fv = v - shift - cj;
            const double dx = (fu * a - fv * b) / m, dy = (fu * b + fv * a) / m;  // pixels from the centre
            p.cell = int(mod(long(ci), m) * m + mod(long(cj), m));
            p.dx = dx;
            p.dy = dy;
            // Holes need no core: a small hole fills in with toner spread
            // and harms nothing, while every hole staying open to the end
            // keeps the dark tones even.
            p.core = !p.hole && std::abs(dx) < 1.0 && std::abs(dy) < 1.0;
            members[size_t(p.cell + (p.hole ? m * m : 0))].push_back(y * brick.width + x);
        }
    }
    for (auto& list : members) {
        // Dots grow from the core outwards (falling spot), holes shrink from
        // their rim (falling spot) to their centre.
        std::sort(list.begin(), list.end(), [&](int l, int r) {
            const Px &pl = px[size_t(l)], &pr = px[size_t(r)];
            if (pl.core != pr.core) return pl.core;
            if (std::abs(pl.spot - pr.spot) > 1e-9) return pl.hole ? pl.spot < pr.spot : pl.spot > pr.spot;
            if (std::abs(pl.dy - pr.dy) > 1e-9) return pl.dy < pr.dy;
            if (std::abs(pl.dx - pr.dx) > 1e-9) return pl.dx < pr.dx;
            return l < r;
        });
        for (size_t k = 0; k < list.size(); ++k) px[size_t(list[k])].rank = int(k);
    }

    // All dots take their core, then their next pixel, ... each step in the
    // dispersed order of the cells; past the middle tone the holes close the
    // same way backwards.
    // A cell's turn: its place in the tile's dispersed order, then its
    // tile's place in the dispersed order of the tiles.
    const std::vector<int> tileTurn = dispersedOrder(tileCells), tileOrder = dispersedOrder(k);
    std::vector<int> turn(size_t(m) * size_t(m));
    for (int ci = 0; ci < m; ++ci)
        for (int cj = 0; cj < m; ++cj)
            turn[size_t(ci * m + cj)] = tileTurn[size_t((ci % tileCells) * tileCells + cj % tileCells)] * k * k +
                                        tileOrder[size_t((ci / tileCells) * k + cj / tileCells)];
    const auto stage = [&](const Px& p) { return p.core ? 0 : p.rank - 3; };
    std::vector<int> order(static_cast<size_t>(pixels));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int l, int r) {
        const Px &pl = px[size_t(l)], &pr = px[size_t(r)];
        if (pl.hole != pr.hole) return pr.hole;
        const int sl = stage(pl), sr = stage(pr), tl = turn[size_t(pl.cell)], tr = turn[size_t(pr.cell)];
        if (pl.hole) {
            if (sl != sr) return sl > sr;
            if (tl != tr) return tl > tr;
            return pl.rank > pr.rank;
        }
        if (sl != sr) return sl < sr;
        if (tl != tr) return tl < tr;
        return pl.rank < pr.rank;
    });
    // Every tile takes the same thresholds, one per step of its growth (the
    // middle of the step's places in the order), so a flat tint repeats
    // with the tile. Only the first dot of each tile gets thresholds of its
    // own, spread below that step's, so the lightest tones print a share
    // of the tiles' first dots instead of nothing.
    brick.thr.resize(size_t(pixels));
    const auto step = [&](int i) {
        const Px& p = px[size_t(order[size_t(i)])];
        return std::pair<int, int>{p.hole ? 1 : 0, stage(p) * tileCells * tileCells + turn[size_t(p.cell)] / (k * k)};
    };
    for (size_t pos = 0; pos < order.size();) {
        size_t end = pos + 1;
        while (end < order.size() && step(int(end)) == step(int(pos))) ++end;
        const double mid = (double(pos) + double(end - 1)) / 2.0;
        const auto t = uint8_t(std::min(254L, long(mid * 255.0 / pixels)));
        if (pos == 0 && k > 1) {
            for (size_t q = pos; q < end; ++q) {
                const double share = double(turn[size_t(px[size_t(order[q])].cell)] % (k * k)) / (k * k);
                brick.thr[size_t(order[q])] = uint8_t(std::lround(share * t));
            }
        } else {
            for (size_t q = pos; q < end; ++q) brick.thr[size_t(order[q])] = t;
        }
        pos = end;
    }
    return brick;
}

namespace {

struct ScreenDef {
    double lpi;
    double angle[4];  // C, M, Y, K in degrees
};

// Angles asked for: C and M 30 degrees either side of K; Y, the least
// visible, 15 degrees from C and M (the small colour tiles of the standard
// screen at 600 dpi take the nearest angles that beat least, below).
const ScreenDef kStandard = {106.0, {15.0, 75.0, 0.0, 45.0}};
const ScreenDef kFineness = {134.0, {15.0, 75.0, 0.0, 45.0}};
const ScreenDef kGradation = {85.0, {15.0, 75.0, 0.0, 45.0}};

// The tile a screen repeats with is small enough that its own frequency
// stays above this ruling (lpi): whatever pattern partly grown dots make
// within a tile then repeats too finely to be seen.
constexpr double kTileLpi = 41.0;
// Tiles have at least this many pixels (tone levels).
constexpr int kMinLevels = 100;
// Supercells of the colour planes at least this wide (inches), so that the
// dispersed order of the cells has room.
constexpr double kSupercellInches = 0.2;

// Tiles in the (dispersed) order of their first dots: about 0.2 in.
int repeatFor(int a, int b, double dpi) { return int(std::ceil(kSupercellInches * dpi / std::hypot(a, b))); }

}  // namespace

ScreenChoice chooseScreen(uint32_t screenField, uint32_t cellSize, Plane plane) {
    static const int kPhase[4][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}};
    const bool hires = (screenField & 0x400) != 0 || cellSize == 24;
    const double dpi = hires ? 1200.0 : 600.0;
    const uint32_t kind = screenField & 0x300;
    const ScreenDef& def = kind == 0x300 ? kGradation : kind == 0x200 ? kFineness : kStandard;
    const double period = dpi / def.lpi, angle = def.angle[plane];
    const int scale = hires ? 2 : 1;
    const int phaseX = kPhase[plane][0] * scale, phaseY = kPhase[plane][1] * scale;
    if (plane != kPlaneK) {
        // Colour planes overlap, and C, M and K beat against each other
        // whatever tile they have; measured on colour tints, small tiles beat
        // less only with the standard screen at 600 dpi, with these vectors.
        if (!hires && kind != 0x300 && kind != 0x200) {
            static const int kTile[3][2] = {{10, 2}, {2, 10}, {11, 0}};
            return {kTile[plane][0], kTile[plane][1], 2, repeatFor(kTile[plane][0], kTile[plane][1], dpi), phaseX, phaseY};
        }
        // Elsewhere supercells about 0.2 in wide with the dots' growth in a
        // dispersed order spread the beats out best.
        const int m = int(std::ceil(kSupercellInches * dpi / period));
        const double side = m * period, rad = angle * M_PI / 180.0;
        return {int(std::lround(side * std::cos(rad))), int(std::lround(side * std::sin(rad))), m, 1, phaseX, phaseY};
    }
    // K, which carries text, grays and most of a page's darkness: the
    // smallest tile that gives the angle, ruling and enough tone levels.
    const double maxSide = dpi / kTileLpi;
    ScreenChoice best{0, 0, 0, 1, phaseX, phaseY};
    double bestScore = 1e9;
    for (int m = 1; m <= 6; ++m) {
        const int reach = int(std::ceil(m * period)) + 2;
        for (int a = 0; a <= reach; ++a)
            for (int b = 0; b <= reach; ++b) {
                const double side = std::hypot(a, b);
                if (a * a + b * b < kMinLevels || (m > 1 && side > maxSide)) continue;
                const double phi = std::atan2(b, a) * 180.0 / M_PI;
                const double rulingError = std::abs(side / m - period) / period * 100.0;
                // Angle and ruling as asked, then as many tone levels as fit.
                const double score = std::abs(phi - angle) + 0.5 * rulingError + 200.0 / (a * a + b * b);
                if (score < bestScore - 1e-9) {
                    bestScore = score;
                    best = {a, b, m, repeatFor(a, b, dpi), phaseX, phaseY};
                }
            }
    }
    return best;
}

double screenPeriod(const ScreenChoice& c) { return std::hypot(double(c.a), double(c.b)) / c.cells; }

}  // namespace kolris
