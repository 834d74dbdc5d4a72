// Fuzz target: a captured job stream through zeltrak-jobdump's reader and plane decoder.
//
// Input: a whole job stream. The reader must stay inside it whatever its
// lengths claim and refuse pages larger than their paper; every complete
// page's planes are then decoded one at a time, as the dump does, with a
// small plane limit so that an input runs in well under a millisecond. Each
// decoded plane is counted and shrunk for a preview, which reads every byte.
#include "JobStreamReader.h"
#include "PageBounds.h"
#include "PlaneDecoder.h"
#include "PlaneImages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Planes up to 256 x 256 pixels; larger ones are refused by the decoder
// before it allocates, which the target exercises as well.
constexpr size_t kMaxPlaneBytes = 256 / 8 * 256;

volatile double gSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // A heap copy of exactly the stream, so one byte past it is a fault.
    const std::vector<uint8_t> stream(data, data + size);
    zeltrak::sim::JobStream job;
    zeltrak::sim::JobStreamError err;
    const int rc = zeltrak::sim::read_job_stream(stream, job, err);
    if (rc != 0 && err.offset > size)
        std::abort();

    zeltrak::sim::DecodeOptions options;
    options.max_plane_bytes = kMaxPlaneBytes;
    // Stands in for the block cipher: the padding checks still run.
    options.decrypt = [](std::span<const uint8_t> cipher, std::vector<uint8_t>& plain) {
        plain.assign(cipher.begin(), cipher.end());
        return 0;
    };
    for (const zeltrak::sim::JobPage& page : job.pages) {
        if (!page.complete)
            continue;
        // Every page the reader let through fits its paper.
        if (page.width > zeltrak::sim::max_line_width(page.paper_width) ||
            page.lines > zeltrak::sim::max_page_lines(page.paper_height, page.resolution))
            std::abort();
        zeltrak::sim::decode_page_planes(
            job, page, options,
            [](zeltrak::sim::DecodedPlane& plane) {
                if (plane.bits.size() != plane.stride() * plane.lines)
                    std::abort();
                const zeltrak::sim::PlanePreview preview = zeltrak::sim::make_preview(plane);
                gSink = plane.coverage() + (preview.cover.empty() ? 0.0 : preview.cover.back());
            },
            err);
    }
    return 0;
}
