// Reading the filter's output back: parse, decode, find marks.
#pragma once

#include "FilterHarness.h"
#include "JobStreamReader.h"
#include "PlaneDecoder.h"

#include <string>
#include <vector>

namespace zeltrak::test {

struct Parsed {
    sim::JobStream job;
    std::vector<std::vector<sim::DecodedPlane>> planes;  // per page
};

// Parses and decodes a job stream, failing the test on any framing error.
// The stream must outlive the result.
Parsed parse(const std::string& stream, const sim::DecodeOptions& options = {});

// The first line of a plane that carries toner, or -1.
int firstInkedLine(const sim::DecodedPlane& plane);
// That line of every page's K plane (-2 for a page without one).
std::vector<int> markedLines(const Parsed& p);
// One pixel of a decoded plane.
int bitAt(const sim::DecodedPlane& plane, unsigned x, unsigned y);
// Writes a plane, from line `firstLine` to its end, as a PBM file.
void writePbm(const sim::DecodedPlane& plane, const std::string& path, unsigned firstLine = 0);

std::string writePages(const std::string& name, const std::vector<RasterPage>& pages);

}  // namespace zeltrak::test
