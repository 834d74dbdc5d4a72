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

// The cells of a supercell: the dot lattice's points (Gaussian integers in
// the dot lattice's own coordinates) modulo the supercell, the lattice
// spanned by h and i h. Each class has one representative in the
// parallelogram [0, 1) h + [0, 1) i h; they are numbered in (real, imaginary)
// order, so for a whole h = m cell (i, j) is number i m + j.
class CellClasses {
public:
    explicit CellClasses(long hRe, long hIm) : hRe_(hRe), hIm_(hIm), norm_(hRe * hRe + hIm * hIm) {
        const long lo = std::min({0L, hRe, -hIm, hRe - hIm}), hi = std::max({0L, hRe, -hIm, hRe - hIm});
        const long loI = std::min({0L, hIm, hRe, hIm + hRe}), hiI = std::max({0L, hIm, hRe, hIm + hRe});
        for (long re = lo; re <= hi; ++re)
            for (long im = loI; im <= hiI; ++im)
                if (reduce(re, im) == std::pair<long, long>{re, im}) reps_.push_back({re, im});
        std::sort(reps_.begin(), reps_.end());
        for (size_t c = 0; c < reps_.size(); ++c) index_[reps_[c]] = int(c);
    }
    int count() const { return int(reps_.size()); }
    // The class of lattice point re + i im, and the multiple of h that
    // separates the point from its representative.
    int classOf(long re, long im, long* qRe = nullptr, long* qIm = nullptr) const {
        const auto [r, i] = reduce(re, im, qRe, qIm);
        return index_.at({r, i});
    }
    // Squared distance of two classes on the torus.
    long distance2(int c, int d) const {
        const long dre = reps_[size_t(c)].first - reps_[size_t(d)].first, dim = reps_[size_t(c)].second - reps_[size_t(d)].second;
        if (hIm_ == 0) {
            // Each axis on its own (the nearest copy along x and along y).
            const long m = std::abs(hRe_), x = mod(dre, m), y = mod(dim, m);
            return std::min(x, m - x) * std::min(x, m - x) + std::min(y, m - y) * std::min(y, m - y);
        }
        long best = dre * dre + dim * dim;
        for (long s = -2; s <= 2; ++s)
            for (long t = -2; t <= 2; ++t) {
                const long x = dre + s * hRe_ - t * hIm_, y = dim + s * hIm_ + t * hRe_;
                best = std::min(best, x * x + y * y);
            }
        return best;
    }

private:
    // The representative: re + i im minus q h, q = floor of (re + i im) / h
    // taken per component.
    std::pair<long, long> reduce(long re, long im, long* qRe = nullptr, long* qIm = nullptr) const {
        // (re + i im) / h = (re + i im)(hRe - i hIm) / norm
        const long xRe = re * hRe_ + im * hIm_, xIm = im * hRe_ - re * hIm_;
        const long q1 = floorDiv(xRe, norm_), q2 = floorDiv(xIm, norm_);
        if (qRe) *qRe = q1;
        if (qIm) *qIm = q2;
        return {re - (q1 * hRe_ - q2 * hIm_), im - (q1 * hIm_ + q2 * hRe_)};
    }
    long hRe_, hIm_, norm_;
    std::vector<std::pair<long, long>> reps_;
    std::map<std::pair<long, long>, int> index_;
};

// A dispersed (blue-noise) order of the cells of a supercell, a torus, by
// void and cluster: a relaxed starting set, ranked downwards by removing its
// tightest cluster and upwards by filling the largest void.
std::vector<int> dispersedOrder(const CellClasses& classes) {
    const int cells = classes.count();
    std::vector<double> kernel(size_t(cells) * size_t(cells));
    for (int c = 0; c < cells; ++c)
        for (int d = 0; d < cells; ++d)
            kernel[size_t(c) * size_t(cells) + size_t(d)] = std::exp(-double(classes.distance2(c, d)) / (2.0 * kOrderSigma * kOrderSigma));
    std::vector<double> energy(static_cast<size_t>(cells), 0.0);
    std::vector<char> on(static_cast<size_t>(cells), 0);
    const auto toggle = [&](int c, bool set) {
        if (c < 0) return;
        on[size_t(c)] = set;
        for (int d = 0; d < cells; ++d) energy[size_t(d)] += (set ? 1 : -1) * kernel[size_t(c) * size_t(cells) + size_t(d)];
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

std::shared_ptr<const ScreenBrick> supercellScreen(int a, int b, int m, int skew, int repeat) {
    // Building a screen takes milliseconds; pages and lanes share them.
    static std::mutex lock;
    static std::map<std::tuple<int, int, int, int, int>, std::shared_ptr<const ScreenBrick>> built;
    const std::lock_guard<std::mutex> hold(lock);
    auto& slot = built[{a, b, m, skew, repeat}];
    if (!slot) slot = std::make_shared<const ScreenBrick>(buildSupercellScreen(a, b, m, skew, repeat));
    return slot;
}

ScreenBrick buildSupercellScreen(int tileA, int tileB, int tileCells, int tileSkew, int repeat) {
    const int k = std::max(1, repeat);
    const int a = tileA * k, b = tileB * k;
    const long n = long(a) * a + long(b) * b;
    // The dots' frequency is (a + i b) g / n with g = gRe + i gIm; the dot
    // lattice is (a + i b) / conj(g) times the Gaussian integers, and a
    // brick holds |g|^2 cells.
    const long gRe = long(tileCells) * k, gIm = long(tileSkew) * k, gNorm = gRe * gRe + gIm * gIm;
    // Cells of one tile (modulo conj(g) / k) and where the tile lies in the
    // brick.
    const long hRe = tileCells, hIm = -long(tileSkew);
    const CellClasses tileCellClasses(hRe, hIm), tileClasses(k, 0);
    const int tileCellCount = tileCellClasses.count(), cellsPerBrick = tileCellCount * k * k;
    // The supercell lattice {i (a, b) + j (-b, a)} in Hermite form: rows of
    // `height` pixels, each brick `width` long, the next brick row shifted.
    long i, j;
    const long g = extendedGcd(b, a, i, j);  // i b + j a = g
    ScreenBrick brick;
    brick.height = int(g);
    brick.width = int(n / g);
    brick.shift = int(mod(i * a - j * b, brick.width));
    const int pixels = brick.width * brick.height;

    // Dot centres sit on multiples of 1 / (d |g'|^2) pixels (g = d g', d
    // whole); a quarter of that step off the pixel grid's half-pixels, every
    // centre has exactly four pixels within one pixel of it in x and y: the
    // 2 x 2 core.
    const long d = std::gcd(long(tileCells), long(std::abs(tileSkew)));
    const double origin = 0.25 / double(d * ((tileCells / d) * (tileCells / d) + (tileSkew / d) * (tileSkew / d)));
    struct Px {
        bool hole;   // in the lighter half of the spot, filled after every dot is whole
        int cell;    // the dot's cell, or the hole's
        int rank;    // order inside the cell: 0..3 the core, then outwards
        double spot;
        bool core;
        double dx, dy;  // from the dot's (or hole's) centre, to break ties alike in every cell
    };
    std::vector<Px> px(static_cast<size_t>(pixels));
    std::vector<std::vector<int>> members(size_t(2 * cellsPerBrick));
    for (int y = 0; y < brick.height; ++y) {
        for (int x = 0; x < brick.width; ++x) {
            const double cx = x + 0.5 - origin, cy = y + 0.5 - origin;
            // Position in the dot lattice: (cx + i cy) conj(g) conj(a + i b) / n.
            const double pRe = cx * a + cy * b, pIm = cy * a - cx * b;
            const double u = (pRe * gRe + pIm * gIm) / double(n), v = (pIm * gRe - pRe * gIm) / double(n);
            Px& p = px[size_t(y) * brick.width + x];
            p.spot = std::cos(2 * M_PI * u) + kEllipse * std::cos(2 * M_PI * v);
            p.hole = p.spot < 0;
            // Dots sit on whole lattice points, holes between them.
            const double shift = p.hole ? 0.5 : 0.0;
            const double ci = std::floor(u - shift + 0.5), cj = std::floor(v - shift + 0.5);
            const double fu = u - shift - ci, fv = v - shift - cj;
            // Pixels from the centre: (fu + i fv) (a + i b) g / |g|^2.
            const double A = double(a) * gRe - double(b) * gIm, B = double(a) * gIm + double(b) * gRe;
            const double dx = (fu * A - fv * B) / gNorm, dy = (fu * B + fv * A) / gNorm;
            // The cell: its class in the tile, then its tile in the brick.
            long qRe, qIm;
            const int inTile = tileCellClasses.classOf(long(ci), long(cj), &qRe, &qIm);
            p.cell = inTile * k * k + tileClasses.classOf(qRe, qIm);
            p.dx = dx;
            p.dy = dy;
            // Holes need no core: a small hole fills in with toner spread
            // and harms nothing, while every hole staying open to the end
            // keeps the dark tones even.
            p.core = !p.hole && std::abs(dx) < 1.0 && std::abs(dy) < 1.0;
            members[size_t(p.cell + (p.hole ? cellsPerBrick : 0))].push_back(y * brick.width + x);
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
    const std::vector<int> tileTurn = dispersedOrder(tileCellClasses), tileOrder = dispersedOrder(tileClasses);
    std::vector<int> turn(static_cast<size_t>(cellsPerBrick));
    for (int c = 0; c < cellsPerBrick; ++c) turn[size_t(c)] = tileTurn[size_t(c / (k * k))] * k * k + tileOrder[size_t(c % (k * k))];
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
        return std::pair<int, int>{p.hole ? 1 : 0, stage(p) * tileCellCount + turn[size_t(p.cell)] / (k * k)};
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

// Colour planes designed as a set with K, so that no two planes beat below
// about 40 lpi. Whatever two or more screens make together lies at sums and
// differences of their frequencies; screens on one tile repeat together with
// it, so all of that lies on the tile's own frequency lattice (above 40 lpi
// for every tile K takes). A plane on K's tile takes dots of g = cells +
// i skew there (see buildSupercellScreen); otherwise a tile of its own.
struct ColourTile {
    bool onK;
    int a, b, cells, skew;
};
struct ColourSet {
    bool hires;
    uint32_t kind;  // 0 standard, 0x200 fineness, 0x300 gradation
    ColourTile plane[4];  // C, M, Y, K; K with no cells is K's own choice (below)
};
const ColourSet kColourSets[] = {
    // K 106 lpi at 45 degrees on an (8, 8) tile (16, 16 at 1200 dpi): C 119
    // lpi at 18.4, M 119 lpi at 71.6, Y 150 lpi at 0 degrees.
    {false, 0, {{true, 0, 0, 1, 2}, {true, 0, 0, 2, 1}, {true, 0, 0, 2, 2}, {}}},
    {true, 0, {{true, 0, 0, 1, 2}, {true, 0, 0, 2, 1}, {true, 0, 0, 2, 2}, {}}},
    // Fineness at 1200 dpi: K 134 lpi at 45 on a (19, 19) tile; C and M 141
    // lpi at 63.4 and 26.6, Y 126 lpi at 0.
    {true, 0x200, {{true, 0, 0, 3, 1}, {true, 0, 0, 1, 3}, {true, 0, 0, 2, 2}, {}}},
    // Gradation (the tiles twice as large at 1200 dpi): C and M at least 30
    // degrees from K leave no tile small enough for all three, so C (94 lpi
    // at 14.5), M (84 lpi at 77.9) and Y (132 lpi at 6.3) share a (3, 14)
    // tile and beat with K (85 lpi at 45) at about 48 lpi and above. At 600
    // dpi K takes 2 cells on a 10 x 10 tile, which repeats more finely
    // than its own choice (measured: flat grays even to 0.02 dL*); at
    // 1200 dpi its own.
    {false, 0x300, {{false, 3, 14, 2, 1}, {false, 3, 14, 0, 2}, {false, 3, 14, 3, 1}, {false, 10, 0, 1, 1}}},
    {true, 0x300, {{false, 6, 28, 2, 1}, {false, 6, 28, 0, 2}, {false, 6, 28, 3, 1}, {}}},
};

}  // namespace

ScreenChoice chooseScreen(uint32_t screenField, uint32_t cellSize, Plane plane) {
    static const int kPhase[4][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}};
    const bool hires = (screenField & 0x400) != 0 || cellSize == 24;
    const double dpi = hires ? 1200.0 : 600.0;
    const uint32_t kind = (screenField & 0x300) == 0x300 ? 0x300 : (screenField & 0x300) == 0x200 ? 0x200 : 0;
    const ScreenDef& def = kind == 0x300 ? kGradation : kind == 0x200 ? kFineness : kStandard;
    const double period = dpi / def.lpi, angle = def.angle[plane];
    const int scale = hires ? 2 : 1;
    const int phaseX = kPhase[plane][0] * scale, phaseY = kPhase[plane][1] * scale;
    for (const ColourSet& set : kColourSets) {
        if (set.hires != hires || set.kind != kind) continue;
        const ColourTile& t = set.plane[plane];
        if (plane != kPlaneK || t.cells != 0) {
            if (t.onK) {
                const ScreenChoice k = chooseScreen(screenField, cellSize, kPlaneK);
                return {k.a, k.b, t.cells, t.skew, k.repeat, phaseX, phaseY};
            }
            return {t.a, t.b, t.cells, t.skew, tileRepeat(t.a, t.b, dpi), phaseX, phaseY};
        }
    }
    if (plane != kPlaneK) {
        // Elsewhere supercells about 0.2 in wide with the dots' growth in a
        // dispersed order spread the beats out as fine noise.
        const int m = int(std::ceil(kSupercellInches * dpi / period));
        const double side = m * period, rad = angle * M_PI / 180.0;
        return {int(std::lround(side * std::cos(rad))), int(std::lround(side * std::sin(rad))), m, 0, 1, phaseX, phaseY};
    }
    // K, which carries text, grays and most of a page's darkness: the
    // smallest tile that gives the angle, ruling and enough tone levels.
    const double maxSide = dpi / kTileLpi;
    ScreenChoice best{0, 0, 0, 0, 1, phaseX, phaseY};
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
                    best = {a, b, m, 0, tileRepeat(a, b, dpi), phaseX, phaseY};
                }
            }
    }
    return best;
}

int tileRepeat(int a, int b, double dpi) { return int(std::ceil(kSupercellInches * dpi / std::hypot(a, b))); }

double screenPeriod(const ScreenChoice& c) { return std::hypot(double(c.a), double(c.b)) / std::hypot(double(c.cells), double(c.skew)); }

}  // namespace kolris
