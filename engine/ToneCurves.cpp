// Tone curves of an engine instance, folded into 256-entry tables.
#include "ToneCurves.h"

#include <algorithm>
#include <cmath>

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

double tonerCurve(double d, int mode) {
    static const double kScale[4] = {1.00, 0.85, 0.70, 0.55};
    static const double kGamma[4] = {1.20, 1.30, 1.40, 1.50};
    mode = std::clamp(mode, 0, 3);
    return kScale[mode] * std::pow(std::clamp(d, 0.0, 1.0), kGamma[mode]);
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

    for (int a = 0; a < 256; ++a) {
        const double d = a / 255.0;
        for (int c = 0; c < 3; ++c) t.level[c][a] = toByte(tonerCurve(d * p.chromaGain, p.tonerMode));
        t.level[3][a] = toByte(tonerCurve(balanceDarkness(d, p.balance[3]), p.tonerMode));
    }
    for (auto& l : t.level) {
        l[0] = 0;
        makeNonDecreasing(l);
    }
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
