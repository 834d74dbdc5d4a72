// Test harness: drives the built colour engine through dlopen as the filter does.
#include "EngineHarness.h"

#include <array>
#include <bit>
#include <cstring>
#include <thread>
#include <utility>

namespace enginetest {
namespace {

// One lane's output: the line the engine fills and the lines committed.
struct Sink {
    // Scratch line the lock callback hands to the engine; print sizes it to all planes of one
    // output line.
    std::vector<uint8_t> line;
    // Every commit appends a full copy of line, so lines arrive here in commit order.
    std::vector<uint8_t> committed;
};
// Global, one per callback pair; pages printed at the same time must use disjoint sink ranges or
// they overwrite each other's lines.
Sink gSinks[kSinks];

// The callbacks take no arguments, so each sink index gets its own template instance with the
// index fixed at compile time.
template <int N>
void* lockSink() {
    return gSinks[N].line.data();
}
template <int N>
void commitSink() {
    auto& s = gSinks[N];
    s.committed.insert(s.committed.end(), s.line.begin(), s.line.end());
}

// Expands 0..kSinks-1 into one function pointer per sink, so lockFn and commitFn can pick a pair
// by runtime index.
template <int... N>
constexpr auto makeLocks(std::integer_sequence<int, N...>) {
    return std::array<KolrisLockFn, sizeof...(N)>{&lockSink<N>...};
}
template <int... N>
constexpr auto makeCommits(std::integer_sequence<int, N...>) {
    return std::array<KolrisCommitFn, sizeof...(N)>{&commitSink<N>...};
}
const auto kLocks = makeLocks(std::make_integer_sequence<int, kSinks>{});
const auto kCommits = makeCommits(std::make_integer_sequence<int, kSinks>{});

// Appends to error instead of stopping, so one load reports every symbol that is missing.
template <typename F>
void bind(void* lib, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn) error += std::string("missing ") + name + "; ";
}

}  // namespace

// The static is built once on first call, even if several threads call at once; a failed load
// leaves lib null and error set for the tests' SetUp to report.
Engine& Engine::get() {
    static Engine engine = [] {
        Engine e;
        const char* path = std::getenv("ZELTRAK_ENGINE");
        // An unset or empty variable falls back to the build's own library.
        e.lib = dlopen(path && *path ? path : ZELTRAK_ENGINE_PATH, RTLD_LAZY);
        if (!e.lib) {
            e.error = dlerror();
            return e;
        }
        bind(e.lib, "InitKOLRIS", e.init, e.error);
        bind(e.lib, "StartAdjustJob", e.startAdjust, e.error);
        bind(e.lib, "CreateKOLRIS", e.create, e.error);
        bind(e.lib, "UpdateScreenThread", e.screenThread, e.error);
        bind(e.lib, "UpdateScreenTonerTRC", e.tonerTrc, e.error);
        bind(e.lib, "KOLRIS", e.convert, e.error);
        bind(e.lib, "EndKOLRIS", e.end, e.error);
        return e;
    }();
    return engine;
}

// The sink must be in [0, kSinks).
KolrisLockFn lockFn(int sink) { return kLocks[size_t(sink)]; }
KolrisCommitFn commitFn(int sink) { return kCommits[size_t(sink)]; }

// Fills rows [y0, y1); a gray page takes only g.
void Page::fillRows(int y0, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = line(y);
        for (int x = 0; x < width; ++x) {
            if (rgb) {
                p[3 * x] = r;
                p[3 * x + 1] = g;
                p[3 * x + 2] = b;
            } else {
                p[x] = g;
            }
        }
    }
}

// The letter's index in the order string is the plane index, e.g. 'Y' gives 2 on a four-plane
// page; a letter not in the order, such as 'C' on a gray page, gives an empty vector.
const std::vector<uint8_t>& Planes::plane(char name) const {
    static const std::vector<uint8_t> none;
    const char* order = count == 1 ? "K" : "CMYK";
    const char* at = std::strchr(order, name);
    return at ? bits[size_t(at - order)] : none;
}

// Counts every bit of the rows' bytes, padding included, against width * rows: a 37-wide solid row
// is 5 bytes and gives 1.0 only if its 3 padding bits are clear.
double Planes::coverage(char name, int y0, int y1) const {
    const auto& p = plane(name);
    long set = 0;
    for (size_t i = size_t(y0) * planeLineBytes(); i < size_t(y1) * planeLineBytes(); ++i) set += std::popcount(p[i]);
    return double(set) / (double(width) * (y1 - y0));
}

// Bits run most significant first; prev resets per row, so a row starting with a set pixel counts
// one edge.
long Planes::risingEdges(char name, int y0, int y1) const {
    const auto& p = plane(name);
    long edges = 0;
    for (int y = y0; y < y1; ++y) {
        bool prev = false;
        for (int x = 0; x < width; ++x) {
            const bool on = (p[size_t(y) * planeLineBytes() + size_t(x / 8)] >> (7 - x % 8)) & 1;
            edges += on && !prev;
            prev = on;
        }
    }
    return edges;
}

// Any dpi other than 1200 is treated as 600 for both the screen flag and the cell size.
KolrisParam printParam(const Page& page, const Job& job) {
    KolrisParam p{};
    p.flags = job.flags;
    p.width = uint32_t(page.width);
    p.scaleX = p.scaleY = 10000;
    p.imageType = job.imageType;
    p.screen = (job.dpi == 1200 ? KOLRIS_SCREEN_1200 : KOLRIS_SCREEN_600) | job.screenCode;
    p.cellSize = job.dpi == 1200 ? 24 : 12;
    const uint8_t rgbFormat[4] = {2, 4, 1, 1}, grayFormat[4] = {1, 9, 1, 1};
    std::memcpy(p.format, page.rgb ? rgbFormat : grayFormat, 4);
    p.colourSpace = page.rgb ? KOLRIS_SPACE_RGB : KOLRIS_SPACE_GRAY;
    p.outputMode = page.rgb ? KOLRIS_OUTPUT_CMYK_PLANES : KOLRIS_OUTPUT_GRAY_PLANE;
    return p;
}

// Lanes interleave rows: lane k converts rows k, k + lanes, and so on, each with its own engine
// instance and sink.
Planes print(const Page& page, const Job& job, int sinkBase) {
    Engine& e = Engine::get();
    Planes out;
    out.width = page.width;
    out.height = page.height;
    const int planeCount = page.rgb ? 4 : 1;
    const size_t planeLine = out.planeLineBytes();

    std::vector<long> handles;
    bool ok = true;
    for (int k = 0; k < job.lanes; ++k) {
        Sink& sink = gSinks[sinkBase + k];
        // Filling with 0xAA rather than 0 makes bytes the engine leaves unwritten show up in the
        // planes.
        sink.line.assign(planeLine * planeCount, 0xAA);
        sink.committed.clear();
        KolrisParam param = printParam(page, job);
        param.lock = lockFn(sinkBase + k);
        param.commit = commitFn(sinkBase + k);
        // On a refused init the loop stops; the handles taken so far are still ended below.
        const long h = e.init(&param);
        if (h < 0) {
            ok = false;
            break;
        }
        handles.push_back(h);
        // A failing setup call marks the print failed but the handle is kept so it gets ended.
        ok &= e.startAdjust(h, job.adjust) == 0;
        ok &= e.create(h) == 0;
        ok &= e.screenThread(h, job.lanes, k) == 0;
        ok &= e.tonerTrc(h, job.tonerMode, 0) == 0;
    }

    std::vector<int> results(size_t(job.lanes), 0);
    // j is the lane-local line number passed to the engine; with 4 lanes and 103 rows, lane 3
    // converts rows 3 to 99 as j = 0 to 24.
    auto runLane = [&](int k) {
        for (int j = 0; j * job.lanes + k < page.height; ++j)
            if (e.convert(handles[size_t(k)], page.line(j * job.lanes + k), nullptr, 1, j) != 1) results[size_t(k)] = -1;
    };
    if (ok) {
        if (job.threads) {
            std::vector<std::thread> workers;
            for (int k = 0; k < job.lanes; ++k) workers.emplace_back(runLane, k);
            for (auto& w : workers) w.join();
        } else {
            for (int k = 0; k < job.lanes; ++k) runLane(k);
        }
    }
    // Every handle is ended even after a failure, freeing its slot for later prints.
    for (long h : handles) ok &= e.end(h) == 0;
    for (int r : results) ok &= r == 0;
    if (!ok) return Planes{};

    out.count = planeCount;
    out.bits.assign(size_t(planeCount), std::vector<uint8_t>(planeLine * size_t(page.height)));
    for (int k = 0; k < job.lanes; ++k) {
        const auto& got = gSinks[sinkBase + k].committed;
        // Exactly one output line per input line of the lane.
        const size_t lines = size_t((page.height - k + job.lanes - 1) / job.lanes);
        if (got.size() != lines * planeLine * planeCount) return Planes{};
        for (size_t j = 0; j < lines; ++j) {
            // Committed line j holds its planes back to back in C, M, Y, K order, each planeLine
            // bytes.
            const size_t y = j * size_t(job.lanes) + size_t(k);
            for (int p = 0; p < planeCount; ++p)
                std::memcpy(out.bits[size_t(p)].data() + y * planeLine,
                            got.data() + (j * planeCount + size_t(p)) * planeLine, planeLine);
        }
    }
    return out;
}

}  // namespace enginetest
