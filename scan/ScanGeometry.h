// The geometry of a scan: scanned and output resolutions, widths and lines.
#pragma once

#include "common/Export.h"

struct ScanSettings;

// Paper sizes of the paperSize choice, in 1/1000 inch.
struct ScanPaper {
    int width;
    int height;
};
ZELTRAK_EXPORT ScanPaper scan_paper(int paperSize);

// Fills the computed fields of the settings from resolution, colorMode,
// paperSize and raw. Returns 0, or -1 for a paper size outside the table.
//   resolution -> (scan x, scan y, output): 0 (300, 300, 100), 1 (300, 300,
//   200), 3 (600, 600, 600), 4 (1200, 600, 1200), others (300, 300, 300).
//   colour mode -> (scan bits, output bits, output width multiple): black and
//   white (8, 1, 32), grey (8, 8, 4), colour (24, 24, 4).
//   scan width = scan x * paper width (truncated) rounded up to 32; scan
//   lines = scan y * paper height; output width = output x * paper width
//   rounded up to the mode's multiple; output lines = output y * paper height.
ZELTRAK_EXPORT int compute_scan_geometry(ScanSettings* settings);
