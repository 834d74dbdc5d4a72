// Fuzz target: raster headers and pixels through the filter's whole page
// path (options, lanes, engine, JBIG, encryption, trace, spooling) into the
// job stream in memory. The job is driven from a job environment built
// here, without the filter program's arguments or environment.
//
// Input: one byte of option bits, then a CUPS raster stream without its
// sync word (page headers and pixels).
#include "filter/FilterJob.h"

#include <cups/raster.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr unsigned kMaxPixels = 1u << 22;  // keeps one run fast and small

std::string gPpdMono, gPpdColour;
zeltrak::filter::RuntimeLibraries* gLibs = nullptr;  // loaded once, for every run

bool reasonable(const uint8_t* data, size_t size)
{
    // Huge pages are refused by the filter only after it has sized its
    // buffers for them; keep the fuzzer to pages it can run quickly.
    for (size_t at = 0; at + sizeof(cups_page_header2_t) <= size;) {
        cups_page_header2_t h;
        std::memcpy(&h, data + at, sizeof h);
        if (uint64_t(h.cupsWidth) * h.cupsHeight > kMaxPixels || h.cupsHeight > 4096)
            return false;
        at += sizeof h + uint64_t(h.cupsBytesPerLine) * h.cupsHeight;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace fs = std::filesystem;
    std::string root = (fs::temp_directory_path() / ("zeltrak-fuzz-" + std::to_string(getpid()))).string();
    fs::create_directories(root + "/usr/lib");
    fs::create_directories(root + "/tmp");
    std::error_code ec;
    fs::create_symlink(ZELTRAK_ENGINE_LIBRARY, root + "/usr/lib/libzeltrakcl.so", ec);
    fs::create_symlink(ZELTRAK_QR_LIBRARY, root + "/usr/lib/libzeltrakqrencode.so", ec);
    setenv("ZELTRAK_ROOT", root.c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    gLibs = new zeltrak::filter::RuntimeLibraries;
    if (!gLibs->InitDllInterface())
        std::abort();
    gPpdMono = std::string(ZELTRAK_PPD_DIR) + "/tessaly-vireo-pa1100n.ppd";
    gPpdColour = std::string(ZELTRAK_PPD_DIR) + "/tessaly-vireo-pc520dn.ppd";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || !reasonable(data + 1, size - 1))
        return 0;
    const uint8_t bits = data[0];
    std::string options;
    if (bits & 0x01)
        options += " Duplex=DuplexNoTumble";
    if (bits & 0x02)
        options += " Collate=True";
    if (bits & 0x04)
        options += " TSEncryptionMode=true";
    if (bits & 0x08)
        options += " TSPrintTrace=true";
    if (bits & 0x10)
        options += " ImageRotation=true";
    if (bits & 0x20)
        options += " TSSaveBlankSheet=true";
    if (bits & 0x40)
        options += " DrvResolution=1200dpi";
    zeltrak::filter::JobEnvironment env;
    env.jobId = "1";
    env.user = "fuzz";
    env.title = "doc";
    env.optionText = options;
    env.ppdPath = (bits & 0x80) ? gPpdColour : gPpdMono;
    env.deviceUri = "socket://127.0.0.1:9";
    env.printer = "fuzz";
    if (zeltrak::filter::readPpd(env) != 0)
        return 0;

    int fd = memfd_create("raster", 0);
    if (fd < 0)
        return 0;
    const uint32_t sync = 0x52615333;  // "RaS3": uncompressed
    if (write(fd, &sync, sizeof sync) != sizeof sync ||
        write(fd, data + 1, size - 1) != ssize_t(size - 1)) {
        close(fd);
        return 0;
    }
    lseek(fd, 0, SEEK_SET);

    std::string output;
    {
        zeltrak::filter::Canceled = 0;
        zeltrak::filter::JobOutput out(-1, &output);
        zeltrak::filter::FilterJob job(env, *gLibs, out, nullptr);
        if (job.open(fd) == 0)
            job.run();
    }
    close(fd);
    return 0;
}
