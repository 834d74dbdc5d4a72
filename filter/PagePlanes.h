// The whole-page 1-bit planes of one page, filled by the lanes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zeltrak::filter {

// K for a gray page; C, M, Y and K for a colour page. One line is
// width / 8 bytes, 1 = toner, the first pixel in the most significant bit.
// The planes start white without being written: memory is taken as lines
// reach it, so a page whose raster ends early, or that has little on it,
// costs only what it filled. Construction throws std::bad_alloc when the
// address space is not there.
struct PagePlanes {
    enum Plane { C = 0, M = 1, Y = 2, K = 3 };

    PagePlanes(int width, int lines, bool colour);
    ~PagePlanes();
    PagePlanes(const PagePlanes&) = delete;
    PagePlanes& operator=(const PagePlanes&) = delete;

    size_t lineBytes() const { return size_t(width) / 8; }
    size_t planeBytes() const { return lineBytes() * size_t(lines); }
    uint8_t* line(Plane p, int n) { return plane[p].data() + lineBytes() * size_t(n); }

    int width;
    int lines;
    bool colour;
    std::span<uint8_t> plane[4];  // C, M, Y empty on a gray page

private:
    void release();
};

}  // namespace zeltrak::filter
