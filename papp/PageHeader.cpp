// A page's raster header as the filter would have it from a CUPS queue.
#include "PageHeader.h"

#include "ppd/ModelTable.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zeltrak::papp {

void fitPageHeader(cups_page_header2_t& header, const pappl_pr_options_t& options, bool collate)
{
    header.NumCopies = unsigned(options.copies > 0 ? options.copies : 1);
    header.Collate = collate ? CUPS_TRUE : CUPS_FALSE;
    for (const models::MediaType& t : models::mediaTypes())
        if (std::strcmp(options.media.type, t.pwgName) == 0)
            header.cupsMediaType = unsigned(t.cupsMediaType);

    // IPP clients size pages in hundredths of millimetres and truncate to
    // points (A4 arrives as 595 x 841); the printer's paper table knows the
    // sizes in the points of the PPD.
    for (const models::MediaSize& m : models::mediaSizes()) {
        const int dw = int(header.PageSize[0]) - m.widthPt;
        const int dl = int(header.PageSize[1]) - m.lengthPt;
        if (std::abs(dw) <= 1 && std::abs(dl) <= 1) {
            header.PageSize[0] = unsigned(m.widthPt);
            header.PageSize[1] = unsigned(m.lengthPt);
            break;
        }
    }
}

size_t cropToPrintableArea(cups_page_header2_t& header)
{
    const unsigned res = header.HWResolution[0];
    if (res == 0 || header.cupsBitsPerPixel == 0 || header.cupsBitsPerPixel % 8 != 0)
        return 0;
    const uint64_t fullWidth = uint64_t(header.PageSize[0]) * res / 72;
    if (uint64_t(header.cupsWidth) + 1 < fullWidth)
        return 0;
    const auto left = uint64_t(std::lround(models::kSideMarginPt * res / 72.0));
    const auto width = uint64_t(std::lround((header.PageSize[0] - 2 * models::kSideMarginPt) * res / 72.0));
    if (width == 0 || left + width > header.cupsWidth)
        return 0;
    const unsigned bytesPerPixel = header.cupsBitsPerPixel / 8;
    header.cupsWidth = unsigned(width);
    header.cupsBytesPerLine = unsigned(width) * bytesPerPixel;
    return size_t(left) * bytesPerPixel;
}

}  // namespace zeltrak::papp
