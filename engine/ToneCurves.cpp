// Tone curves of an engine instance, folded into 256-entry tables.
#include "ToneCurves.h"

#include <algorithm>
#include <cmath>

#include "PrinterModel.h"

namespace kolris {
namespace {

uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Lightness after brightness and contrast; keeps 0 and 1 where they are.
double adjustLightness(double L, int brightness, int contrast) {
    const double b = std::clamp(brightness, -100, 800);
    L = std::pow(L, 200.0 / (200.0 + b));
    const double g = std::exp2(std::clamp(contrast, -100, 100) / 100.0);
    if (L < 0.5) return 0.5 * std::pow(2.0 * L, g);
    return 1.0 - 0.5 * std::pow(2.0 - 2.0 * L, g);
}

int balanceLevel(int code) {
    static const int kLevel[7] = {0, -3, -2, -1, 1, 2, 3};
    return code >= 0 && code <= 6 ? kLevel[code] : 0;
}

// Darkness after the colour balance word (High * 256 + Mid * 16 + Low).
double balanceDarkness(double d, int word) {
    const int low = balanceLevel(word & 0xF), mid = balanceLevel((word >> 4) & 0xF),
              high = balanceLevel((word >> 8) & 0xF);
    const double e = 1.0 - d;
    d += 0.03 * (low * 6.75 * d * e * e + mid * 4.0 * d * e + high * 6.75 * d * d * e);
    return std::clamp(d, 0.0, 1.0);
}

// Coverage of a plane for darkness d: the printer model's curve, thinned by
// the toner mode.
double tonerCurve(int plane, double d, int mode) {
    static const double kScale[4] = {1.00, 0.85, 0.70, 0.55};
    mode = std::clamp(mode, 0, 3);
    return kScale[mode] * coverageForDarkness(planeModel(plane), d);
}

// Where black generation starts: the gray component (min of C, M, Y) as a
// fraction of full. Below it dark colours keep their own toners; above it K
// grows to take all of the gray component at black.
constexpr double kBlackStart = 0.45;
// Chroma (in amount steps) below which a pixel counts as neutral and takes
// all its gray component in K; the black generation blends towards the
// chromatic curve over this range so no hue jumps appear.
constexpr double kNeutralChroma = 32.0;

// K amount (0..1) for gray component g (0..1) and chroma in amount steps.
double blackFromGray(double g, double chroma) {
    const double x = std::clamp((g - kBlackStart) / (1.0 - kBlackStart), 0.0, 1.0);
    const double k = std::pow(x, 1.6);
    const double w = std::clamp(1.0 - chroma / kNeutralChroma, 0.0, 1.0);
    return std::min(g, w * g + (1.0 - w) * k);
}

// A strong balance can bend a curve backwards near its ends; screening needs
// monotone curves.
void makeNonDecreasing(uint8_t* t) {
    for (int i = 1; i < 256; ++i) t[i] = std::max(t[i], t[i - 1]);
}
void makeNonIncreasing(uint8_t* t) {
    for (int i = 254; i >= 0; --i) t[i] = std::max(t[i], t[i + 1]);
}

}  // namespace

void buildToneTables(const ToneParams& p, ToneTables& t) {
    for (int v = 0; v < 256; ++v) {
        const double d = 1.0 - adjustLightness(v / 255.0, p.brightness, p.contrast);
        t.neutralAmount[v] = toByte(d);
        for (int c = 0; c < 3; ++c) t.inAmount[c][v] = toByte(balanceDarkness(d, p.balance[c]));
        t.contone[v] = toByte(1.0 - d);
    }
    makeNonIncreasing(t.neutralAmount);
    for (auto& in : t.inAmount) makeNonIncreasing(in);

    for (int c = 0; c < 256; ++c)
        t.chromaBucket[c] = uint8_t(std::clamp(std::lround(c * std::max(p.chromaGain, 0.0) / 4.0), 0L, long(kChromaBuckets - 1)));
    for (int b = 0; b < kChromaBuckets; ++b)
        for (int g = 0; g < 256; ++g) t.blackGen[b][g] = uint8_t(std::lround(255.0 * blackFromGray(g / 255.0, 4.0 * b)));
    for (int plane = 0; plane < 4; ++plane)
        for (int a = 0; a < 256; ++a)
            t.density[plane][a] = uint16_t(std::min<long>(
                kDensitySteps - 1, std::lround(-1000.0 * std::log10(targetReflectance(planeModel(plane), a / 255.0)))));
    for (int plane = 0; plane < 3; ++plane) {
        int a = 0;
        for (int d = 0; d < kDensitySteps; ++d) {
            while (a < 255 && t.density[plane][a + 1] <= d) ++a;
            t.amountOfDensity[plane][d] = uint8_t(a);
        }
    }
    for (int plane = 0; plane < 4; ++plane) {
        for (int a = 0; a < 256; ++a) {
            double d = a / 255.0;
            d = plane == 3 ? balanceDarkness(d, p.balance[3]) : d * p.chromaGain;
            t.level[plane][a] = toByte(tonerCurve(plane, d, p.tonerMode));
            t.fullLevel[plane][a] = toByte(tonerCurve(plane, d, 0));
            // The lightest tints still print a little where the mode keeps
            // the whole tone range.
            if (p.tonerMode == 0 && d > 0.0 && t.level[plane][a] == 0) t.level[plane][a] = 1;
            if (d > 0.0 && t.fullLevel[plane][a] == 0) t.fullLevel[plane][a] = 1;
        }
    }
    for (auto* l : {t.level, t.fullLevel})
        for (int plane = 0; plane < 4; ++plane) {
            l[plane][0] = 0;
            makeNonDecreasing(l[plane]);
        }
    t.levelExcess = 0;
    for (int plane = 0; plane < 4; ++plane)
        for (int a = 0; a < 256; ++a) t.levelExcess = std::max(t.levelExcess, t.level[plane][a] - a);
    for (int v = 0; v < 256; ++v) t.grayLevel[v] = t.level[3][t.neutralAmount[v]];
}

void amountThresholds(const uint8_t level[256], uint8_t out[256]) {
    // out[t] = largest a with level[a] <= t; exists because level[0] = 0.
    int a = 0;
    for (int thr = 0; thr < 256; ++thr) {
        while (a < 255 && level[a + 1] <= thr) ++a;
        out[thr] = uint8_t(a);
    }
}

void inputThresholds(const uint8_t grayLevel[256], uint8_t out[256]) {
    // out[t] = smallest v with grayLevel[v] <= t; exists because grayLevel[255] = 0.
    int v = 255;
    for (int thr = 0; thr < 256; ++thr) {
        while (v > 0 && grayLevel[v - 1] <= thr) --v;
        out[thr] = uint8_t(v);
    }
}

}  // namespace kolris
