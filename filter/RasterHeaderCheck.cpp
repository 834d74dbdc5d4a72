// Sanity checks on a raster page header before any buffer is sized from it.
#include "RasterHeaderCheck.h"

#include <cstdint>
#include <cstdio>

namespace zeltrak::filter {

std::string checkRasterHeader(const cups_page_header2_t& h, int lineWidth)
{
    char why[256];
    if (h.cupsBitsPerPixel != 8 && h.cupsBitsPerPixel != 24) {
        std::snprintf(why, sizeof why, "%u bits per pixel (8 gray or 24 RGB expected)", h.cupsBitsPerPixel);
        return why;
    }
    if (h.cupsBitsPerColor != 8 || (h.cupsBitsPerPixel == 24 && rawValue(h.cupsColorOrder) != CUPS_ORDER_CHUNKED))
        return "only 8 bits per colour in chunked order are supported";
    if (h.cupsWidth == 0 || h.cupsHeight == 0)
        return "the page has no pixels";
    if (h.cupsHeight > kMaxPageLines) {
        std::snprintf(why, sizeof why, "%u lines is more than %u", h.cupsHeight, kMaxPageLines);
        return why;
    }
    // The lines of a page are those its length holds at its resolution (one
    // more for rounding): more would be paper the page does not have.
    const unsigned yres = h.HWResolution[1] ? h.HWResolution[1] : h.HWResolution[0];
    if (yres == 0)
        return "the page has no resolution";
    const uint64_t pageLines = uint64_t(h.PageSize[1]) * yres / 72 + 1;
    if (h.cupsHeight > pageLines) {
        std::snprintf(why, sizeof why, "%u lines is more than a page of %u points holds at %u dpi",
                      h.cupsHeight, h.PageSize[1], yres);
        return why;
    }
    if (lineWidth <= 0 || lineWidth % 32 != 0 || lineWidth > 65536) {
        std::snprintf(why, sizeof why, "unusable line width %d", lineWidth);
        return why;
    }
    const uint64_t bytesPerPixel = h.cupsBitsPerPixel / 8;
    if (uint64_t(h.cupsBytesPerLine) != uint64_t(h.cupsWidth) * bytesPerPixel) {
        std::snprintf(why, sizeof why, "cupsBytesPerLine %u does not match cupsWidth %u",
                      h.cupsBytesPerLine, h.cupsWidth);
        return why;
    }
    if (h.cupsWidth > unsigned(lineWidth)) {
        std::snprintf(why, sizeof why, "a line of %u pixels is wider than the printer's %d",
                      h.cupsWidth, lineWidth);
        return why;
    }
    if (h.NumCopies > kMaxCopies) {
        std::snprintf(why, sizeof why, "%u copies is more than %u", h.NumCopies, kMaxCopies);
        return why;
    }
    // Four planes' sizes must fit the page start record's 32-bit fields.
    if (uint64_t(lineWidth) / 8 * h.cupsHeight * 4 > INT32_MAX)
        return "the page is too large";
    return {};
}

}  // namespace zeltrak::filter
