// The geometry of a scan from the caller's choices.
#include "scan/ScanGeometry.h"

#include "scan/ScanSettings.h"

namespace {

int round_up(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

ScanPaper scan_paper(int paperSize)
{
    static const ScanPaper kPapers[] = {
        {8268, 11693},  // A4
        {5827, 8268},   // A5
        {7165, 10000},  // B5
        {8500, 11000},  // Letter
        {4000, 6000},   // 4 x 6 in photo
    };
    if (paperSize < 0 || paperSize >= int(sizeof kPapers / sizeof kPapers[0]))
        return {0, 0};
    return kPapers[paperSize];
}

int compute_scan_geometry(ScanSettings* s)
{
    const ScanPaper paper = scan_paper(s->paperSize);
    if (paper.width <= 0)
        return -1;
    switch (s->resolution) {
    case 0: s->scanXRes = 300; s->scanYRes = 300; s->outXRes = 100; break;
    case 1: s->scanXRes = 300; s->scanYRes = 300; s->outXRes = 200; break;
    case 3: s->scanXRes = 600; s->scanYRes = 600; s->outXRes = 600; break;
    case 4: s->scanXRes = 1200; s->scanYRes = 600; s->outXRes = 1200; break;
    default: s->scanXRes = 300; s->scanYRes = 300; s->outXRes = 300; break;
    }
    s->outYRes = s->outXRes;
    int multiple;
    if (s->colorMode == 1) {
        s->scanBits = 8; s->outBits = 1; multiple = 32;
    } else if (s->colorMode == 2) {
        s->scanBits = 8; s->outBits = 8; multiple = 4;
    } else {
        s->scanBits = 24; s->outBits = 24; multiple = 4;
    }
    // Dots per inch times thousandths, truncated in integers so that a size
    // such as 7.165 in never loses a pixel to rounding.
    s->scanWidth = round_up(s->scanXRes * paper.width / 1000, 32);
    s->scanLines = s->scanYRes * paper.height / 1000;
    s->outWidth = round_up(s->outXRes * paper.width / 1000, multiple);
    s->outLines = s->outYRes * paper.height / 1000;
    s->cacheKind = s->raw ? 0 : 2;
    s->outFormat = 1;
    s->expectedBytes = int64_t(s->scanLines) * s->scanWidth * (s->scanBits / 8);
    return 0;
}
