// Binding of the colour engine library and the records handed to it.
#include "ColorEngine.h"

#include "common/SystemPaths.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace zeltrak::filter {

void* openSystemLibrary(const char* name, std::string& error)
{
    // Tries the system library directory, then the 64-bit one; the first dlopen that succeeds wins
    // and clears error, otherwise error keeps the loader text of the last attempt.
    for (const char* dir : {paths::kSystemLibDir, paths::kSystemLib64Dir}) {
        std::string path = paths::resolve(std::string(dir) + "/" + name);
        if (void* h = dlopen(path.c_str(), RTLD_LAZY)) {
            error.clear();
            return h;
        }
        const char* e = dlerror();
        error = e ? e : "unknown error";
    }
    return nullptr;
}

template <typename Fn>
static bool bind(void* lib, const char* name, Fn& fn)
{
    // The symbol address is cast to the member's own pointer type; a missing symbol leaves the
    // member null.
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn != nullptr;
}

bool ColorEngine::load(std::string& error)
{
    library = openSystemLibrary("libzeltrakcl.so", error);
    if (!library)
        return false;
    // A missing UpdateScreenThread is only logged: the load still succeeds with that pointer null.
    if (!bind(library, "UpdateScreenThread", UpdateScreenThread))
        std::fprintf(stderr, "pfUpdateScreenThread = NULL\n");
    // These two are bound when present; their absence never fails the load.
    bind(library, "StartColorAdjust", StartColorAdjust);
    bind(library, "UpdateScreenTRC", UpdateScreenTRC);
    // Bitwise & rather than && runs every lookup even after one fails; a null among any of these
    // six fails the load.
    bool ok = bind(library, "KOLRIS", KOLRIS) & bind(library, "InitKOLRIS", InitKOLRIS) &
              bind(library, "CreateKOLRIS", CreateKOLRIS) & bind(library, "EndKOLRIS", EndKOLRIS) &
              bind(library, "StartAdjustJob", StartAdjustJob) &
              bind(library, "UpdateScreenTonerTRC", UpdateScreenTonerTRC);
    if (!ok) {
        error = "missing engine entry point";
        // unload closes the library and resets every member, so no pointer from a partial bind
        // survives.
        unload();
        return false;
    }
    return true;
}

void ColorEngine::unload()
{
    if (library)
        dlclose(library);
    *this = ColorEngine{};
}

KolrisParam makeEngineRecord(const JobOptions& opt, bool colour, int lineWidth, int hwResolution,
                             KolrisLockFn lock, KolrisCommitFn commit)
{
    KolrisParam p;
    // Zeroing first leaves every reserved field at 0, as the record layout asks.
    std::memset(&p, 0, sizeof p);
    p.lock = lock;
    p.commit = commit;
    // Gray pages always get the base flags; the gray guarantee bit is added on top in either case.
    p.flags = (colour && opt.complementary) ? KOLRIS_FLAG_COMPLEMENTARY : KOLRIS_FLAG_BASE;
    if (opt.grayGuarantee)
        p.flags += KOLRIS_FLAG_GRAY_GUARANTEE;
    p.width = uint32_t(lineWidth);
    p.scaleX = 10000;
    p.scaleY = 10000;
    // The image type is sent only for standard colour separation; otherwise it is 0.
    p.imageType = (colour && !opt.complementary) ? uint32_t(opt.imageType) : 0;
    // Resolution code ORed with the chosen screen kind, e.g. 600 dpi with 0x300 gives 0x301.
    p.screen = uint32_t(hwResolution == 1200 ? KOLRIS_SCREEN_1200 : KOLRIS_SCREEN_600) |
               uint32_t(opt.screen);
    // Only exactly 600 dpi gets 12; any other resolution gets 24.
    p.cellSize = hwResolution == 600 ? 12 : 24;
    if (colour) {
        const uint8_t f[4] = {2, 4, 1, 1};
        std::memcpy(p.format, f, 4);
        p.colourSpace = KOLRIS_SPACE_RGB;
        p.outputMode = KOLRIS_OUTPUT_CMYK_PLANES;
    } else {
        const uint8_t f[4] = {1, 9, 1, 1};
        std::memcpy(p.format, f, 4);
        p.colourSpace = KOLRIS_SPACE_GRAY;
        p.outputMode = KOLRIS_OUTPUT_GRAY_PLANE;
    }
    return p;
}

void makeAdjustRecord(const JobOptions& opt, bool colour, int adjust[KOLRIS_ADJUST_INTS])
{
    std::memset(adjust, 0, sizeof(int) * KOLRIS_ADJUST_INTS);
    // K's balance is always sent, while C, M, Y stay 0 for gray pages; the order follows the
    // record: K, C, M, Y.
    int words[4] = {balanceWord(opt.balanceK), 0, 0, 0};
    if (colour) {
        words[1] = balanceWord(opt.balanceC);
        words[2] = balanceWord(opt.balanceM);
        words[3] = balanceWord(opt.balanceY);
    }
    bool anyBalance = words[0] || words[1] || words[2] || words[3];
    // E.g. brightness 10 with no balance gives 4; with a balance as well it gives 12.
    adjust[0] = (anyBalance ? 8 : 0) + (opt.brightness != 0 ? 4 : 0);
    for (int i = 0; i < 4; ++i) {
        adjust[8 + i] = opt.brightness;
        adjust[12 + i] = opt.contrast[i];
        adjust[16 + i] = opt.chroma[i];
        adjust[20 + i] = words[i];
    }
}

}  // namespace zeltrak::filter
