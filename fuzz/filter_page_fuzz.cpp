// Fuzz target: raster headers and pixels through the filter's whole page
// path (options, lanes, engine, JBIG, encryption, trace, spooling) into the
// job stream in memory. The job is driven from a job environment built
// here, without the filter program's arguments or environment.
//
// Input: one byte of option bits, then a CUPS raster stream without its
// sync word (page headers and pixels).
//
// Pages are made small here (a few lines on paper of under an inch) and run
// on a stand-in engine (fuzz/StandInEngine.cpp), so that a run takes about a
// millisecond and the fuzzer explores headers and options rather than the
// engine's set-up and work on whole pages. With ZELTRAK_FUZZ_BIG_PAGES set
// in the environment pages keep their sizes, within the bounds below, and
// run on the real engine: the slow case for large pages, which fuzz/run.sh
// runs once over the kept inputs.
#include "filter/FilterJob.h"

#include <cups/raster.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Small pages: at most this many lines on paper of at most this many points
// each way (the filter sizes its lines by the paper, not by the raster).
constexpr unsigned kSmallLines = 16;
constexpr unsigned kSmallPaperPt = 48;
// Every page costs the filter its lane and compression threads: a job is
// cut after this many pages.
constexpr int kSmallPages = 3;
// Big pages: a bound on their pixels and lines that keeps one run in seconds.
constexpr unsigned kMaxPixels = 1u << 22;
constexpr unsigned kMaxLines = 4096;

std::string gPpdMono, gPpdColour;
zeltrak::filter::RuntimeLibraries* gLibs = nullptr;  // loaded once, for every run
// The job environment of each option byte, read once: the PPD is the same
// for every run.
std::map<uint8_t, std::unique_ptr<zeltrak::filter::JobEnvironment>> gEnvs;

bool gBigPages = false;  // ZELTRAK_FUZZ_BIG_PAGES

// Bounds the page geometry of every header in `raster` in place; false when
// a big page is beyond what one run should take.
bool boundPages(std::vector<uint8_t>& raster, bool big)
{
    int pages = 0;
    for (size_t at = 0; at + sizeof(cups_page_header2_t) <= raster.size(); ++pages) {
        if (!big && pages == kSmallPages) {
            raster.resize(at);
            break;
        }
        cups_page_header2_t h;
        std::memcpy(&h, raster.data() + at, sizeof h);
        if (big) {
            if (uint64_t(h.cupsWidth) * h.cupsHeight > kMaxPixels || h.cupsHeight > kMaxLines)
                return false;
        } else {
            h.cupsHeight = std::min(h.cupsHeight, kSmallLines);
            h.PageSize[0] = std::min(h.PageSize[0], kSmallPaperPt);
            h.PageSize[1] = std::min(h.PageSize[1], kSmallPaperPt);
            std::memcpy(raster.data() + at, &h, sizeof h);
        }
        at += sizeof h + uint64_t(h.cupsBytesPerLine) * h.cupsHeight;
    }
    return true;
}

const zeltrak::filter::JobEnvironment* environment(uint8_t bits)
{
    auto& env = gEnvs[bits];
    if (env)
        return env->ppdPath.empty() ? nullptr : env.get();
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
    env = std::make_unique<zeltrak::filter::JobEnvironment>();
    env->jobId = "1";
    env->user = "fuzz";
    env->title = "doc";
    env->optionText = options;
    env->ppdPath = (bits & 0x80) ? gPpdColour : gPpdMono;
    env->deviceUri = "socket://127.0.0.1:9";
    env->printer = "fuzz";
    if (zeltrak::filter::readPpd(*env) != 0)
        env->ppdPath.clear();  // remembered as unusable
    return env->ppdPath.empty() ? nullptr : env.get();
}

}  // namespace

namespace {

// Makes a private root with the libraries the filter loads, `engine` for
// the colour engine, and loads them from it.
zeltrak::filter::RuntimeLibraries* loadFrom(const std::string& root, const char* engine)
{
    namespace fs = std::filesystem;
    fs::create_directories(root + "/usr/lib");
    fs::create_directories(root + "/tmp");
    std::error_code ec;
    fs::create_symlink(engine, root + "/usr/lib/libzeltrakcl.so", ec);
    fs::create_symlink(ZELTRAK_QR_LIBRARY, root + "/usr/lib/libzeltrakqrencode.so", ec);
    setenv("ZELTRAK_ROOT", root.c_str(), 1);
    auto* libs = new zeltrak::filter::RuntimeLibraries;
    if (!libs->InitDllInterface())
        std::abort();
    return libs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace fs = std::filesystem;
    std::string root = (fs::temp_directory_path() / ("zeltrak-fuzz-" + std::to_string(getpid()))).string();
    gBigPages = std::getenv("ZELTRAK_FUZZ_BIG_PAGES") != nullptr;
    gLibs = loadFrom(root, gBigPages ? ZELTRAK_ENGINE_LIBRARY : ZELTRAK_STANDIN_ENGINE_LIBRARY);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    gPpdMono = std::string(ZELTRAK_PPD_DIR) + "/tessaly-vireo-pa1100n.ppd";
    gPpdColour = std::string(ZELTRAK_PPD_DIR) + "/tessaly-vireo-pc520dn.ppd";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> raster(data + 1, data + size);
    if (!boundPages(raster, gBigPages))
        return 0;
    const zeltrak::filter::JobEnvironment* env = environment(data[0]);
    if (!env)
        return 0;

    int fd = memfd_create("raster", 0);
    if (fd < 0)
        return 0;
    const uint32_t sync = 0x52615333;  // "RaS3": uncompressed
    if (write(fd, &sync, sizeof sync) != sizeof sync ||
        write(fd, raster.data(), raster.size()) != ssize_t(raster.size())) {
        close(fd);
        return 0;
    }
    lseek(fd, 0, SEEK_SET);

    std::string output;
    {
        zeltrak::filter::Canceled = 0;
        zeltrak::filter::JobOutput out(-1, &output);
        zeltrak::filter::FilterJob job(*env, *gLibs, out, nullptr);
        if (job.open(fd) == 0)
            job.run();
    }
    close(fd);
    return 0;
}
