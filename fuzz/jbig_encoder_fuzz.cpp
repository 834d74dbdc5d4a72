// Fuzz target: the own JBIG encoder against JBIG-KIT's on random planes.
//
// Input: two bytes of width (1..600 pixels), one of height (1..80 lines),
// one of stripe height (1..130 lines), then the plane's bytes (repeated to
// fill it; zeros when there are none). Both encoders must give the same
// bytes, and JBIG-KIT's decoder must give the plane back.
#include "filter/JbigPlane.h"

extern "C" {
#include <jbig.h>
}

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zeltrak::filter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = 1 + int((data[0] | (data[1] << 8)) % 600);
    const int height = 1 + data[2] % 80;
    JbigSettings settings;
    settings.stripeLines = 1 + data[3] % 130;
    data += 4;
    size -= 4;
    const size_t stride = (size_t(width) + 7) / 8;
    std::vector<uint8_t> plane(stride * size_t(height), 0);
    for (size_t i = 0; size && i < plane.size(); ++i)
        plane[i] = data[i % size];
    // Bits past the width are not part of the image; JBIG-KIT's decoder
    // gives them as zeros.
    if (width % 8)
        for (size_t y = 0; y < size_t(height); ++y)
            plane[y * stride + stride - 1] &= uint8_t(0xff00u >> (width % 8));

    JbigStream ours, theirs;
    if (encodeJbigPlane(width, height, plane.data(), settings, ours) != 1 ||
        jbigKitEncodePlane(width, height, plane.data(), settings, theirs) != 1 || ours != theirs)
        std::abort();

    jbg_dec_state s;
    jbg_dec_init(&s);
    size_t used = 0;
    const int rc = jbg_dec_in(&s, ours.data(), ours.size(), &used);
    const bool same = rc == JBG_EOK && jbg_dec_getsize(&s) == plane.size() &&
                      std::equal(plane.begin(), plane.end(), jbg_dec_getimage(&s, 0));
    jbg_dec_free(&s);
    if (!same)
        std::abort();
    return 0;
}
