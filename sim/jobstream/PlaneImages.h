// Writing decoded planes as image files: full-size PBM and small PNG previews.
#pragma once

#include "PlaneDecoder.h"

#include <string>
#include <vector>

namespace zeltrak::sim {

// Previews are shrunk by a whole factor so that they are at most this high.
inline constexpr unsigned kPreviewMaxHeight = 1000;

// The smallest whole factor that brings lines down to max_height or less.
unsigned preview_factor(uint32_t lines, unsigned max_height = kPreviewMaxHeight);

// Raw PBM (P4) of the plane at full resolution, 1 = black. Returns 0 or -1.
int write_pbm(const std::string& path, const DecodedPlane& plane);

// 8-bit gray PNG of one plane, toner dark, each pixel the average of a
// factor x factor block. Returns 0 or -1.
int write_plane_png(const std::string& path, const DecodedPlane& plane, unsigned max_height = kPreviewMaxHeight);

// RGB PNG of a colour page: the C, M, Y and K planes laid on white paper.
// Returns 0, or -1 when a plane is missing or the file cannot be written.
int write_color_png(const std::string& path, const std::vector<DecodedPlane>& planes,
                    unsigned max_height = kPreviewMaxHeight);

}  // namespace zeltrak::sim
