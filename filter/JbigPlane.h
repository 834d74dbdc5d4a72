// JBIG compression of the page planes.
#pragma once

#include "PagePlanes.h"

#include <cstdint>
#include <vector>

namespace zeltrak::filter {

// One plane's compressed stream. It grows as the encoder writes, so a stream
// larger than the plane itself cannot overflow.
using JbigStream = std::vector<uint8_t>;

// Compresses one plane (width a multiple of 8, width/8 bytes per line) with
// the printer's encoder settings: one bit plane, no resolution layers, order
// 0, SDRST + DELAY_AT + LRLTWO, 128 lines per stripe, no AT offset.
// Returns 1, or 0 when nothing could be compressed.
int JBIGCompress(int width, int height, const uint8_t* plane, JbigStream& out);

// Compresses every plane of a page: K alone on the calling thread for a
// gray page; C, M, Y and K on four threads at once for a colour page.
struct PageStreams {
    JbigStream plane[4];  // indexed like PagePlanes::Plane
};
int compressPage(const PagePlanes& planes, PageStreams& out);

}  // namespace zeltrak::filter
