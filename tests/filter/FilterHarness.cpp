// Runs the real zeltrakfilter binary on raster files written by the tests.
#include "FilterHarness.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace zeltrak::test {

namespace fs = std::filesystem;

// fill captures mark, pixels and bpp by value, so it stays valid after this call returns. It
// clears `pixels` pixels of bytes only on line `mark`; a colour page at 3 bytes per pixel clears
// 192 bytes for 64 pixels. Every other byte keeps the 0xFF white that paintLines writes first.
RasterPage markedPage(unsigned mark, unsigned pixels, bool colour)
{
    RasterPage p;
    p.colour = colour;
    unsigned bpp = colour ? 3 : 1;
    p.fill = [=](unsigned line, uint8_t* buf) {
        if (line == mark)
            std::memset(buf, 0, size_t(pixels) * bpp);
    };
    return p;
}

namespace {

// The header is zeroed first, so any field not set here reaches the stream as 0 unless tweak
// changes it.
cups_page_header2_t pageHeader(const RasterPage& p)
{
    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    std::snprintf(h.MediaClass, sizeof h.MediaClass, "PwgRaster");
    h.HWResolution[0] = h.HWResolution[1] = p.resolution;
    h.PageSize[0] = p.widthPt;
    h.PageSize[1] = p.heightPt;
    h.NumCopies = p.numCopies;
    h.Collate = p.collate ? CUPS_TRUE : CUPS_FALSE;
    h.cupsMediaType = p.mediaType;
    // The printable area: 99 pixels at 600 dpi off each side.
    h.cupsWidth = p.width ? p.width : (p.widthPt * p.resolution / 72 - 198 * p.resolution / 600);
    // The height keeps the whole sheet: A4 at 600 dpi gives 842*600/72 = 7016 lines, while the
    // width above gives 595*600/72 - 198 = 4958 - 198 = 4760 pixels.
    h.cupsHeight = p.height ? p.height : p.heightPt * p.resolution / 72;
    h.cupsBitsPerColor = 8;
    h.cupsBitsPerPixel = p.colour ? 24 : 8;
    // Bytes per line follow the width and colour: 4760 colour pixels need 14280 bytes.
    h.cupsBytesPerLine = h.cupsWidth * (p.colour ? 3 : 1);
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsColorSpace = p.colour ? CUPS_CSPACE_RGB : CUPS_CSPACE_W;
    h.cupsNumColors = p.colour ? 3 : 1;
    // tweak runs after every derived field is set, so it can overwrite any of them; paintLines and
    // writeRaster then follow the changed cupsBytesPerLine and cupsHeight.
    if (p.tweak)
        p.tweak(h);
    return h;
}

// Paints the page's lines one by one into a buffer and hands each on.
void paintLines(const RasterPage& p, const cups_page_header2_t& h, const std::function<void(const std::vector<uint8_t>&)>& take)
{
    // One buffer serves every line, so take must use the bytes before it returns. Each line is
    // reset to white before fill runs, so fill only paints what differs, and a page without fill
    // comes out all white.
    std::vector<uint8_t> line(h.cupsBytesPerLine);
    for (unsigned y = 0; y < h.cupsHeight; ++y) {
        std::fill(line.begin(), line.end(), 0xFF);
        if (p.fill)
            p.fill(y, line.data());
        take(line);
    }
}

}  // namespace

void writePwgRaster(const std::string& path, const std::vector<RasterPage>& pages)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path);
    // PWG mode has the CUPS library write each page's header and pixels, rather than the raw
    // header struct that writeRaster writes.
    cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    for (const RasterPage& p : pages) {
        cups_page_header2_t h = pageHeader(p);
        cupsRasterWriteHeader2(r, &h);
        paintLines(p, h, [&](const std::vector<uint8_t>& line) {
            cupsRasterWritePixels(r, const_cast<uint8_t*>(line.data()), unsigned(line.size()));
        });
    }
    cupsRasterClose(r);
    ::close(fd);
}

void writeRaster(const std::string& path, const std::vector<RasterPage>& pages)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const uint32_t sync = 0x52615333;  // "RaS3" in host order: uncompressed
    std::fwrite(&sync, sizeof sync, 1, f);
    for (const RasterPage& p : pages) {
        cups_page_header2_t h = pageHeader(p);
        // The header struct is written as it sits in memory, right after the sync word, then the
        // page's lines follow uncompressed.
        std::fwrite(&h, sizeof h, 1, f);
        // Write what the header announces, within reason for bad headers.
        uint64_t total = uint64_t(h.cupsBytesPerLine) * h.cupsHeight;
        // The cap is 1 << 28 = 268,435,456 bytes. A colour page of 65472 x 65536 pixels announces
        // 196416 * 65536, about 12.9e9 bytes, so only its header is written and the stream ends
        // there.
        if (total > (uint64_t(1) << 28))
            continue;
        paintLines(p, h, [&](const std::vector<uint8_t>& line) { std::fwrite(line.data(), 1, line.size(), f); });
    }
    std::fclose(f);
}

// The directory is created on the first call and shared by every later one; the same name gives
// the same path, so a later write replaces the earlier file.
std::string tempPath(const std::string& name)
{
    // The test run's scratch directory, removed when the run ends.
    static testsupport::TempDir dir;
    return dir / name;
}

TestRoot::TestRoot(bool withQrEncoder)
{
    // mkdtemp fills in the XXXXXX inside tmpl's own buffer and creates the directory with mode
    // 0700; the usr/lib and tmp subdirectories are the fixed paths the filter looks under its
    // root.
    std::string tmpl = (fs::temp_directory_path() / "zeltrak-root-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp");
    m_path = tmpl;
    fs::create_directories(m_path + "/usr/lib");
    fs::create_directories(m_path + "/tmp");
    install(ZELTRAK_ENGINE_LIBRARY, "libzeltrakcl.so");
    if (withQrEncoder)
        install(ZELTRAK_QR_LIBRARY, "libzeltrakqrencode.so");
}

// The existing entry is removed first because create_symlink fails on a name that already exists.
// The error_code form makes a missing entry no error. The link points at the built library;
// nothing is copied.
void TestRoot::install(const std::string& library, const std::string& name)
{
    std::error_code ec;
    fs::remove(m_path + "/usr/lib/" + name, ec);
    fs::create_symlink(library, m_path + "/usr/lib/" + name);
}

TestRoot::~TestRoot()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string ppdPath(const std::string& model)
{
    return std::string(ZELTRAK_PPD_DIR) + "/" + model + ".ppd";
}

FilterResult runFilter(const TestRoot& root, const std::string& ppd, const std::string& options,
                       const std::string& raster, FilterRun extra)
{
    // These are argv[1..5] as a CUPS filter gets them: job id, user, title, copies, options. The
    // raster path becomes argv[6] only when given; otherwise the filter reads stdin, which
    // runFilter leaves empty.
    std::vector<std::string> args = {"1", "alice", "doc", "1", options};
    if (!raster.empty())
        args.push_back(raster);
    std::map<std::string, std::string> env = {
        {"PPD", ppd},
        {"DEVICE_URI", "socket://127.0.0.1:9100"},
        {"PRINTER", "Zeltrak"},
        {"SOFTWARE", "CUPS/2.4.2"},
    };
    for (auto& [k, v] : extra.env)
        env[k] = v;
    return runFilterRaw(root, args, env, extra.termOnStderr, {}, extra.signal, extra.descriptors, extra.wrapper);
}

FilterResult runFilterRaw(const TestRoot& root, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env,
                          const std::string& termOnStderr, const std::string& stdinData, int signal,
                          const std::vector<std::pair<int, int>>& descriptors,
                          const std::vector<std::string>& wrapper)
{
    // The wrapper's words come first, so for {"prlimit", "--nofile=64"} the command is prlimit
    // --nofile=64, then the filter binary and its arguments.
    std::vector<std::string> argv = wrapper;
    argv.push_back(ZELTRAK_FILTER_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildOptions options;
    // With a clean environment the filter sees only what is set here. Sanitizer options are passed
    // on from the test's own environment, and the caller's env is applied last, so it can also
    // replace the root, TMPDIR or PATH entries.
    options.cleanEnvironment = true;
    options.env = {{"ZELTRAK_ROOT", root.path()}, {"TMPDIR", root.file("tmp")}, {"PATH", "/usr/bin:/bin"}};
    for (const char* pass : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(pass))
            options.env[pass] = value;
    for (auto& [k, v] : env)
        options.env[k] = v;
    options.in = testsupport::Stream::pipe();
    options.err = testsupport::Stream::pipe();
    options.descriptors = descriptors;
    testsupport::ChildProcess filter(argv, options);
    FilterResult r;
    // When the child cannot start, status stays -1 and err holds the start error.
    if (!filter.started()) {
        r.err = filter.error();
        return r;
    }
    // stdin is written and closed before any waiting, so a filter reading stdin sees end of input
    // instead of blocking until the time limit.
    filter.write(stdinData);
    filter.closeInput();
    const auto limit = std::chrono::minutes(kSanitized ? 8 : 2);
    // Only when the text shows up on stderr within the limit is `signal` sent, and stop collects
    // the status (128 + signal when the signal kills it). Otherwise the run waits for the filter
    // to exit on its own.
    if (!termOnStderr.empty() &&
        filter.readUntil([&] { return filter.errors().find(termOnStderr) != std::string::npos; }, limit))
        r.status = filter.stop(signal);
    else
        r.status = filter.wait(limit);
    // Output and stderr are collected after the process has ended or been stopped.
    r.out = filter.output();
    r.err = filter.errors();
    return r;
}

}  // namespace zeltrak::test
