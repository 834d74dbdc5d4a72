// Clustered-dot threshold tiles and the choice of screen per plane.
#pragma once

#include <cstdint>
#include <vector>

namespace kolris {

// A square tile of thresholds 0..254 that repeats over the page in x and y.
// A pixel prints when its level (0..255) is greater than its threshold, so
// level 0 never prints and level 255 always does.
struct ScreenTile {
    int size = 0;
    std::vector<uint8_t> thr;  // size * size, row by row
};

// Dots centred on the lattice spanned by (a, b) and (-b, a), growing from
// the centre of each cell; cells take turns so that all of them grow alike.
ScreenTile buildClusteredScreen(int a, int b);

// Plane order of a colour output line.
enum Plane { kPlaneC = 0, kPlaneM = 1, kPlaneY = 2, kPlaneK = 3 };

struct ScreenChoice {
    int a, b;            // cell vector
    int phaseX, phaseY;  // offset of the plane's tile on the page
};

// The screen of one plane for the record's screen field and cell size.
ScreenChoice chooseScreen(uint32_t screenField, uint32_t cellSize, Plane plane);

}  // namespace kolris
