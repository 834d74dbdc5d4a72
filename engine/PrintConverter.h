// Separation and screening of print lines into 1-bit planes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Screen.h"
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
    // The threshold rows of one plane that this lane meets, already turned
    // into the domain the line is compared in and tiled over the whole line.
    struct PlaneRows {
        int count = 0;
        size_t stride = 0;
        std::vector<uint8_t> thr;  // count rows of stride bytes
        const uint8_t* row(long laneLine) const { return thr.data() + size_t(laneLine % count) * stride; }
    };

    void buildRows(Plane plane, const uint8_t map[256], const PrintSetup& setup, PlaneRows& rows);

    int width_;
    size_t planeBytes_;
    size_t stride_;
    bool rgbIn_, cmykOut_, grayGuarantee_, plainComplement_;
    ToneTables tables_;
    PlaneRows rows_[4];                  // C, M, Y, K; only K without colour output
    std::vector<uint8_t> amount_[4];     // per-pixel amounts after black generation
};

}  // namespace kolris
