// A page's raster header as the filter would have it from a CUPS queue:
// copies, collation and media type from the job's IPP attributes, and the
// page size of the model's paper when the client's size is that paper
// rounded.
#pragma once

#include <pappl/pappl.h>

namespace zeltrak::papp {

void fitPageHeader(cups_page_header2_t& header, const pappl_pr_options_t& options, bool collate);

}  // namespace zeltrak::papp
