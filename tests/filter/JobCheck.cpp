// Reading the filter's output back: parse, decode, find marks.
#include "JobCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace zeltrak::test {

Parsed parse(const std::string& stream, const sim::DecodeOptions& options)
{
    Parsed p;
    sim::JobStreamError err;
    auto data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    // A framing error fails the test without stopping it, reporting the reader's message and byte
    // offset; the pages read so far are still decoded.
    EXPECT_EQ(sim::read_job_stream(data, p.job, err), 0) << err.message << " at " << err.offset;
    for (const auto& page : p.job.pages) {
        std::vector<sim::DecodedPlane> planes;
        // Decoded planes are pushed for every page, so planes[i] always belongs to job.pages[i].
        sim::decode_page(p.job, page, options, planes, err);
        p.planes.push_back(std::move(planes));
    }
    return p;
}

int firstInkedLine(const sim::DecodedPlane& k)
{
    // Any nonzero byte counts as toner, so a line with one set bit anywhere is found.
    for (uint32_t y = 0; y < k.lines; ++y)
        for (size_t x = 0; x < k.stride(); ++x)
            if (k.bits[y * k.stride() + x])
                return int(y);
    return -1;
}

std::vector<int> markedLines(const Parsed& p)
{
    std::vector<int> v;
    for (const auto& planes : p.planes) {
        const sim::DecodedPlane* k = sim::find_plane(planes, 'K');
        // -2 marks a page without a K plane, apart from -1 for a K plane with no toner at all.
        v.push_back(k ? firstInkedLine(*k) : -2);
    }
    return v;
}

int bitAt(const sim::DecodedPlane& pl, unsigned x, unsigned y)
{
    // Bits are packed most significant first: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
    return (pl.bits[size_t(y) * pl.stride() + x / 8] >> (7 - x % 8)) & 1;
}

void writePbm(const sim::DecodedPlane& plane, const std::string& path, unsigned firstLine)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // firstLine is clamped to the plane's height; a larger value writes a header of 0 rows and no
    // data.
    firstLine = std::min(firstLine, plane.lines);
    // P4 is binary PBM, where a set bit is black, matching how planes mark toner; each row is
    // written as `stride` bytes.
    std::fprintf(f, "P4\n%u %u\n", plane.width, plane.lines - firstLine);
    std::fwrite(plane.bits.data() + size_t(firstLine) * plane.stride(), 1,
                size_t(plane.lines - firstLine) * plane.stride(), f);
    std::fclose(f);
}

std::string writePages(const std::string& name, const std::vector<RasterPage>& pages)
{
    // Written as an uncompressed CUPS raster stream into the shared scratch directory.
    std::string path = tempPath(name);
    writeRaster(path, pages);
    return path;
}

}  // namespace zeltrak::test
