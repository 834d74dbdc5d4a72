// JBIG compression of the page planes.
#include "JbigPlane.h"

extern "C" {
#include <jbig.h>
}

namespace zeltrak::filter {

namespace {

constexpr size_t kHeaderSize = 20;

void appendOutput(unsigned char* start, size_t len, void* file)
{
    static_cast<JbigStream*>(file)->insert(static_cast<JbigStream*>(file)->end(), start, start + len);
}

void encode(int width, int height, const uint8_t* plane, JbigStream& out)
{
    unsigned char* bitmaps[1] = {const_cast<unsigned char*>(plane)};
    jbg_enc_state state;
    jbg_enc_init(&state, (unsigned long)width, (unsigned long)height, 1, bitmaps, appendOutput, &out);
    jbg_enc_layers(&state, 0);
    jbg_enc_options(&state, 0, JBG_SDRST | JBG_DELAY_AT | JBG_LRLTWO, kJbigStripeLines, 0, 0);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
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
    encode(width, height, plane, out);
    return 1;
}

JbigStream jbigHeader(int width, int height)
{
    // The encoder's own header for a one-line plane, with the plane's height
    // (bytes 8..11, most significant first) put in.
    const std::vector<uint8_t> line(size_t(width) / 8, 0);
    JbigStream out;
    encode(width, 1, line.data(), out);
    out.resize(kHeaderSize);
    for (int i = 0; i < 4; ++i)
        out[8 + size_t(i)] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    return out;
}

void jbigStripe(int width, int lines, const uint8_t* rows, JbigStream& out)
{
    JbigStream one;
    one.reserve(size_t(width) / 8 * size_t(lines) / 16 + 256);
    encode(width, lines, rows, one);
    out.insert(out.end(), one.begin() + kHeaderSize, one.end());
}

void setPlaneLengths(gdiStartPage& record, const PageStreams& streams, bool colour)
{
    record.lengthK = uint32_t(streams.plane[PagePlanes::K].size());
    record.lengthC = colour ? uint32_t(streams.plane[PagePlanes::C].size()) : 0;
    record.lengthM = colour ? uint32_t(streams.plane[PagePlanes::M].size()) : 0;
    record.lengthY = colour ? uint32_t(streams.plane[PagePlanes::Y].size()) : 0;
    record.compressedTotal = record.lengthK + record.lengthC + record.lengthM + record.lengthY;
}

}  // namespace zeltrak::filter
