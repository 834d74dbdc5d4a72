// The printer the tone curves are made for, in one place: its toner
// densities and dot gain. A table measured on a real printer can replace
// coverageForDarkness without touching anything else.
#pragma once

namespace kolris {

// One toner plane as the printer puts it on plain paper.
struct PlaneModel {
    // CIE L* of solid toner, measured in the band the toner absorbs (K:
    // visual; C: red; M: green; Y: blue). Paper is L* 100.
    double solidLightness;
    // How far a 50 % dot spreads, as a fraction of the area: printed
    // coverage a + 4 * gain * a * (1 - a) for a screened coverage a.
    double dotGain;
};

// Planes in output order C, M, Y, K.
const PlaneModel& planeModel(int plane);

// Printed reflectance of a screened coverage (Murray-Davies over the
// dot-gained area).
double printedReflectance(const PlaneModel& model, double coverage);

// Reflectance an sRGB darkness d (1 - value / 255) should print at: sRGB's
// linear value scaled into the range between paper and solid toner (black
// point compensation), Ysolid + (1 - Ysolid) * linear(1 - d).
double targetReflectance(const PlaneModel& model, double d);

// Screened coverage that prints darkness d at its target reflectance.
// Non-decreasing, 0 at 0 and 1 at 1.
double coverageForDarkness(const PlaneModel& model, double d);

// CIE L* of a relative luminance, and back.
double lightnessOf(double luminance);
double luminanceOf(double lightness);

}  // namespace kolris
