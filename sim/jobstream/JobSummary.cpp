// One-line text summaries of a job and its pages, as support staff read them.
#include "JobSummary.h"

#include <cstdio>

namespace zeltrak::sim {

namespace {

// Legal and 16K share paper code 8; Legal is 355.6 mm long, 16K 260 mm.
constexpr uint16_t kLegalMinHeight = 3300;

// One decimal place, rounded by printf: 10.06 gives "10.1%".
std::string percent(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", v);
    return buf;
}

// A null pointer and an empty value both show as "-", so "DUPLEX=" in the job reads duplex=-.
std::string value_or_dash(const std::string* v)
{
    return v && !v->empty() ? *v : "-";
}

}  // namespace

std::string paper_name(const JobPage& page)
{
    switch (page.paper_code) {
    case 0: return "Custom";
    case 1: return "Letter";
    case 2: return "A4";
    // Code 3 is A5LEF when the paper is wider than tall, e.g. 2100 x 1480 tenths.
    case 3: return page.paper_width > page.paper_height ? "A5LEF" : "A5";
    case 4: return "A6";
    case 5: return "B5";
    case 6: return "B6";
    case 7: return "Executive";
    // Heights are in tenths of a millimetre: 3556 gives Legal, 2600 gives 16K.
    case 8: return page.paper_height >= kLegalMinHeight ? "Legal" : "16K";
    case 11: return "B6LEF";
    default: return "paper#" + std::to_string(page.paper_code);
    }
}

std::string job_summary(const JobStream& job)
{
    // Pages cut short by a framing error stay in job.pages with complete false and are not
    // counted.
    size_t pages = 0;
    for (const JobPage& p : job.pages)
        pages += p.complete ? 1 : 0;
    // A stream with no job end shows eoj=NONE.
    const char* end = job.end == JobEnd::Eoj ? "EOJ" : job.end == JobEnd::EojAbort ? "ABORT" : "NONE";
    return "job: usb=" + std::string(job.usb ? "yes" : "no") + " pages=" + std::to_string(pages) +
           " duplex=" + value_or_dash(job.setting("DUPLEX")) +
           " rendermode=" + value_or_dash(job.setting("RENDERMODE")) +
           " resolution=" + value_or_dash(job.setting("RESOLUTION")) +
           " gdiem=" + value_or_dash(job.setting("GDIEM")) + " eoj=" + end +
           " keepalive=" + std::to_string(job.keepalive_count);
}

std::string page_summary(const JobPage& page, int number, PageContent content, const std::vector<PlaneInk>& inks)
{
    std::string s = "page " + std::to_string(number) + ": " + paper_name(page) + " " + std::to_string(page.width) +
                    "x" + std::to_string(page.lines) + " " + std::to_string(page.resolution) + "dpi ";
    if (page.color)
        s += "color compressed=" + std::to_string(page.compressed) + " (Y=" + std::to_string(page.length_y) +
             " M=" + std::to_string(page.length_m) + " C=" + std::to_string(page.length_c) +
             " K=" + std::to_string(page.length_k) + ")";
    else
        s += "gray compressed=" + std::to_string(page.compressed) + " (K=" + std::to_string(page.length_k) + ")";

    switch (content) {
    case PageContent::Decoded: {
        s += " ink=";
        // Letters print in CMYK order whatever the order of inks; a letter absent from inks is
        // skipped and only its first match is used. For example, inks {K, Y} on a colour page give
        // "ink=Y:.. K:..", and empty inks leave " ink=" bare.
        const char* order = page.color ? "CMYK" : "K";
        bool first = true;
        for (const char* n = order; *n; ++n) {
            for (const PlaneInk& ink : inks) {
                if (ink.name != *n)
                    continue;
                s += (first ? "" : " ") + std::string(1, *n) + ":" + percent(ink.coverage);
                first = false;
                break;
            }
        }
        break;
    }
    case PageContent::Encrypted: s += " encrypted"; break;
    case PageContent::NoData: s += " nodata"; break;
    case PageContent::Undecodable: s += " undecodable"; break;
    }
    // Appended after the content word, so a cancelled page without data ends " nodata cancelled".
    if (page.cancelled)
        s += " cancelled";
    return s;
}

}  // namespace zeltrak::sim
