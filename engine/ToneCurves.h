// Tone curves of an engine instance, folded into 256-entry tables.
#pragma once

#include <cstdint>

namespace kolris {

struct ToneParams {
    int brightness = 0;       // -100..800, > 0 lighter
    int contrast = 0;         // -100..100
    double chromaGain = 1.0;  // scale of the chromatic remainders
    int balance[4] = {};      // balance words for C, M, Y, K (plane order)
    int tonerMode = 0;        // 0..3
};

// Chroma (max - min of the C, M, Y amounts) steps of the black generation.
constexpr int kChromaBuckets = 64;

// Densities (x 1000) the under-colour removal handles; solid K is about 1.7.
constexpr int kDensitySteps = 2048;

// Largest sum of the four levels of a pixel: 260 % coverage.
constexpr int kCoverageLimit = 26 * 255 / 10;

struct ToneTables {
    // Input value -> amount (0 none .. 255 full) before black generation, for
    // R->C, G->M, B->Y; with the C, M, Y balance.
    uint8_t inAmount[3][256];
    // Input value of a neutral pixel -> K amount, no balance.
    uint8_t neutralAmount[256];
    // Black generation: K amount for the gray component g = min(C, M, Y) of a
    // pixel and its chroma bucket, blackGen[chromaBucket[max - min]][g]; never
    // above g, so under-colour removal by K leaves no negative remainder.
    uint8_t blackGen[kChromaBuckets][256];
    uint8_t chromaBucket[256];
    // Under-colour removal in density, which adds up where toners overlap:
    // amount -> optical density (x 1000) the printer model gives it, per
    // plane C, M, Y, K, and back for C, M, Y (the largest amount at most
    // that dense), so K takes from C, M and Y just the darkness it adds.
    uint16_t density[4][256];
    // Largest level[p][a] - a over the planes and amounts: a pixel whose
    // amounts add up to at most the coverage limit less four times this
    // cannot pass the limit.
    int levelExcess;
    uint8_t amountOfDensity[3][kDensitySteps];
    // Amount -> level (0 no toner .. 255 solid), planes C, M, Y, K; with the
    // chroma gain (C, M, Y), the K balance (K), the printer model's tone
    // curve and the toner mode (all).
    uint8_t level[4][256];
    // The same without the toner mode: solid edges of dark features keep it.
    uint8_t fullLevel[4][256];
    // Gray input -> K level: level[K][neutralAmount[v]].
    uint8_t grayLevel[256];
    // Contone output of the scan conversion.
    uint8_t contone[256];
};

void buildToneTables(const ToneParams& params, ToneTables& tables);

// The screen compares a pixel's level with a threshold t. These turn the
// thresholds into the domain of the curve's argument, so that a line is
// screened without looking its levels up:
//   level[a] > t  <=>  a > amountThreshold[t]    (level non-decreasing, level[0] = 0)
//   grayLevel[v] > t  <=>  v < inputThreshold[t] (grayLevel non-increasing, grayLevel[255] = 0)
void amountThresholds(const uint8_t level[256], uint8_t amountThreshold[256]);
void inputThresholds(const uint8_t grayLevel[256], uint8_t inputThreshold[256]);

}  // namespace kolris
