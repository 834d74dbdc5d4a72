// Scores candidate sets of colour screens at 600 dpi by the print-quality
// report's figures, without rebuilding the engine: the tints are printed once
// through the engine for each plane's coverage, then screened again with each
// candidate set's threshold bricks (the engine's own screen builder) and
// measured as the report measures them (strongest component below 40 lpi,
// eye-filtered peak-to-peak).
//
//   screen_search standard|gradation < CANDIDATES
//
// A candidate is one line of four tiles "a b m skew" in the order C M Y K
// (supercell (a, b), cells g = m + i skew, see engine/Screen.h); lines starting with # are skipped. Prints each
// candidate's figures per tint and its worst.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "PrintMeasure.h"
#include "Screen.h"

using namespace enginetest;

namespace {

struct Tint {
    const char* name;
    int r, g, b;
};
const Tint kTints[] = {{"light blue", 190, 210, 255}, {"dark blue", 30, 40, 120}, {"cyan 5%", 242, 255, 255}, {"skin", 240, 200, 170},
                       {"dark teal", 0, 127, 127},    {"purple", 80, 0, 80},       {"mid green", 90, 160, 90}};
const char kNames[] = "CMYK";
const int kPhase[4][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}};

// The plane of a flat patch of `coverage`, screened with `brick`: the pixels
// whose thresholds are lowest, as a tone level would choose them.
void screenPlane(const kolris::ScreenBrick& brick, double coverage, int phaseX, int phaseY, Planes& out, int p) {
    std::vector<uint8_t> sorted = brick.thr;
    std::sort(sorted.begin(), sorted.end());
    const size_t want = size_t(std::lround(coverage * double(sorted.size())));
    const int cut = want == 0 ? -1 : want >= sorted.size() ? 256 : int(sorted[want - 1]);
    auto& bits = out.bits[size_t(p)];
    for (int y = 0; y < out.height; ++y) {
        const long py = y + phaseY, q = py / brick.height;
        for (int x = 0; x < out.width; ++x) {
            long bx = (x + phaseX - long(brick.shift) * q) % brick.width;
            if (bx < 0) bx += brick.width;
            const int t = brick.thr[size_t(py - q * brick.height) * size_t(brick.width) + size_t(bx)];
            if (t <= cut) bits[size_t(y) * out.planeLineBytes() + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool gradation = argc > 1 && std::strcmp(argv[1], "gradation") == 0;
    if (!Engine::get().error.empty()) {
        std::fprintf(stderr, "engine: %s\n", Engine::get().error.c_str());
        return 1;
    }
    const int n = 512, size = n + 64;
    // Coverage of each plane in each tint, from the engine.
    std::vector<std::array<double, 4>> coverage;
    for (const Tint& t : kTints) {
        Page page(size, size, true);
        page.fillRows(0, size, uint8_t(t.r), uint8_t(t.g), uint8_t(t.b));
        Job job;
        job.screenCode = gradation ? KOLRIS_SCREEN_GRADATION : 0;
        const Planes p = print(page, job);
        std::array<double, 4> c{};
        for (int i = 0; i < 4; ++i) c[size_t(i)] = p.coverage(kNames[i]);
        coverage.push_back(c);
        std::printf("# %-10s C %5.1f M %5.1f Y %5.1f K %5.1f\n", t.name, 100 * c[0], 100 * c[1], 100 * c[2], 100 * c[3]);
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int tile[4][4];
        bool ok = true;
        for (auto& t : tile) ok = ok && bool(in >> t[0] >> t[1] >> t[2] >> t[3]);
        if (!ok) continue;
        std::shared_ptr<const kolris::ScreenBrick> bricks[4];
        for (int i = 0; i < 4; ++i) {
            const int repeat = tile[i][2] > 4 ? 1 : kolris::tileRepeat(tile[i][0], tile[i][1], 600);
            bricks[i] = kolris::supercellScreen(tile[i][0], tile[i][1], tile[i][2], tile[i][3], repeat);
        }
        double worst = 0, worstEye = 0;
        std::string detail;
        for (size_t k = 0; k < std::size(kTints); ++k) {
            Planes p;
            p.width = size;
            p.height = size;
            p.count = 4;
            p.bits.assign(4, std::vector<uint8_t>(p.planeLineBytes() * size_t(size), 0));
            for (int i = 0; i < 4; ++i) screenPlane(*bricks[i], coverage[k][size_t(i)], kPhase[i][0], kPhase[i][1], p, i);
            const Rect r{32, 32, n, n};
            const Peak peak = lowFrequencyPeak(p, r, 600, 40.0);
            const double eye = eyePeakToPeak(p, r, 600);
            worst = std::max(worst, peak.dL);
            worstEye = std::max(worstEye, eye);
            char buf[64];
            std::snprintf(buf, sizeof buf, " %.2f@%.0f/%.2f", peak.dL, peak.lpi, eye);
            detail += buf;
        }
        std::printf("%-40s worst %.2f eye %.2f |%s\n", line.c_str(), worst, worstEye, detail.c_str());
        std::fflush(stdout);
    }
    return 0;
}
