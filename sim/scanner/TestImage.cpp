// The simulated scanner's page.
#include "TestImage.h"

#include <cmath>

namespace zeltrak::sim {

namespace {

uint8_t level(double v)
{
    // Rounds to the nearest integer and clamps to 0-255. The waves span 28 to 228, so the test
    // image never reaches the clamp.
    const long r = std::lround(v);
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
}

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

uint8_t test_image_gray(double x, double y)
{
    return level(128.0 + 100.0 * std::sin(kTwoPi * x / 2.0) * std::cos(kTwoPi * y / 3.0));
}

void test_image_rgb(double x, double y, uint8_t rgb[3])
{
    rgb[0] = level(128.0 + 100.0 * std::sin(kTwoPi * x / 2.0));
    rgb[1] = level(128.0 + 100.0 * std::cos(kTwoPi * y / 3.0));
    rgb[2] = level(128.0 + 100.0 * std::sin(kTwoPi * (x + y) / 2.5));
}

void test_image_line(int xResolution, int yResolution, int width, int channels, int y, uint8_t* out)
{
    // Pixel centres in inches: at 300 dpi, pixel 0 sits at 0.5/300 in and pixel 299 at 299.5/300
    // in.
    const double yi = (y + 0.5) / yResolution;
    for (int x = 0; x < width; ++x) {
        const double xi = (x + 0.5) / xResolution;
        // Any channel count other than 3 writes one gray byte per pixel.
        if (channels == 3)
            test_image_rgb(xi, yi, out + 3 * x);
        else
            out[x] = test_image_gray(xi, yi);
    }
}

}  // namespace zeltrak::sim
