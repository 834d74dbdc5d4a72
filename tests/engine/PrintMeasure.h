// What a printed page looks like: printed planes seen through a simple eye
// model. Ideal block toners (C takes red, M green, Y blue, K all bands), each
// solid as dark as the printer model says, a 1-pixel toner spread, and for
// viewing at 30 cm a low-pass that halves contrast at 20 lpi.
#pragma once

#include <vector>

#include "EngineHarness.h"

namespace enginetest {

struct Rect {
    int x, y, w, h;
};

struct Lab {
    double L = 0, a = 0, b = 0;
    double chroma() const;
};

// CIE L*a*b* (D65) of an sRGB colour.
Lab srgbLab(int r, int g, int b);

// Mean colour of a patch.
Lab meanColour(const Planes& planes, const Rect& r);

// Lightness of each pixel of a patch after the eye's low-pass (row by row,
// r.w * r.h values); the border of the patch is left out by the caller.
std::vector<double> eyeLightness(const Planes& planes, const Rect& r, int dpi);

// Largest minus smallest lightness in the middle of a patch (a margin of the
// eye filter's reach left out).
double eyePeakToPeak(const Planes& planes, const Rect& r, int dpi);

struct Peak {
    double lpi = 0;   // frequency of the component
    double dL = 0;    // its peak-to-peak lightness swing
};
// The strongest periodic component of a flat patch's lightness (toner spread
// only, no eye filter) below maxLpi. r.w and r.h are a power of two.
Peak lowFrequencyPeak(const Planes& planes, const Rect& r, int dpi, double maxLpi);

// Set pixels of a plane with none of their eight neighbours set.
long isolatedPixels(const Planes& planes, char plane, const Rect& r);

// Whether a plane pixel is set.
bool pixel(const Planes& planes, char plane, int x, int y);

}  // namespace enginetest
