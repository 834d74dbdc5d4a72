// How large a page may be, judged by the paper and resolution its own start record announces.
#pragma once

#include "JobStream.h"

#include <cstdint>

namespace zeltrak::sim {

// The largest media these printers take is Legal, 8.5 x 14 in, also the top
// of the custom-size range. Paper sizes are in tenths of a millimetre and
// allow for some margin beyond it, either way round.
inline constexpr uint16_t kMaxPaperShortSide = 2400;  // 240 mm
inline constexpr uint16_t kMaxPaperLongSide = 4320;   // 432 mm (17 in)
// The engine prints at 600 or 1200 dpi; rasters come at those resolutions.
inline constexpr uint16_t kMinResolution = 72;
inline constexpr uint16_t kMaxResolution = 1200;

// The widest line a page of that paper width may carry. The line is laid out
// at the engine's resolution (at most 1200 dpi), which the record does not
// carry, and table sizes are rounded up to 512 pixels at 600 dpi.
uint32_t max_line_width(uint16_t paperWidth);
// The most lines a page of that paper height may carry at that horizontal
// resolution, allowing a vertical resolution up to twice the horizontal.
uint32_t max_page_lines(uint16_t paperHeight, uint16_t resolution);

// Checks a page's resolution, paper size, line width and line count against
// each other. Returns 0, or -1 with err at the offending field (offset in
// the stream, from the page's record offset).
int check_page_bounds(const JobPage& page, JobStreamError& err);

}  // namespace zeltrak::sim
