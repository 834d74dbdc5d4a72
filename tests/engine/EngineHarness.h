// Test harness: drives the built colour engine through dlopen as the filter does.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kolris.h"

namespace enginetest {

struct Engine {
    void* lib = nullptr;
    decltype(&InitKOLRIS) init = nullptr;
    decltype(&StartAdjustJob) startAdjust = nullptr;
    decltype(&CreateKOLRIS) create = nullptr;
    decltype(&UpdateScreenThread) screenThread = nullptr;
    decltype(&UpdateScreenTonerTRC) tonerTrc = nullptr;
    decltype(&KOLRIS) convert = nullptr;
    decltype(&EndKOLRIS) end = nullptr;
    std::string error;

    // The library named by $ZELTRAK_ENGINE, else the one this build made.
    static Engine& get();
};

// An 8-bit gray or RGB page in raster order.
struct Page {
    int width = 0, height = 0;
    bool rgb = false;
    std::vector<uint8_t> px;

    Page(int w, int h, bool isRgb) : width(w), height(h), rgb(isRgb), px(size_t(w) * h * (isRgb ? 3 : 1), 0xFF) {}
    size_t lineBytes() const { return size_t(width) * (rgb ? 3 : 1); }
    uint8_t* line(int y) { return px.data() + size_t(y) * lineBytes(); }
    const uint8_t* line(int y) const { return px.data() + size_t(y) * lineBytes(); }
    void fillRows(int y0, int y1, uint8_t r, uint8_t g, uint8_t b);
};

// The planes of a printed page: one (K) or four (C, M, Y, K), each
// (width + 7) / 8 bytes per line.
struct Planes {
    int width = 0, height = 0, count = 0;
    std::vector<std::vector<uint8_t>> bits;
    bool operator==(const Planes&) const = default;

    size_t planeLineBytes() const { return (size_t(width) + 7) / 8; }
    const std::vector<uint8_t>& plane(char name) const;
    // Fraction of set pixels in rows [y0, y1) of a plane.
    double coverage(char name, int y0, int y1) const;
    double coverage(char name) const { return coverage(name, 0, height); }
    // 0 -> 1 transitions along the rows [y0, y1): many for a fine screen.
    long risingEdges(char name, int y0, int y1) const;
};

struct Job {
    int dpi = 600;
    uint32_t screenCode = 0;  // 0, KOLRIS_SCREEN_FINENESS or KOLRIS_SCREEN_GRADATION
    uint32_t flags = KOLRIS_FLAG_BASE;
    uint32_t imageType = 0;
    int tonerMode = 0;
    int adjust[KOLRIS_ADJUST_INTS] = {};
    int lanes = 4;
    bool threads = false;     // each lane on a thread of its own, all at once
};

KolrisParam printParam(const Page& page, const Job& job);

// Prints a page through `job.lanes` instances; empty planes (count 0) when
// the engine refuses a call. `sinkBase` picks the callback pairs, so that
// pages printed at the same time use different ones.
Planes print(const Page& page, const Job& job, int sinkBase = 0);

// Number of distinct callback pairs the harness offers.
constexpr int kSinks = 16;
KolrisLockFn lockFn(int sink);
KolrisCommitFn commitFn(int sink);

}  // namespace enginetest
