// JBIG compression of the page planes.
#include "JbigPlane.h"

extern "C" {
#include <jbig.h>
}

#include <thread>

namespace zeltrak::filter {

namespace {

void appendOutput(unsigned char* start, size_t len, void* file)
{
    static_cast<JbigStream*>(file)->insert(static_cast<JbigStream*>(file)->end(), start, start + len);
}

}  // namespace

int JBIGCompress(int width, int height, const uint8_t* plane, JbigStream& out)
{
    out.clear();
    if (width <= 0 || height <= 0 || !plane)
        return 0;
    // Most planes compress to a small fraction of their size; the vector
    // grows beyond this when they do not.
    out.reserve(size_t(width) / 8 * size_t(height) / 16 + 1024);
    unsigned char* bitmaps[1] = {const_cast<unsigned char*>(plane)};
    jbg_enc_state state;
    jbg_enc_init(&state, (unsigned long)width, (unsigned long)height, 1, bitmaps, appendOutput, &out);
    jbg_enc_layers(&state, 0);
    jbg_enc_options(&state, 0, JBG_SDRST | JBG_DELAY_AT | JBG_LRLTWO, 128, 0, 0);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
    return 1;
}

int compressPage(const PagePlanes& planes, PageStreams& out)
{
    if (!planes.colour)
        return JBIGCompress(planes.width, planes.lines, planes.plane[PagePlanes::K].data(),
                            out.plane[PagePlanes::K]);
    int results[4] = {};
    std::thread workers[4];
    for (int p = 0; p < 4; ++p)
        workers[p] = std::thread([&, p] {
            results[p] = JBIGCompress(planes.width, planes.lines, planes.plane[p].data(), out.plane[p]);
        });
    // K first, then C, M, Y.
    for (int p : {PagePlanes::K, PagePlanes::C, PagePlanes::M, PagePlanes::Y})
        workers[p].join();
    return results[0] & results[1] & results[2] & results[3];
}

}  // namespace zeltrak::filter
