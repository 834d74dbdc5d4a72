// Runs the real zeltrakfilter binary on raster files written by the tests.
#pragma once

#include <cups/raster.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zeltrak::test {

// One raster page to write. fill(line, buffer) paints one line; by default
// pages are white.
struct RasterPage {
    unsigned widthPt = 595, heightPt = 842;   // A4
    unsigned resolution = 600;
    bool colour = false;
    unsigned width = 0, height = 0;           // pixels; 0 = the printable A4 area at `resolution`
    unsigned numCopies = 1;
    bool collate = false;
    unsigned mediaType = 0;
    std::function<void(unsigned line, uint8_t* buffer)> fill;
    // Applied to the header just before it is written (bad headers).
    std::function<void(cups_page_header2_t&)> tweak;
};

// A page whose line `mark` (and only it) is black over its first `pixels`
// pixels: lets a test tell pages apart after decoding.
RasterPage markedPage(unsigned mark, unsigned pixels = 64, bool colour = false);

// Writes the pages as an uncompressed CUPS raster stream.
void writeRaster(const std::string& path, const std::vector<RasterPage>& pages);
// Writes them as a PWG raster stream (image/pwg-raster), as IPP clients
// send it; CUPS's reader gives back the same headers but for the fields
// PWG raster leaves out (cupsMediaType and other CUPS-only ones).
void writePwgRaster(const std::string& path, const std::vector<RasterPage>& pages);

struct FilterResult {
    int status = -1;          // exit status, or 128 + signal
    std::string out;          // the job stream
    std::string err;          // the stderr protocol lines
};

// A private root for the filter's fixed paths (the engine library under
// usr/lib, the settings log under tmp), removed when the object goes.
class TestRoot {
public:
    // The engine is always there; the QR encoder unless `withQrEncoder` is
    // false.
    explicit TestRoot(bool withQrEncoder = true);
    ~TestRoot();
    // Puts a library under usr/lib with the given name.
    void install(const std::string& library, const std::string& name);
    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

// Sanitizer runtimes reserve terabytes of shadow memory and keep heaps of
// their own: address-space limits and peak-memory figures say nothing there,
// and a job runs several times slower.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

struct FilterRun {
    std::map<std::string, std::string> env;     // PPD, DEVICE_URI, ...
    // Sends `signal` once stderr contains this text.
    std::string termOnStderr;
    int signal = SIGTERM;
    // Descriptors of the test put at fixed numbers in the filter (source,
    // target), e.g. a side channel on 4.
    std::vector<std::pair<int, int>> descriptors;
    // A command the filter runs under, its arguments before the filter's
    // (e.g. prlimit with limits, which then execs the filter).
    std::vector<std::string> wrapper;
};

// The path of a generated PPD, e.g. "tessaly-vireo-pc520dn".
std::string ppdPath(const std::string& model);

// Runs the filter: job id 1, user "alice", title "doc", copies 1, `options`,
// raster file `raster` (stdin when empty).
FilterResult runFilter(const TestRoot& root, const std::string& ppd, const std::string& options,
                       const std::string& raster, FilterRun extra = {});

// Runs the filter with exactly these arguments (argv[1..]) and environment.
FilterResult runFilterRaw(const TestRoot& root, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env,
                          const std::string& termOnStderr = {}, const std::string& stdinData = {},
                          int signal = SIGTERM, const std::vector<std::pair<int, int>>& descriptors = {},
                          const std::vector<std::string>& wrapper = {});

std::string tempPath(const std::string& name);

}  // namespace zeltrak::test
