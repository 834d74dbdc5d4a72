// scanimage from Debian's sane-utils against the simulated scanner, through
// the build's backend only: listing, pages of the asked geometry compared
// with the scanner's test image, and the errors of a busy scanner and a cut
// connection. Built twice: over TCP and over the USB emulation.
#include "ScanBench.h"

#include "ChildProcess.h"
#include "Files.h"
#include "ProgramRun.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <ostream>
#include <sys/stat.h>

using namespace scantest;

namespace {

// What a test needs of scanimage: a configuration folder of its own that
// names only the "zeltrak" backend, the build's backend first on the
// library path, and the scanner's configuration line.
class Scanimage {
public:
    explicit Scanimage(ScanBench& bench) : m_conf(bench.dir() + "/sane.d")
    {
        testsupport::make_dirs(m_conf);
        testsupport::replace_file(m_conf + "/dll.conf", "zeltrak\n");
        if (kTransport == Transport::Tcp) {
            // The port comes from the configuration line alone.
            const std::string port = std::getenv("ZELTRAK_SCAN_PORT");
            testsupport::replace_file(m_conf + "/zeltrak.conf", "# the simulated MFP\nnet 127.0.0.1:" + port + "\n");
            m_device = "zeltrak:net:127.0.0.1:" + port;
        } else {
            testsupport::replace_file(m_conf + "/zeltrak.conf", "usb\n");
            m_device = "zeltrak:usb:PA1100N:ZT0001";
        }
    }

    const std::string& device() const { return m_device; }

    std::map<std::string, std::string> env() const
    {
        std::map<std::string, std::string> env;
        const char* path = std::getenv("LD_LIBRARY_PATH");
        env["LD_LIBRARY_PATH"] = std::string(ZELTRAK_SANE_BACKEND_DIR) + (path && *path ? ":" + std::string(path) : "");
        env["SANE_CONFIG_DIR"] = m_conf;
        env["ZELTRAK_SCAN_PORT"] = "";
        if (*ZELTRAK_SANITIZER_RUNTIME) {
            // The backend is instrumented, scanimage is not: the checker's
            // runtime has to come first. scanimage's own leaks are not ours.
            env["LD_PRELOAD"] = ZELTRAK_SANITIZER_RUNTIME;
            env["ASAN_OPTIONS"] = "detect_leaks=0";
        }
        return env;
    }

    testsupport::RunResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), ZELTRAK_SCANIMAGE);
        testsupport::RunOptions options;
        options.env = env();
        options.timeout = std::chrono::seconds(90);
        return testsupport::run(args, options);
    }

private:
    std::string m_conf;
    std::string m_device;
};

TEST(Scanimage, ListsTheSimulatedScannerAndNothingElse)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    Scanimage scanimage(bench);
    const testsupport::RunResult r = scanimage.run({"-L"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string model = kTransport == Transport::Tcp ? "Tessaly network MFP" : "Tessaly Vireo PA1100N";
    EXPECT_NE(r.out.find("device `" + scanimage.device() + "' is a " + model + " multi-function peripheral"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

struct PageCase {
    const char* name;
    const char* mode;  // scanimage's --mode
    int dpi;
    const char* compression;
    double left, top, right, bottom;  // mm; scanimage takes -l -t and width and height
    int width, height;                // pixels the page must have
    double meanLimit;
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScanimagePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScanimagePage, HasTheAskedGeometryAndTheGlassesContent)
{
    const PageCase& c = GetParam();
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    Scanimage scanimage(bench);
    const std::string png = bench.dir() + "/" + c.name + ".png";
    std::vector<std::string> args = {"-d", scanimage.device(), "--mode", c.mode, "--resolution", std::to_string(c.dpi),
                                     "--compression", c.compression, "--format=png", "-o", png};
    if (c.right > 0) {
        for (const auto& [flag, value] : {std::pair {"-l", c.left}, {"-t", c.top}, {"-x", c.right - c.left},
                                          {"-y", c.bottom - c.top}}) {
            args.push_back(flag);
            args.push_back(std::to_string(value));
        }
    }
    const testsupport::RunResult r = scanimage.run(args);
    ASSERT_EQ(r.status, 0) << r.err << bench.sim().out();

    const int mode = std::string(c.mode) == "Color" ? kColour : std::string(c.mode) == "Gray" ? kGray : kLineart;
    const Decoded image = decode_bmp(png, mode == kColour ? 3 : 1);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    const int x0 = int(std::lround(c.left / 25.4 * c.dpi));
    const int y0 = int(std::lround(c.top / 25.4 * c.dpi));
    const Difference d = compare_with_test_image(image, c.dpi, mode, image.width, x0, y0);
    if (mode == kLineart)
        EXPECT_LE(d.wrongShare, 0.01);
    else
        EXPECT_LE(d.mean, c.meanLimit) << "worst " << d.worst;
}

// Areas in mm; the widths and heights worked by hand: 100 mm at 100 dpi is
// 393.7 pixels, rounded; the default area is the whole A4 page, at 100 dpi
// 826 x 1169 pixels (8.268 x 11.693 in, truncated).
INSTANTIATE_TEST_SUITE_P(
    Pages, ScanimagePage,
    ::testing::Values(
        PageCase{"colour_a4_100dpi_whole_page", "Color", 100, "JPEG", 0, 0, 0, 0, 826, 1169, 3.0},
        PageCase{"colour_100dpi_area_raw", "Color", 100, "None", 10, 20, 110, 70, 394, 197, 1.5},
        PageCase{"gray_200dpi_area_jpeg", "Gray", 200, "JPEG", 25.4, 12.7, 76.2, 101.6, 400, 700, 3.0},
        PageCase{"lineart_300dpi_area_raw", "Lineart", 300, "None", 5, 5, 55, 30, 591, 295, 0}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    const char* faults;
    const char* message;  // scanimage's error line
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScanimageFailure : public ::testing::TestWithParam<FailureCase> {};

// scanimage ends with its error, and a later scan works.
TEST_P(ScanimageFailure, EndsWithScanimagesError)
{
    const FailureCase& c = GetParam();
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    Scanimage scanimage(bench);
    bench.faults(c.faults);
    const std::string out = bench.dir() + "/page.pnm";
    const std::vector<std::string> args = {"-d", scanimage.device(), "--mode", "Gray", "--resolution", "100",
                                           "--compression", "None", "-x", "100", "-y", "150", "-o", out};
    const testsupport::RunResult r = scanimage.run(args);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;

    bench.faults("");
    const testsupport::RunResult again = scanimage.run(args);
    EXPECT_EQ(again.status, 0) << again.err;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScanimageFailure,
    ::testing::Values(FailureCase{"busy", "busy 3\n", "sane_start: Device busy"},
                      FailureCase{"warming_up", "warmup 30\n", "sane_start: Device busy"},
                      FailureCase{"connection_cut", "cut 40\n", "sane_start: Error during device I/O"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Bytes in the session's page cache under dir (its private folder
// "zeltrakscan.XXXXXX"), -1 while there is none.
long long cached_bytes(const std::string& dir)
{
    long long bytes = -1;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            struct stat st {};
            if (std::strncmp(e->d_name, "zeltrakscan.", 12) == 0 &&
                stat((dir + "/" + e->d_name + "/cache").c_str(), &st) == 0)
                bytes = st.st_size;
        }
        closedir(d);
    }
    return bytes;
}

bool empty_dir(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    int entries = 0;
    while (dirent* e = readdir(d))
        entries += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    closedir(d);
    return entries == 0;
}

// scanimage's SIGINT handler cancels through sane_cancel: the session aborts
// the page, nothing is left in the temporary folder, and the scanner is
// free for the next scan.
TEST(Scanimage, InterruptCancelsARunningScanAndLeavesNothing)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    Scanimage scanimage(bench);
    const std::string tmp = bench.dir() + "/scanimage-tmp";
    testsupport::make_dirs(tmp);
    testsupport::ChildOptions options;
    options.env = scanimage.env();
    options.env["TMPDIR"] = tmp;
    options.err = testsupport::Stream::pipe();
    // A 600 dpi colour A4 page, raw: about 100 MB on the way.
    testsupport::ChildProcess child({ZELTRAK_SCANIMAGE, "-d", scanimage.device(), "--mode", "Color", "--resolution",
                                     "600", "--compression", "None", "-o", bench.dir() + "/cancelled.pnm"},
                                    options);
    ASSERT_TRUE(child.started()) << child.error();
    ASSERT_TRUE(testsupport::wait_until([&] { return cached_bytes(tmp) > 0 || !child.running(); },
                                        std::chrono::seconds(60)));
    ASSERT_TRUE(child.running()) << child.errors();
    kill(child.pid(), SIGINT);
    const int status = child.wait(std::chrono::seconds(60));
    EXPECT_FALSE(child.timedOut());
    EXPECT_NE(status, 0);
    EXPECT_NE(child.errors().find("sane_start: Operation was cancel"), std::string::npos) << child.errors();
    EXPECT_TRUE(empty_dir(tmp));

    const testsupport::RunResult next = scanimage.run({"-d", scanimage.device(), "--resolution", "100", "-x", "50",
                                                       "-y", "50", "-o", bench.dir() + "/next.pnm"});
    EXPECT_EQ(next.status, 0) << next.err;
}

}  // namespace
