// The order in which spooled pages leave the filter.
#include "SpoolOrder.h"

#include <cstdio>

namespace zeltrak::filter {

namespace {

// Formats into a 256-byte buffer, so a longer line is cut short.
template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    char line[256];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

}  // namespace

// Without duplex and without collated copies the list is empty; lead is cleared on every call.
// Example, duplexMode 0, collate, 2 copies, 3 pages: 1,2,3,1,2,3.
std::vector<SpoolStep> spoolOrder(int duplexMode, bool autoDuplex, bool collate, int copies, int pages,
                                  std::string& lead)
{
    std::vector<SpoolStep> steps;
    lead.clear();
    const bool passes = collate && copies > 1;
    if (duplexMode == 0) {
        if (passes)
            for (int pass = 0; pass < copies; ++pass)
                for (int p = 1; p <= pages; ++p)
                    steps.push_back({p, {}});
        return steps;
    }
    if (autoDuplex) {
        if (passes) {
            // The count in brackets runs down: with 3 copies the passes show 2/3, 1/3, 0/3. Side
            // is p % 2, so page 1 is side-1 and page 2 side-0.
            for (int pass = 0; pass < copies; ++pass)
                for (int p = 1; p <= pages; ++p)
                    steps.push_back({p, format("INFO: Printing side-%d page %d... (%d/%d)\n", p % 2, p,
                                               copies - pass - 1, copies)});
        } else {
            lead = "INFO: Collate OFF, or Copies = 1\n";
            for (int p = 1; p <= pages; ++p)
                steps.push_back({p, format("INFO: Printing side-%d page %d ...\n", p % 2, p)});
        }
        return steps;
    }
    // Manual duplex: the even pages go first, the stack is turned over, then
    // the odd pages.
    if (passes) {
        // Every copy's even pages come before any odd page: 5 pages, 2 copies give
        // 2,4,2,4,1,3,5,1,3,5.
        for (int pass = 1; pass <= copies; ++pass)
            for (int p = 2; p <= pages; p += 2)
                steps.push_back({p, format("INFO: Printing side-1 page %d... (%d/%d)\n", p, pass, copies)});
        for (int pass = 1; pass <= copies; ++pass)
            for (int p = 1; p <= pages; p += 2)
                steps.push_back({p, format("INFO: Printing side-2 page %d... (%d/%d)\n", p, pass, copies)});
    } else {
        lead = "INFO: Collate OFF, or Copies = 1\n";
        // 5 pages give 2,4,1,3,5; a one-page job has no even page, so only page 1 is sent.
        for (int p = 2; p <= pages; p += 2)
            steps.push_back({p, format("INFO: Printing side-2 page %d ...\n", p)});
        for (int p = 1; p <= pages; p += 2)
            steps.push_back({p, format("INFO: Printing side-1 page %d ...\n", p)});
    }
    return steps;
}

}  // namespace zeltrak::filter
