// JBIG compression of the page planes.
#include "JbigPlane.h"

extern "C" {
#include <jbig.h>
}

namespace zeltrak::filter {

namespace {

// The shared option constants must equal JBIG-KIT's bits, because ownEncoderCovers tests them and
// jbigKitEncodePlane hands the same bits to jbg_enc_options.
static_assert(kJbigLrlTwo == JBG_LRLTWO && kJbigTpbOn == JBG_TPBON && kJbigDelayAt == JBG_DELAY_AT &&
              kJbigSdrst == JBG_SDRST);

// This is JBIG-KIT's output callback: `file` is the JbigStream given to jbg_enc_init, and each
// block the encoder emits is appended at its end, so the header and stripes arrive in order.
void appendOutput(unsigned char* start, size_t len, void* file)
{
    static_cast<JbigStream*>(file)->insert(static_cast<JbigStream*>(file)->end(), start, start + len);
}

// Most planes compress to a small fraction of their size; the vector grows
// beyond this when they do not.
size_t expectedSize(int width, int height)
{
    // The reserve is a sixteenth of the packed plane plus 1024. A plane of 4960 by 7016 pixels
    // gives 620 * 7016 / 16 + 1024 = 272894 bytes.
    return (size_t(width) + 7) / 8 * size_t(height) / 16 + 1024;
}

}  // namespace

bool ownEncoderCovers(const JbigSettings& settings)
{
    // DELAY_AT is ignored because no AT pixel ever moves here. The remaining bits must be exactly
    // SDRST and LRLTWO, so TPBON, any other bit or zero stripe lines send the plane to JBIG-KIT.
    return settings.stripeLines > 0 && (settings.options & ~kJbigDelayAt) == (kJbigSdrst | kJbigLrlTwo);
}

int jbigKitEncodePlane(int width, int height, const uint8_t* plane, const JbigSettings& settings, JbigStream& out)
{
    out.clear();
    if (width <= 0 || height <= 0 || !plane)
        return 0;
    out.reserve(expectedSize(width, height));
    unsigned char* bitmaps[1] = {const_cast<unsigned char*>(plane)};
    jbg_enc_state state;
    jbg_enc_init(&state, (unsigned long)width, (unsigned long)height, 1, bitmaps, appendOutput, &out);
    jbg_enc_layers(&state, 0);
    // The arguments are order 0, stripes of settings.stripeLines lines, and 0, 0 as the AT limits,
    // so the template never moves.
    jbg_enc_options(&state, 0, int(settings.options), long(settings.stripeLines), 0, 0);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
    return 1;
}

int encodeJbigPlane(int width, int height, const uint8_t* plane, const JbigSettings& settings, JbigStream& out)
{
    if (!ownEncoderCovers(settings))
        return jbigKitEncodePlane(width, height, plane, settings, out);
    out.clear();
    if (width <= 0 || height <= 0 || !plane)
        return 0;
    out.reserve(expectedSize(width, height));
    jbigEncodePlane(uint32_t(width), uint32_t(height), settings.stripeLines, plane, (size_t(width) + 7) / 8, out);
    return 1;
}

int JBIGCompress(int width, int height, const uint8_t* plane, JbigStream& out)
{
    return encodeJbigPlane(width, height, plane, JbigSettings{}, out);
}

JbigStream jbigHeader(int width, int height)
{
    return jbigEncoderHeader(uint32_t(width), uint32_t(height), kJbigStripeLines);
}

void jbigStripe(int width, int lines, const uint8_t* rows, JbigStream& out)
{
    // Each line is width / 8 bytes here, so this expects a width that is a multiple of 8, unlike
    // the rounded-up lines of encodeJbigPlane.
    jbigEncodeStripe(uint32_t(width), uint32_t(lines), rows, size_t(width) / 8, out);
}

void setPlaneLengths(gdiStartPage& record, const PageStreams& streams, bool colour)
{
    record.lengthK = uint32_t(streams.plane[PagePlanes::K].size());
    // On a gray page C, M and Y count as 0, so the total is K's length alone.
    record.lengthC = colour ? uint32_t(streams.plane[PagePlanes::C].size()) : 0;
    record.lengthM = colour ? uint32_t(streams.plane[PagePlanes::M].size()) : 0;
    record.lengthY = colour ? uint32_t(streams.plane[PagePlanes::Y].size()) : 0;
    record.compressedTotal = record.lengthK + record.lengthC + record.lengthM + record.lengthY;
}

}  // namespace zeltrak::filter
