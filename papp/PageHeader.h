// A page's raster header as the filter would have it from a CUPS queue:
// copies, collation and media type from the job's IPP attributes, and the
// page size of the model's paper when the client's size is that paper
// rounded.
#pragma once

#include <pappl/pappl.h>

#include <cstddef>

namespace zeltrak::papp {

void fitPageHeader(cups_page_header2_t& header, const pappl_pr_options_t& options, bool collate);

// IPP clients send the whole paper width; a CUPS queue's raster covers the
// width the print head images (the paper less the side margins). Narrows a
// header of the whole width to that area and returns the byte offset of
// its first pixel in each line (0 when the raster is that area already).
size_t cropToPrintableArea(cups_page_header2_t& header);

}  // namespace zeltrak::papp
