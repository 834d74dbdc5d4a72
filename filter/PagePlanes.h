// The whole-page 1-bit planes of one page, filled by the lanes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeltrak::filter {

// K for a gray page; C, M, Y and K for a colour page. One line is
// width / 8 bytes, 1 = toner, the first pixel in the most significant bit.
struct PagePlanes {
    enum Plane { C = 0, M = 1, Y = 2, K = 3 };

    PagePlanes(int width, int lines, bool colour);

    size_t lineBytes() const { return size_t(width) / 8; }
    size_t planeBytes() const { return lineBytes() * size_t(lines); }
    uint8_t* line(Plane p, int n) { return plane[p].data() + lineBytes() * size_t(n); }

    int width;
    int lines;
    bool colour;
    std::vector<uint8_t> plane[4];  // C, M, Y unused on a gray page
};

}  // namespace zeltrak::filter
