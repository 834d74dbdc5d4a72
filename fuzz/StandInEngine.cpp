// A stand-in for the colour engine libzeltrakcl.so, for the page fuzz
// target only. The real engine builds its screens for every instance, four
// per page, which costs milliseconds a page and would keep the fuzzer on the
// engine's set-up rather than on the filter's handling of headers, lanes,
// planes and the job stream. This one has the engine's entry points and
// record, and prints a pixel when its value is below half: the filter's side
// of the exchange (lock, fill, commit per line) is the same.
#include "engine/kolris.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int kInstances = KOLRIS_MAX_INSTANCES;

struct Instance {
    bool used = false;
    KolrisParam param{};
};

std::mutex gMutex;
Instance gInstances[kInstances];

Instance* find(long handle)
{
    if (handle < 0 || handle >= kInstances)
        return nullptr;
    std::lock_guard lock(gMutex);
    return gInstances[handle].used ? &gInstances[handle] : nullptr;
}

}  // namespace

extern "C" {

KOLRIS_API long InitKOLRIS(const KolrisParam* param)
{
    if (!param || !param->lock || !param->commit || param->width == 0 || param->width > 65536)
        return -1;
    std::lock_guard lock(gMutex);
    for (long h = 0; h < kInstances; ++h) {
        if (!gInstances[h].used) {
            gInstances[h].used = true;
            gInstances[h].param = *param;
            return h;
        }
    }
    return -1;
}

KOLRIS_API int StartAdjustJob(long handle, const int*) { return find(handle) ? 0 : -1; }
KOLRIS_API int CreateKOLRIS(long handle) { return find(handle) ? 0 : -1; }
KOLRIS_API int UpdateScreenThread(long handle, int, int) { return find(handle) ? 0 : -1; }
KOLRIS_API int UpdateScreenTonerTRC(long handle, int, int) { return find(handle) ? 0 : -1; }
KOLRIS_API int StartColorAdjust(long handle, const int*) { return find(handle) ? 0 : -1; }
KOLRIS_API int UpdateScreenTRC(long handle, int, int) { return find(handle) ? 0 : -1; }

KOLRIS_API int KOLRIS(long handle, const unsigned char* in, unsigned char*, int lines, int)
{
    Instance* instance = find(handle);
    if (!instance || !in || lines < 0)
        return -1;
    const KolrisParam& p = instance->param;
    const bool rgb = p.colourSpace == KOLRIS_SPACE_RGB;
    const size_t planeBytes = (size_t(p.width) + 7) / 8;
    const size_t inBytes = size_t(p.width) * (rgb ? 3 : 1);
    const bool fourPlanes = p.outputMode == KOLRIS_OUTPUT_CMYK_PLANES;
    for (int i = 0; i < lines; ++i) {
        auto* out = static_cast<unsigned char*>(p.lock());
        if (!out)
            return -1;
        unsigned char* k = out;
        if (fourPlanes) {
            std::memset(out, 0, 3 * planeBytes);
            k = out + 3 * planeBytes;
        }
        std::memset(k, 0, planeBytes);
        const unsigned char* line = in + size_t(i) * inBytes;
        for (size_t x = 0; x < p.width; ++x) {
            const unsigned v = rgb ? (line[3 * x] + line[3 * x + 1] + line[3 * x + 2]) / 3 : line[x];
            if (v < 128)
                k[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        p.commit();
    }
    return lines;
}

KOLRIS_API int EndKOLRIS(long handle)
{
    if (handle < 0 || handle >= kInstances)
        return -1;
    std::lock_guard lock(gMutex);
    gInstances[handle].used = false;
    return 0;
}

}  // extern "C"
