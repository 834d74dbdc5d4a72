// The JBIG (ITU-T T.82) encoder for the printer's settings: one layer, the
// two-line template, no typical or deterministic prediction, no adaptive
// template moves, SDRST stripes. Its bytes are JBIG-KIT's for those settings;
// built for them alone it spends a small fraction of JBIG-KIT's time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeltrak::filter {

// Options byte of the header and the encoder-side flags, numbered as in the
// standard and JBIG-KIT's interface.
inline constexpr uint32_t kJbigLrlTwo = 0x40;
inline constexpr uint32_t kJbigTpbOn = 0x08;
inline constexpr uint32_t kJbigDelayAt = 0x100;
inline constexpr uint32_t kJbigSdrst = 0x200;

// The 20-byte header (BIH) of a one-layer plane: DL 0, D 0, P 1, XD, YD,
// L0 = `stripeLines`, no AT movement, order 0, options LRLTWO.
std::vector<uint8_t> jbigEncoderHeader(uint32_t width, uint32_t height, uint32_t stripeLines);

// Appends the coded stripe data of `lines` lines (each `stride` bytes, first
// pixel in the most significant bit, bits past `width` ignored) to `out`,
// ending with the SDRST marker FF 03. The line above the first is white;
// every stripe starts with a fresh coder and fresh probabilities, so any
// range of stripes can be coded on its own and the ranges joined in order.
// No global state: any number of threads may code at once.
void jbigEncodeStripe(uint32_t width, uint32_t lines, const uint8_t* rows, size_t stride,
                      std::vector<uint8_t>& out);

// The whole stream (header and every stripe of `stripeLines` lines).
void jbigEncodePlane(uint32_t width, uint32_t height, uint32_t stripeLines, const uint8_t* plane,
                     size_t stride, std::vector<uint8_t>& out);

}  // namespace zeltrak::filter
