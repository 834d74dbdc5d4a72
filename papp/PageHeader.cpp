// A page's raster header as the filter would have it from a CUPS queue.
#include "PageHeader.h"

#include "ppd/ModelTable.h"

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

}  // namespace zeltrak::papp
