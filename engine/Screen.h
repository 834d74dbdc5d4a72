// Clustered-dot supercell screens and the choice of screen per plane.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kolris {

// A threshold array that repeats over the page on a lattice spanned by
// (width, 0) and (shift, height): page pixel (x, y) takes the threshold of
// brick pixel ((x - shift * q) mod width, y - height * q), q = floor(y /
// height). Thresholds are 0..254; a pixel prints when its level (0..255) is
// greater, so level 0 never prints and level 255 always does.
struct ScreenBrick {
    int width = 0, height = 0, shift = 0;
    std::vector<uint8_t> thr;  // height rows of width thresholds
};

// A screen of dots on a square lattice repeating with a supercell spanned by
// (a, b) and (-b, a) pixels. The dots' frequency is that of the supercell
// times the Gaussian integer g = m + i skew: |g|^2 cells per supercell, cell
// period |(a, b)| / |g| pixels at angle atan2(b, a) + atan2(skew, m). With
// skew 0 the supercell holds m x m cells at its own angle. The dot centres
// need not sit on whole pixels, which gives angles and rulings a single
// cell could not. Screens of one supercell and different g repeat together
// with it, so whatever they make together (moire) repeats with it too.
//
// Each dot starts as a 2 x 2 pixel core (the smallest dot a laser holds
// well), lighter tones leave cells empty; dots then grow by an elliptical
// spot that joins its neighbours along one axis near 40 % and along the
// other near 60 %. The cells take turns in a dispersed (blue-noise) order
// at every step of their growth, so partly grown dots scatter instead of
// lining up in rows.
// A small supercell (a "tile" of a few cells) repeats finely enough that
// partly grown dots make no visible pattern; a large one spreads them as
// fine noise.
//
// With repeat k > 1 the brick holds k x k such supercells (tiles) that share
// every threshold but those of their first dot, which appear in a dispersed
// order of the tiles over the lightest levels.
ScreenBrick buildSupercellScreen(int a, int b, int m, int skew = 0, int repeat = 1);
// The same, built once per process and shared read-only by every instance.
std::shared_ptr<const ScreenBrick> supercellScreen(int a, int b, int m, int skew = 0, int repeat = 1);

// Plane order of a colour output line.
enum Plane { kPlaneC = 0, kPlaneM = 1, kPlaneY = 2, kPlaneK = 3 };

struct ScreenChoice {
    int a, b;            // supercell vector
    int cells, skew;     // g = cells + i skew (see above)
    int repeat;          // tiles per side sharing their thresholds (see above)
    int phaseX, phaseY;  // offset of the plane's screen on the page
};

// Tiles per side of a brick of (a, b) tiles at `dpi`, so that the tiles'
// dispersed order of their first dots spans about 0.2 in.
int tileRepeat(int a, int b, double dpi);

// The screen of one plane for the record's screen field and cell size.
ScreenChoice chooseScreen(uint32_t screenField, uint32_t cellSize, Plane plane);

// The period (pixels) of the plane's screen: features narrower than about
// two periods are too small for its dots.
double screenPeriod(const ScreenChoice& choice);

}  // namespace kolris
