// Writing decoded planes as image files: full-size PBM and small PNG previews.
#pragma once

#include "PlaneDecoder.h"

#include <string>
#include <vector>

namespace zeltrak::sim {

// Previews are shrunk by a whole factor so that they are at most this high
// (and twice as wide).
inline constexpr unsigned kPreviewMaxHeight = 1000;

// The smallest whole factor that brings lines down to max_height or less and
// width to twice that or less.
unsigned preview_factor(uint32_t width, uint32_t lines, unsigned max_height = kPreviewMaxHeight);

// A plane shrunk for a preview: the toner coverage 0..1 of every factor x
// factor block, row by row. Small enough to keep while the next plane is
// decoded.
struct PlanePreview {
    char name = 'K';
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> cover;

    bool empty() const { return width == 0 || height == 0; }
};

// The preview of a plane; empty when the plane is malformed or has no lines.
PlanePreview make_preview(const DecodedPlane& plane, unsigned max_height = kPreviewMaxHeight);

// Raw PBM (P4) of the plane at full resolution, 1 = black. Returns 0 or -1.
int write_pbm(const std::string& path, const DecodedPlane& plane);

// 8-bit gray PNG of one plane's preview, toner dark. Returns 0 or -1.
int write_plane_png(const std::string& path, const PlanePreview& preview);

// RGB PNG of a colour page: the previews of the C, M, Y and K planes laid on
// white paper. Returns 0, or -1 when a plane is missing, the previews differ
// in size or the file cannot be written.
int write_color_png(const std::string& path, const std::vector<PlanePreview>& previews);

}  // namespace zeltrak::sim
