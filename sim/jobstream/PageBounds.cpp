// How large a page may be, judged by the paper and resolution its own start record announces.
#include "PageBounds.h"

#include <algorithm>
#include <string>

namespace zeltrak::sim {

namespace {

// Checks a page's resolution, paper size, line width and line count, in that order. Each later
// limit is derived from the paper dimensions that the record gives in tenths of a millimetre. The
// first failing check fills err with the offending field's offset and a message and returns -1;
// otherwise 0. Width is bounded at a fixed engine resolution, lines at the page's own resolution.
constexpr uint32_t kTenthsPerInch = 254;
constexpr uint32_t kEngineResolution = 1200;
// 512 pixels of rounding at 600 dpi, scaled to the engine's 1200.
constexpr uint32_t kWidthRounding = 1024;

std::string mm(uint16_t tenths)
{
    // Formats tenths as millimetres: 2970 gives "297.0 mm".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " mm";
}

}  // namespace

uint32_t max_line_width(uint16_t paperWidth)
{
    // Rounded up, then widened: A4's 2100 tenths give ceil(2,520,000 / 254) = 9922, plus 1024 is
    // 10946.
    return (uint32_t(paperWidth) * kEngineResolution + kTenthsPerInch - 1) / kTenthsPerInch + kWidthRounding;
}

// Example: A4's 2970 tenths at 600 dpi give 2971 * 1200 / 254 = 14036, plus 1 is 14037.
uint32_t max_page_lines(uint16_t paperHeight, uint16_t resolution)
{
    // The record's tenths are rounded: a tenth more covers the rounding, one
    // line more the page's last partial line.
    return (uint32_t(paperHeight) + 1) * 2 * resolution / kTenthsPerInch + 1;
}

int check_page_bounds(const JobPage& p, JobStreamError& err)
{
    const size_t at = p.record_offset;
    if (p.resolution < kMinResolution || p.resolution > kMaxResolution) {
        err = {at + page_record::kResolution, "resolution " + std::to_string(p.resolution) + " dpi is outside " +
                                          std::to_string(kMinResolution) + ".." + std::to_string(kMaxResolution)};
        return -1;
    }
    const uint16_t shortSide = std::min(p.paper_width, p.paper_height);
    const uint16_t longSide = std::max(p.paper_width, p.paper_height);
    // The error names paper width when that value is zero or over the short-side limit, otherwise
    // paper height.
    if (shortSide == 0 || shortSide > kMaxPaperShortSide || longSide > kMaxPaperLongSide) {
        const size_t field = p.paper_width == 0 || p.paper_width > kMaxPaperShortSide ? page_record::kPaperWidth
                                                                                      : page_record::kPaperHeight;
        err = {at + field, "paper of " + mm(p.paper_width) + " x " + mm(p.paper_height) +
                               " is not one the printer takes"};
        return -1;
    }
    if (p.width > max_line_width(p.paper_width)) {
        err = {at + page_record::kWidth, "line width " + std::to_string(p.width) + " is wider than paper " +
                                     mm(p.paper_width) + " wide can hold (" +
                                     std::to_string(max_line_width(p.paper_width)) + ")"};
        return -1;
    }
    const uint32_t lines = max_page_lines(p.paper_height, p.resolution);
    if (p.lines > lines) {
        err = {at + page_record::kLines, std::to_string(p.lines) + " lines are more than paper " + mm(p.paper_height) +
                                     " high holds at " + std::to_string(p.resolution) + " dpi (" +
                                     std::to_string(lines) + ")"};
        return -1;
    }
    return 0;
}

}  // namespace zeltrak::sim
