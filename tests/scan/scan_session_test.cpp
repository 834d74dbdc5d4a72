// Whole scans against the simulated scanner, over TCP or over the USB emulation: the page read back by
// ImageMagick, progress, faults.
#include "ScanBench.h"

#include "Files.h"
#include "Waiting.h"

#include "scan/ScanResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <ostream>
#include <thread>

using namespace scantest;

namespace {

struct PageCase {
    const char* name;
    Choice choice;
    int dpi;
    int width;  // of the output image
    int height;
    double meanLimit;  // gray and colour: mean sample difference
    int worstLimit;    // and the largest one
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Progress as the callback saw it: -1 when a session starts (again for a
// retried one), then rising percentages up to 100, then -2.
::testing::AssertionResult progress_of_a_good_scan(const std::vector<int>& p)
{
    if (p.size() < 3 || p.front() != -1 || p.back() != -2 || p[p.size() - 2] != 100)
        return ::testing::AssertionFailure() << "progress " << ::testing::PrintToString(p);
    const size_t start = size_t(std::find(p.rbegin(), p.rend(), -1).base() - p.begin());
    for (size_t i = start + 1; i + 1 < p.size(); ++i)
        if (p[i] < p[i - 1] || p[i] > 100)
            return ::testing::AssertionFailure() << "progress falls or overshoots: " << ::testing::PrintToString(p);
    return ::testing::AssertionSuccess();
}

class ScannedPage : public ::testing::TestWithParam<PageCase> {};

// 4 x 6 in pages: every mode, raw and JPEG, at the resolutions that scale
// down (100, 200 dpi) and at the scanned one (300, 600 dpi).
TEST_P(ScannedPage, ScannedPageMatchesTheGlass)
{
    const PageCase& c = GetParam();
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    const ScanRun run = bench.scan(c.choice, c.name);
    ASSERT_EQ(run.result, SCAN_OK) << bench.sim().out();
    EXPECT_TRUE(progress_of_a_good_scan(run.progress));
    const Decoded image = decode_bmp(run.output, c.choice.mode == kColour ? 3 : 1);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    const Difference d = compare_with_test_image(image, c.dpi, c.choice.mode, 4 * c.dpi);
    if (c.choice.mode == kLineart) {
        EXPECT_LT(d.wrongShare, 0.002) << "line art pixels on the wrong side";
    } else {
        EXPECT_LE(d.mean, c.meanLimit);
        EXPECT_LE(d.worst, c.worstLimit);
    }
    EXPECT_TRUE(bench.cache_leftovers().empty());
    if (kTransport == Transport::Usb) {
        // The scanner's interface and its bulk pipes, not the print channel's.
        EXPECT_TRUE(bench.usb_call({"libusb_claim_interface(", "interface=0) = 0"}));
        EXPECT_TRUE(bench.usb_call({"libusb_bulk_transfer(", "endpoint=0x01", "length=168"}));
        EXPECT_TRUE(bench.usb_call({"libusb_bulk_transfer(", "endpoint=0x81"}));
    }
}

// Output widths: 4 in x dpi, rounded up to 32 pixels for line art and to 4
// otherwise; 6 in x dpi lines.
INSTANTIATE_TEST_SUITE_P(
    Pages, ScannedPage,
    ::testing::Values(PageCase{"colour_raw_100", {0, kColour, 4, true}, 100, 400, 600, 2.5, 12},
                      PageCase{"colour_jpeg_200", {1, kColour, 4, false}, 200, 800, 1200, 3.0, 24},
                      PageCase{"colour_raw_300", {2, kColour, 4, true}, 300, 1200, 1800, 0.5, 2},
                      PageCase{"gray_jpeg_100", {0, kGray, 4, false}, 100, 400, 600, 2.5, 16},
                      PageCase{"gray_raw_200", {1, kGray, 4, true}, 200, 800, 1200, 1.5, 8},
                      PageCase{"gray_raw_600", {3, kGray, 4, true}, 600, 2400, 3600, 0.5, 2},
                      PageCase{"lineart_raw_100", {0, kLineart, 4, true}, 100, 416, 600, 0, 0},
                      PageCase{"lineart_jpeg_300", {2, kLineart, 4, false}, 300, 1216, 1800, 0, 0}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The engine's line (832 pixels from 2496 at a third) is cut to the image's
// 828, and exactly the 1169 declared lines are written.
TEST(Scan, EngineWidthDiffersFromImageWidth)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    const ScanRun run = bench.scan({0, kColour, 0, false}, "a4");
    ASSERT_EQ(run.result, SCAN_OK) << bench.libraryLog();
    const Decoded image = decode_bmp(run.output, 3);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 828);
    EXPECT_EQ(image.height, 1169);
    const Difference d = compare_with_test_image(image, 100, kColour, 826);
    EXPECT_LE(d.mean, 3.0);
}

TEST(Scan, CancelFromAnotherThreadAbortsThePage)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    std::atomic<int> seen {0};
    std::atomic<bool> done {false};
    std::thread canceller([&] {
        testsupport::wait_until([&] { return seen.load() >= 10 || done.load(); });
        bench.app().set_cancel(true);
    });
    const ScanRun run = bench.scan({3, kColour, 4, true}, "cancelled", [&](ScannerApp&, int p) {
        if (p > 0)
            seen.store(p);
    });
    done = true;
    canceller.join();
    EXPECT_EQ(run.result, SCAN_CANCELLED);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), -1);
    EXPECT_EQ(run.progress.back(), -3);
    EXPECT_FALSE(testsupport::exists(run.output));
    EXPECT_TRUE(testsupport::wait_until([&] { return bench.sim().out().find(" aborted") != std::string::npos; }))
        << bench.sim().out();
    EXPECT_TRUE(bench.cache_leftovers().empty());

    // The scanner was unlocked: the next scan runs.
    const ScanRun again = bench.scan({0, kGray, 4, true}, "after");
    EXPECT_EQ(again.result, SCAN_OK);
}

// Another client holding the scanner's lock makes it busy; once that client
// is gone the scanner serves again.
TEST(Scan, ScannerLockedByAnotherClientIsBusy)
{
    if (kTransport != Transport::Tcp)
        GTEST_SKIP() << "a second client is reached over TCP";
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(std::atoi(std::getenv("ZELTRAK_SCAN_PORT"))));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const char lock[8] = {'S', 'l', 0, 0, 0, 0, 0, 0};
    char answer[8] = {};
    ASSERT_EQ(::write(fd, lock, sizeof lock), 8);
    ASSERT_EQ(::recv(fd, answer, sizeof answer, MSG_WAITALL), 8);
    ASSERT_EQ(std::string(answer, 2), std::string("s\0", 2));

    const ScanRun busy = bench.scan({0, kGray, 4, true}, "busy");
    EXPECT_EQ(busy.result, SCAN_BUSY);
    EXPECT_EQ(busy.progress, std::vector<int>{-3});
    ::close(fd);
    EXPECT_TRUE(testsupport::wait_until([&] { return bench.scan({0, kGray, 4, true}, "free").result == SCAN_OK; }));
}

struct FaultCase {
    const char* name;
    const char* faults;
    Choice choice;
    int result;
    const char* logged;  // in the library's log
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScanFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScanFault, EndsWithItsCode)
{
    const FaultCase& c = GetParam();
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    bench.faults(c.faults);
    const ScanRun run = bench.scan(c.choice, c.name);
    EXPECT_EQ(run.result, c.result) << bench.sim().out();
    ASSERT_FALSE(run.progress.empty());
    if (c.result == SCAN_OK) {
        EXPECT_TRUE(progress_of_a_good_scan(run.progress));
        // A retried page is the page, not the failed attempt's bytes and then the page.
        const Decoded image = decode_bmp(run.output, c.choice.mode == kColour ? 3 : 1);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_LE(compare_with_test_image(image, 100, c.choice.mode, 400).mean, 2.5);
    } else {
        EXPECT_EQ(run.progress.back(), -3);
        for (int p : run.progress)
            EXPECT_NE(p, -2);
        EXPECT_FALSE(testsupport::exists(run.output));
    }
    EXPECT_TRUE(bench.cache_leftovers().empty());
    const std::string log = bench.libraryLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log << bench.sim().out();

    // The printer and this process go on: the next scan without faults works.
    bench.faults("");
    EXPECT_EQ(bench.scan({0, kGray, 4, true}, "next").result, SCAN_OK) << bench.sim().out();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScanFault,
    ::testing::Values(
        FaultCase{"busy_once_retried", "busy 1\n", {0, kGray, 4, true}, SCAN_OK, "scanner:busy"},
        FaultCase{"busy_throughout", "busy 3\n", {0, kGray, 4, true}, SCAN_BUSY, "scanner:busy"},
        FaultCase{"warming_up_then_ready", "warmup 4\n", {0, kGray, 4, true}, SCAN_OK,
                  "scanner:warming up,please try again later"},
        FaultCase{"warming_up_throughout", "warmup 30\n", {0, kGray, 4, true}, SCAN_PARAMETER_ERROR,
                  "scanning...error:lock"},
        FaultCase{"oversize_answer_retried_clean", "oversize 1\n", {0, kColour, 4, true}, SCAN_OK,
                  "scanning...not enough buffer"},
        FaultCase{"oversize_jpeg_retried_clean", "oversize 1\n", {0, kGray, 4, false}, SCAN_OK,
                  "scanning...not enough buffer"},
        FaultCase{"connection_cut_mid_page", "cut 40\n", {0, kColour, 4, true}, SCAN_PARAMETER_ERROR,
                  "scanning...error:get scan para"},
        FaultCase{"corrupt_jpeg", "corrupt-jpeg\n", {0, kColour, 4, false}, SCAN_CONVERT_FAILED,
                  "scan: conversion failed"},
        // A JPEG that decodes fine but is not the page asked for.
        FaultCase{"jpeg_of_another_width", "narrow-jpeg\n", {0, kGray, 4, false}, SCAN_CONVERT_FAILED,
                  "scan: cache cannot be read"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
