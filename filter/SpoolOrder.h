// The order in which spooled pages leave the filter.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::filter {

struct SpoolStep {
    int page;                 // 1-based page number
    std::string progress;     // the "INFO:" line written before the page, may be empty
};

// The page sequence of a spooled job: N pages, Q copies. duplexMode is
// g_DuplexMode, collate the filter-made collated copies. The lead line
// ("INFO: Collate OFF, or Copies = 1") is returned in `lead`.
std::vector<SpoolStep> spoolOrder(int duplexMode, bool autoDuplex, bool collate, int copies, int pages,
                                  std::string& lead);

}  // namespace zeltrak::filter
