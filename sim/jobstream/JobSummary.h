// One-line text summaries of a job and its pages, as support staff read them.
#pragma once

#include "JobStream.h"

#include <string>
#include <vector>

namespace zeltrak::sim {

// "A4", "Letter", ... from the paper code (and the paper size where one
// code serves two sizes); "Custom" for code 0, "paper#N" for unknown codes.
std::string paper_name(const JobPage& page);

// "job: usb=yes pages=3 duplex=OFF rendermode=COLOR resolution=600 gdiem=0 eoj=EOJ keepalive=0"
// Counts only complete pages; a missing setting shows as "-".
std::string job_summary(const JobStream& job);

// How a page's planes came out of decoding.
enum class PageContent { Decoded, Encrypted, NoData, Undecodable };

// One decoded plane's toner coverage, as a percentage of all its pixels.
struct PlaneInk {
    char name = 'K';
    double coverage = 0.0;
};

// "page 1: A4 5120x7016 600dpi color compressed=N (Y=.. M=.. C=.. K=..) ink=C:1.2% M:3.4% Y:0.5% K:10.1%"
// Gray pages show "gray compressed=N (K=N) ink=K:..%". Instead of the ink
// figures: "encrypted", "nodata" or "undecodable"; " cancelled" is appended
// when the page end record says so. number counts from 1.
std::string page_summary(const JobPage& page, int number, PageContent content, const std::vector<PlaneInk>& inks);

}  // namespace zeltrak::sim
