// The scan path's binding of the colour engine.
#include "scan/KolrisApi.h"

#include "common/Log.h"
#include "engine/kolris.h"
#include "scan/ScanSettings.h"

#include <cstring>

namespace {

// output / scan resolution x 10000, rounded.
uint32_t scale(int out, int scan)
{
    // For example, output 100 over scan 300 gives (1000000 + 150) / 300 = 3333. A scan resolution
    // of 0 or less gives 10000, which is 1:1.
    return scan > 0 ? uint32_t((int64_t(out) * 10000 + scan / 2) / scan) : 10000;
}

}  // namespace

KolrisApi::~KolrisApi()
{
    endjob();
}

int KolrisApi::caculate_parameter(const ScanSettings& s)
{
    // A second set-up first ends the job of the previous one.
    endjob();
    KolrisParam p;
    // Fields not set below stay 0.
    std::memset(&p, 0, sizeof p);
    p.flags = uint32_t(s.engineFlags);
    p.width = uint32_t(s.scanWidth);
    p.scaleX = scale(s.outXRes, s.scanXRes);
    p.scaleY = scale(s.outYRes, s.scanYRes);
    p.colourSpace = s.scanBits == 24 ? KOLRIS_SPACE_RGB : KOLRIS_SPACE_GRAY;
    p.outputMode = s.outBits == 1 ? KOLRIS_OUTPUT_BW1 : s.outBits == 8 ? KOLRIS_OUTPUT_GRAY8 : KOLRIS_OUTPUT_RGB24;
    const long handle = InitKOLRIS(&p);
    if (handle < 0)
        return -1;
    int adjust[KOLRIS_ADJUST_INTS] = {};
    // For example, brightness 75 gives 50, and 50 gives 0.
    adjust[8] = (s.brightness - 50) * 2;
    adjust[13] = (s.contrast - 50) * 2;
    if (StartAdjustJob(handle, adjust) != 0 || CreateKOLRIS(handle) != 0) {
        // m_handle is not yet set, so the handle from InitKOLRIS must be ended here, or it would
        // stay open.
        EndKOLRIS(handle);
        return -1;
    }
    m_handle = handle;
    m_scaleY = p.scaleY;
    // For example, width 2560 at scaleX 3333 gives (8532480 + 5000) / 10000 = 853 pixels.
    m_pixels = int((int64_t(p.width) * p.scaleX + 5000) / 10000);
    if (m_pixels < 1)
        m_pixels = 1;
    // For 1 bit, 853 pixels take (853 + 7) / 8 = 107 bytes.
    m_lineBytes = s.outBits == 24 ? size_t(m_pixels) * 3 : s.outBits == 1 ? (size_t(m_pixels) + 7) / 8 : size_t(m_pixels);
    return 0;
}

int KolrisApi::max_output_lines(int lines) const
{
    // The division rounds up, and one more line is added as margin.
    return int((int64_t(lines) * m_scaleY + 9999) / 10000) + 1;
}

int KolrisApi::process(const unsigned char* in, unsigned char* out, int lines, int lineIndex)
{
    if (m_handle < 0)
        return -1;
    return KOLRIS(m_handle, in, out, lines, lineIndex);
}

void KolrisApi::endjob()
{
    // Without a job, endjob does nothing, so the destructor may follow an explicit endjob.
    if (m_handle < 0)
        return;
    EndKOLRIS(m_handle);
    m_handle = -1;
    pklog("end kolris job");
}
