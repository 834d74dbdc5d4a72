// Fuzz target: device ID texts through the status decoder and the conversion.
//
// Input: the device ID text (a zero byte ends it early, as it would in the
// 1024-byte buffer the ID arrives in). The record sits between guard bytes;
// the decoder must never write outside it, and a text without "STS:" must
// leave it alone.
#include "status/StatusConversion.h"
#include "status/StatusDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr uint8_t kGuard = 0xC3;
constexpr size_t kMaxId = 1024;

struct Guarded {
    uint8_t before[16];
    PRINTER_STATUS status;
    uint8_t after[16];
};

bool guards_intact(const Guarded& g)
{
    for (size_t i = 0; i < sizeof g.before; ++i) {
        if (g.before[i] != kGuard || g.after[i] != kGuard)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // "STS: not found" is logged for most inputs: into an empty private root
    // where the log cannot be created, so no file grows during the run.
    namespace fs = std::filesystem;
    std::string root = (fs::temp_directory_path() / ("zeltrak-fuzz-sts-" + std::to_string(getpid()))).string();
    fs::create_directories(root);
    setenv("ZELTRAK_ROOT", root.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxId)
        size = kMaxId;
    std::string id(reinterpret_cast<const char*>(data), size);

    Guarded g;
    std::memset(&g, kGuard, sizeof g);
    int r = DecodeStatusFromDeviceID(id.c_str(), &g.status);
    if (!guards_intact(g))
        std::abort();
    if (r == -1) {
        // Not found: the record must be exactly as it was.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&g.status);
        for (size_t i = 0; i < sizeof g.status; ++i) {
            if (bytes[i] != kGuard)
                std::abort();
        }
    } else if (r != 0 || !std::strstr(id.c_str(), "STS:")) {
        std::abort();
    }

    PrinterStatus_struct out;
    parsePrinterStatus(&g.status, &out);
    if (out.trayPaperTrayStatus < 0 || out.trayPaperTrayStatus > 2 || out.TonelStatusLevelK < -1 ||
        out.TonelStatusLevelK > 127 || out.drum < -1 || out.drum > 127 || out.PrinterStatus < 0 ||
        out.PrinterStatus > 255)
        std::abort();
    return 0;
}
