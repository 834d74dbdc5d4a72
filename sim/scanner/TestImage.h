// The image the simulated scanner finds on its glass.
#pragma once

#include <cstdint>

namespace zeltrak::sim {

// The page is a function of the position in inches from the top left corner
// of the glass, so every resolution scans the same picture: smooth waves
// that a scaler keeps and that show a shift of a pixel or two. Gray: one
// channel; colour: R, G, B.
uint8_t test_image_gray(double xInch, double yInch);
void test_image_rgb(double xInch, double yInch, uint8_t rgb[3]);

// One scanned line y of a width x channels page at the given resolution,
// each pixel sampled at its centre.
void test_image_line(int xResolution, int yResolution, int width, int channels, int y, uint8_t* out);

}  // namespace zeltrak::sim
