// Runs the real zeltrakfilter binary on raster files written by the tests.
#include "FilterHarness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltrak::test {

namespace fs = std::filesystem;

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

void writeRaster(const std::string& path, const std::vector<RasterPage>& pages)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const uint32_t sync = 0x52615333;  // "RaS3" in host order: uncompressed
    std::fwrite(&sync, sizeof sync, 1, f);
    for (const RasterPage& p : pages) {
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
        h.cupsHeight = p.height ? p.height : p.heightPt * p.resolution / 72;
        h.cupsBitsPerColor = 8;
        h.cupsBitsPerPixel = p.colour ? 24 : 8;
        h.cupsBytesPerLine = h.cupsWidth * (p.colour ? 3 : 1);
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsColorSpace = p.colour ? CUPS_CSPACE_RGB : CUPS_CSPACE_W;
        h.cupsNumColors = p.colour ? 3 : 1;
        if (p.tweak)
            p.tweak(h);
        std::fwrite(&h, sizeof h, 1, f);
        // Write what the header announces, within reason for bad headers.
        uint64_t total = uint64_t(h.cupsBytesPerLine) * h.cupsHeight;
        if (total > (uint64_t(1) << 28))
            continue;
        std::vector<uint8_t> line(h.cupsBytesPerLine);
        for (unsigned y = 0; y < h.cupsHeight; ++y) {
            std::fill(line.begin(), line.end(), 0xFF);
            if (p.fill)
                p.fill(y, line.data());
            std::fwrite(line.data(), 1, line.size(), f);
        }
    }
    std::fclose(f);
}

namespace {

// The test run's scratch directory, removed when the run ends.
struct ScratchDir {
    ScratchDir()
    {
        std::string tmpl = (fs::temp_directory_path() / "zeltrak-filter-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp");
        path = tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

}  // namespace

std::string tempPath(const std::string& name)
{
    static ScratchDir dir;
    return dir.path + "/" + name;
}

TestRoot::TestRoot(bool withQrEncoder)
{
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

void TestRoot::install(const std::string& library, const std::string& name)
{
    std::error_code ec;
    fs::remove(m_path + "/usr/lib/" + name, ec);
    fs::create_symlink(library, m_path + "/usr/lib/" + name);
}

TestRoot::~TestRoot()
{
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
    return runFilterRaw(root, args, env, extra.termOnStderr, {}, extra.signal, extra.inChild);
}

FilterResult runFilterRaw(const TestRoot& root, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env,
                          const std::string& termOnStderr, const std::string& stdinData, int signal,
                          const std::function<void()>& inChild)
{
    int outPipe[2], errPipe[2], inPipe[2];
    if (pipe(outPipe) || pipe(errPipe) || pipe(inPipe))
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]})
            close(fd);
        if (inChild)
            inChild();
        std::vector<std::string> envStrings = {"ZELTRAK_ROOT=" + root.path(), "TMPDIR=" + root.file("tmp"),
                                               "PATH=/usr/bin:/bin"};
        for (auto& [k, v] : env)
            envStrings.push_back(k + "=" + v);
        if (const char* opts = std::getenv("ASAN_OPTIONS"))
            envStrings.push_back(std::string("ASAN_OPTIONS=") + opts);
        if (const char* opts = std::getenv("TSAN_OPTIONS"))
            envStrings.push_back(std::string("TSAN_OPTIONS=") + opts);
        std::vector<char*> argv = {const_cast<char*>(ZELTRAK_FILTER_BINARY)};
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(ZELTRAK_FILTER_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    close(inPipe[0]);
    if (!stdinData.empty()) {
        ssize_t ignored = write(inPipe[1], stdinData.data(), stdinData.size());
        (void)ignored;
    }
    close(inPipe[1]);

    FilterResult r;
    bool termSent = false;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? r.out : r.err).append(buf, size_t(n));
        }
        if (!termSent && !termOnStderr.empty() && r.err.find(termOnStderr) != std::string::npos) {
            kill(pid, signal);
            termSent = true;
        }
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    r.maxRssKb = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace zeltrak::test
