// zeltrak-probe scan against the simulated scanner: a page into a BMP file,
// and a busy scanner's error line.
#include "ScanBench.h"

#include "Files.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

using namespace scantest;

namespace {

// Over TCP the URI names only the host, with no port.
std::vector<std::string> probe_scan(const std::vector<std::string>& more)
{
    std::vector<std::string> args = {ZELTRAK_PROBE, "scan", "--uri",
                                     kTransport == Transport::Tcp ? "socket://127.0.0.1" : testsupport::kUri};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(ProbeScan, WritesThePageAndSaysItsGeometry)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::string bmp = bench.dir() + "/probe.bmp";
    const testsupport::RunResult r = testsupport::run(
        probe_scan({"--resolution", "100", "--mode", "gray", "--paper", "4x6", "--format", "bmp", "-o", bmp}));
    ASSERT_EQ(r.status, 0) << r.err;
    // A 4x6 in paper at 100 dpi gives 400 x 600 pixels.
    EXPECT_EQ(r.out, bmp + ": 400 x 600 pixels, 8 bits, 100 dpi\n");
    const Decoded image = decode_bmp(bmp, 1);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 600);
    // A mean sample difference of at most 1.5 allows for rounding in the scan.
    EXPECT_LE(compare_with_test_image(image, 100, kGray, 400).mean, 1.5);
}

TEST(ProbeScan, ABusyScannerGivesItsCodeAndNoFile)
{
    ScanBench bench;
    ASSERT_TRUE(bench.ok()) << bench.error();
    // The fault is written before the probe runs. The probe must then exit with status 1, print
    // the scanner's code and leave no output file behind.
    bench.faults("busy 3\n");
    const std::string bmp = bench.dir() + "/busy.bmp";
    const testsupport::RunResult r = testsupport::run(probe_scan({"--paper", "4x6", "-o", bmp}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error 104: the scanner is busy"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::exists(bmp));
}

}  // namespace
