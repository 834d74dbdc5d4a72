// Scaling of scanned lines into contone (or 1-bit) output lines.
#include "ScanConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kolris {
namespace {

// Source position of output position o for a scale x 10000, pixel centres
// aligned.
double sourcePos(long o, uint32_t scale) { return (double(o) + 0.5) * 10000.0 / double(scale) - 0.5; }

}  // namespace

ScanConverter::ScanConverter(const ScanSetup& s)
    : width_(s.width),
      rgbIn_(s.rgbIn),
      outputMode_(s.outputMode),
      scaleY_(s.scaleY ? s.scaleY : 10000),
      nearest_(s.nearest) {
    // A scale of 0 counts as 10000, which is 1:1.
    const uint32_t scaleX = s.scaleX ? s.scaleX : 10000;
    // Output width is rounded to nearest and is at least 1. For example, width 1000 at scaleX
    // 15000 gives (15000000 + 5000) / 10000 = 1500.
    outWidth_ = int(std::max<long>(1, (long(width_) * scaleX + 5000) / 10000));
    inBytes_ = size_t(width_) * (rgbIn_ ? 3 : 1);
    lineBytes_ = outputMode_ == 24 ? size_t(outWidth_) * 3
                 : outputMode_ == 1 ? (size_t(outWidth_) + 7) / 8
                                    : size_t(outWidth_);
    std::memcpy(tone_, s.tone, sizeof tone_);
    x0_.resize(outWidth_);
    x1_.resize(outWidth_);
    wx_.resize(outWidth_);
    for (int o = 0; o < outWidth_; ++o) {
        // With scale 20000, output 3 maps to 3.5 * 0.5 - 0.5 = 1.25, giving x0 1, x1 2 and wx
        // lround(0.25 * 256) = 64. Output 0 maps to -0.25, which is clamped to 0.
        const double sx = std::clamp(sourcePos(o, scaleX), 0.0, double(width_ - 1));
        if (nearest_) {
            x0_[o] = x1_[o] = int(std::lround(sx));
            wx_[o] = 0;
        } else {
            x0_[o] = int(sx);
            // Clamping x1 keeps the right edge inside the line.
            x1_[o] = std::min(x0_[o] + 1, width_ - 1);
            wx_[o] = uint16_t(std::lround((sx - x0_[o]) * 256.0));
        }
    }
    scratch_.resize(size_t(outWidth_) * 3);
}

long ScanConverter::firstOutput(long inputLine) const {
    return long((int64_t(inputLine) * scaleY_ + 5000) / 10000);
}

void ScanConverter::sampleRow(const uint8_t* row0, const uint8_t* row1, unsigned wy, uint8_t* px) {
    const int channels = rgbIn_ ? 3 : 1;
    for (int o = 0; o < outWidth_; ++o) {
        const unsigned wx = wx_[o];
        for (int ch = 0; ch < channels; ++ch) {
            const unsigned a = row0[x0_[o] * channels + ch], b = row0[x1_[o] * channels + ch];
            const unsigned c = row1[x0_[o] * channels + ch], d = row1[x1_[o] * channels + ch];
            const unsigned top = a * (256 - wx) + b * wx, bottom = c * (256 - wx) + d * wx;
            // Both weight pairs sum to 256, so the product scales by 65536. Adding 32768 rounds
            // before the shift, and 255 * 65536 fits in unsigned.
            px[o * channels + ch] = uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
        }
    }
}

void ScanConverter::convertLine(const uint8_t* chunk, int lines, long chunkStart, long outLine, uint8_t* out) {
    // The position is taken relative to the chunk and clamped, so lines near a chunk edge repeat
    // its first or last line.
    const double sy = std::clamp(sourcePos(outLine, scaleY_) - double(chunkStart), 0.0, double(lines - 1));
    int y0, y1;
    unsigned wy;
    if (nearest_) {
        y0 = y1 = int(std::lround(sy));
        wy = 0;
    } else {
        y0 = int(sy);
        y1 = std::min(y0 + 1, lines - 1);
        wy = unsigned(std::lround((sy - y0) * 256.0));
    }
    uint8_t* px = scratch_.data();
    sampleRow(chunk + size_t(y0) * inBytes_, chunk + size_t(y1) * inBytes_, wy, px);

    const int n = outWidth_;
    if (outputMode_ == 24) {
        for (int o = 0; o < n; ++o)
            for (int ch = 0; ch < 3; ++ch) out[3 * o + ch] = tone_[px[rgbIn_ ? 3 * o + ch : o]];
        return;
    }
    // Gray: luminance of an RGB input.
    for (int o = 0; o < n; ++o) {
        // The weights sum to 256, so white stays (255 * 256 + 128) >> 8 = 255. Writing px[o] never
        // overwrites an RGB sample at 3o or beyond that is still to be read.
        const uint8_t v = rgbIn_ ? uint8_t((77 * px[3 * o] + 150 * px[3 * o + 1] + 29 * px[3 * o + 2] + 128) >> 8)
                                 : px[o];
        px[o] = tone_[v];
    }
    if (outputMode_ == 8) {
        std::memcpy(out, px, size_t(n));
        return;
    }
    // In 1-bit mode, tones of 128 and above set a bit, with the first pixel in the MSB.
    std::memset(out, 0, lineBytes_);
    for (int o = 0; o < n; ++o)
        if (px[o] >= 128) out[o / 8] |= uint8_t(0x80 >> (o % 8));
}

}  // namespace kolris
