// JBIG compression of the page planes.
#pragma once

#include "JbigEncoder.h"
#include "JobRecords.h"
#include "PagePlanes.h"

#include <cstdint>
#include <vector>

namespace zeltrak::filter {

// One plane's compressed stream. It grows as the encoder writes, so a stream
// larger than the plane itself cannot overflow.
using JbigStream = std::vector<uint8_t>;

// The printer's encoder settings: one bit plane, no resolution layers,
// order 0, SDRST + DELAY_AT + LRLTWO, 128 lines per stripe, no AT offset.
inline constexpr int kJbigStripeLines = 128;

// Encoder settings: lines per stripe and JBIG-KIT's option bits.
struct JbigSettings {
    uint32_t stripeLines = kJbigStripeLines;
    uint32_t options = kJbigSdrst | kJbigDelayAt | kJbigLrlTwo;
};

// Whether the project's own encoder (JbigEncoder.h) codes these settings:
// the two-line template with SDRST and no prediction, any stripe height.
bool ownEncoderCovers(const JbigSettings& settings);

// Compresses one plane of `width` pixels by `height` lines, (width + 7) / 8
// bytes a line, into `out` (replaced): with the own encoder where it covers
// the settings, else with JBIG-KIT's. Returns 1, or 0 for an empty plane.
int encodeJbigPlane(int width, int height, const uint8_t* plane, const JbigSettings& settings, JbigStream& out);

// The same with JBIG-KIT's encoder whatever the settings: the reference the
// own encoder is held to.
int jbigKitEncodePlane(int width, int height, const uint8_t* plane, const JbigSettings& settings, JbigStream& out);

// Compresses one whole plane (width a multiple of 8, width/8 bytes per line)
// with the printer's encoder settings. Returns 1, or 0 when nothing could be
// compressed.
int JBIGCompress(int width, int height, const uint8_t* plane, JbigStream& out);

// The same stream in parts. With SDRST and no AT moves every stripe is coded
// from its own lines alone, so a stripe can be compressed as soon as its
// lines are final, and the header followed by the stripes in order gives
// exactly the bytes of JBIGCompress.
//   jbigHeader: the 20-byte header of a plane of `height` lines;
//   jbigStripe: appends the coded data of `lines` (at most 128) lines.
JbigStream jbigHeader(int width, int height);
void jbigStripe(int width, int lines, const uint8_t* rows, JbigStream& out);

// The compressed planes of one page.
struct PageStreams {
    JbigStream plane[4];  // indexed like PagePlanes::Plane
};

// Puts the streams' lengths into the page start record: K (and C, M, Y on a
// colour page, else 0) and their total.
void setPlaneLengths(gdiStartPage& record, const PageStreams& streams, bool colour);

}  // namespace zeltrak::filter
