// The printer the tone curves are made for, in one place.
#include "PrinterModel.h"

#include <algorithm>
#include <cmath>

namespace kolris {
namespace {

// A typical mono/colour laser at 600 dpi: black toner L* 16, coloured toner
// about L* 22..30 in its own band, 12..14 % dot gain at 50 %.
const PlaneModel kModels[4] = {
    {22.0, 0.12},  // C
    {24.0, 0.12},  // M
    {30.0, 0.12},  // Y
    {16.0, 0.14},  // K
};

double srgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

}  // namespace

const PlaneModel& planeModel(int plane) { return kModels[std::clamp(plane, 0, 3)]; }

double lightnessOf(double y) {
    y = std::clamp(y, 0.0, 1.0);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

double luminanceOf(double l) {
    l = std::clamp(l, 0.0, 100.0);
    return l > 8.0 ? std::pow((l + 16.0) / 116.0, 3.0) : l * 27.0 / 24389.0;
}

double printedReflectance(const PlaneModel& m, double a) {
    a = std::clamp(a, 0.0, 1.0);
    const double spread = std::min(1.0, a + 4.0 * m.dotGain * a * (1.0 - a));
    return 1.0 - spread * (1.0 - luminanceOf(m.solidLightness));
}

double targetReflectance(const PlaneModel& m, double d) {
    const double solid = luminanceOf(m.solidLightness);
    return solid + (1.0 - solid) * srgbToLinear(1.0 - std::clamp(d, 0.0, 1.0));
}

double coverageForDarkness(const PlaneModel& m, double d) {
    d = std::clamp(d, 0.0, 1.0);
    if (d <= 0.0) return 0.0;
    if (d >= 1.0) return 1.0;
    const double solid = luminanceOf(m.solidLightness);
    const double spread = std::clamp((1.0 - targetReflectance(m, d)) / (1.0 - solid), 0.0, 1.0);
    // Undo the dot gain: g4 a^2 - (1 + g4) a + spread = 0, smaller root.
    const double g4 = 4.0 * m.dotGain;
    if (g4 <= 0.0) return spread;
    const double b = 1.0 + g4;
    return std::clamp((b - std::sqrt(b * b - 4.0 * g4 * spread)) / (2.0 * g4), 0.0, 1.0);
}

}  // namespace kolris
