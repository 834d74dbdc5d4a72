// Binary PBM (P4) files, as zeltrak-jobdump --planes writes the planes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct Pbm {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;  // (width + 7) / 8 bytes per line, 1 = black, first pixel in the MSB
    // Whether pixel (x, y) is set; outside the image nothing is.
    bool at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return (bits[size_t(y) * size_t((width + 7) / 8) + size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
};

// Reads a binary PBM (comments in the header allowed); false when the file
// is not one.
bool readPbm(const char* path, Pbm& pbm);

}  // namespace bench
