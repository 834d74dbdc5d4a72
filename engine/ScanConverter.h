// Scaling of scanned lines into contone (or 1-bit) output lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kolris {

struct ScanSetup {
    int width = 0;          // input pixels per line
    bool rgbIn = false;
    int outputMode = 8;     // 1, 8 or 24
    uint32_t scaleX = 10000;
    uint32_t scaleY = 10000;
    bool nearest = false;
    uint8_t tone[256];      // applied to every output channel
};

class ScanConverter {
public:
    explicit ScanConverter(const ScanSetup& setup);

    size_t lineBytes() const { return lineBytes_; }
    // First output line that input line n leads to; output lines of a chunk
    // of input lines [n0, n1) are firstOutput(n0) .. firstOutput(n1) - 1.
    long firstOutput(long inputLine) const;
    // Writes output line `outLine` sampled from the chunk of `lines` input
    // lines that starts at input line `chunkStart`.
    void convertLine(const uint8_t* chunk, int lines, long chunkStart, long outLine, uint8_t* out);

private:
    void sampleRow(const uint8_t* row0, const uint8_t* row1, unsigned wy, uint8_t* gray);

    int width_, outWidth_;
    bool rgbIn_;
    int outputMode_;
    uint32_t scaleY_;
    bool nearest_;
    size_t inBytes_, lineBytes_;
    uint8_t tone_[256];
    std::vector<int> x0_, x1_;
    std::vector<uint16_t> wx_;     // weight of x1, 0..256
    std::vector<uint8_t> scratch_; // one output line of samples (1 or 3 per pixel)
};

}  // namespace kolris
