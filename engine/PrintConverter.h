// Separation and screening of print lines into 1-bit planes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Screen.h"
#include "Separation.h"
#include "ToneCurves.h"

namespace kolris {

struct PrintSetup {
    int width = 0;
    bool rgbIn = false;
    bool cmykOut = false;
    bool grayGuarantee = false;
    uint32_t screenField = 0;
    uint32_t cellSize = 0;
    ToneParams tone;
    int lanes = 1;
    int lane = 0;
};

class PrintConverter {
public:
    // Builds every table and buffer a line needs; a line allocates nothing.
    explicit PrintConverter(const PrintSetup& setup);

    // Bytes of one output line: one plane line (K) or four (C, M, Y, K).
    size_t lineBytes() const { return cmykOut_ ? 4 * planeBytes_ : planeBytes_; }

    // Converts one input line, the instance's line `laneLine`, into `out`.
    void convert(const uint8_t* in, long laneLine, uint8_t* out);

private:
    // The screen of one plane: each brick row already turned into the
    // domain the line is compared in and repeated to cover a line from any
    // starting offset in the brick.
    struct PlaneRows {
        int width = 0, height = 0, shift = 0, phaseX = 0, phaseY = 0, rowStep = 1;
        size_t rowBytes = 0;
        std::vector<uint8_t> thr;  // height rows of rowBytes
        const uint8_t* row(long pageLine) const;
    };

    void buildRows(Plane plane, const uint8_t map[256], const PrintSetup& setup, PlaneRows& rows);
    // Thin strokes, horizontal edges and lines (seen from `above`, the
    // page line kReach up, or null) and, when saving toner, dark
    // features.
    void refine(const uint8_t* values, const uint8_t* above, bool grayValues, int plane, long pageLine,
                uint8_t* out) const;

    int width_;
    int lanes_, lane_;
    int thinMax_;      // widest run (pixels) rendered as a thin stroke
    int edge_;         // solid edge (pixels) of dark features when saving toner
    bool tonerSave_;
    size_t planeBytes_;
    size_t stride_;
    bool rgbIn_, cmykOut_, grayGuarantee_;
    ToneTables tables_;
    uint8_t fullGrayLevel_[256];         // gray value -> K level without toner saving
    PlaneRows rows_[4];                  // C, M, Y, K; only K without colour output
    std::vector<uint8_t> amount_[4];     // per-pixel amounts after black generation
    std::vector<SeparationMemo> memo_;   // recent colours of this instance
    int depth_ = 0;                      // lines kept per plane (0: none)
    std::vector<uint8_t> above_[4];      // each plane's values on this instance's last depth_ lines
    std::vector<uint8_t> paper_;         // white values
    long lastLaneLine_ = -1;             // the last line's index
    long consecutive_ = 0;               // lines in order up to it
};

}  // namespace kolris
