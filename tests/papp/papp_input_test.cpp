// What the Printer Application refuses, and a job cancelled on its way.
#include "ChildProcess.h"
#include "Files.h"
#include "PappBench.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace zeltrak::test {
namespace {

// An ipptool test file of one request with the standard operation attributes.
std::string ippTest(const std::string& operation, const std::string& attributes, const std::string& expect)
{
    return "{\n OPERATION " + operation +
           "\n GROUP operation-attributes-tag\n ATTR charset attributes-charset utf-8\n"
           " ATTR naturalLanguage attributes-natural-language en\n ATTR uri printer-uri $uri\n"
           " ATTR name requesting-user-name tester\n" +
           attributes + expect + "}\n";
}

std::string jobState(const PappBench& bench, int jobId)
{
    const std::string test = bench.dir / "get-job.test";
    testsupport::write_file(test, ippTest("Get-Job-Attributes", " ATTR integer job-id " + std::to_string(jobId) + "\n",
                                          " STATUS successful-ok\n DISPLAY job-state\n DISPLAY job-impressions-completed\n"));
    return bench.ipptool({"-t", test}).out;
}

TEST(PappInput, AbortsAJobInAFormatItDoesNotTake)
{
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    const std::string doc = bench.dir / "note.txt";
    testsupport::write_file(doc, "plain text\n");

    // PAPPL 1.3 checks the format only once the job runs: the job is
    // aborted, nothing reaches the printer, and the server goes on.
    const std::string print = bench.dir / "print.test";
    testsupport::write_file(print, ippTest("Print-Job", " ATTR mimeMediaType document-format text/plain\n FILE $filename\n",
                                           ""));
    bench.ipptool({"-t", "-f", doc, print});
    std::string state;
    EXPECT_TRUE(testsupport::wait_until([&] {
        state = jobState(bench, 1);
        return state.find("job-state (enum) = aborted") != std::string::npos;
    }, std::chrono::seconds(30))) << state;
    EXPECT_EQ(testsupport::read_file(bench.dir / "sim/jobs/job-1.bin"), "");
    EXPECT_EQ(bench.ipptool({"-t", "get-printer-attributes.test"}).status, 0);
}

TEST(PappInput, RefusesARasterPageLargerThanAnyPaperLikeTheFilter)
{
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    RasterPage page;
    page.widthPt = 2000;
    page.heightPt = 3000;
    page.resolution = 100;
    const std::string raster = bench.dir / "huge.pwg";
    writePwgRaster(raster, {page});

    FilterResult f = runFilterRaw(bench.root, {"1", "tester", "doc", "1", "PageSize=A4", raster},
                                  {{"PPD", ppdPath("tessaly-vireo-pc410dn")}, {"DEVICE_URI", bench.deviceUri}});
    ASSERT_EQ(f.status, 1) << f.err;
    ASSERT_NE(f.err.find("larger than the largest paper"), std::string::npos) << f.err;

    ASSERT_EQ(bench.submit(raster).status, 0);
    std::string state;
    EXPECT_TRUE(testsupport::wait_until([&] {
        state = jobState(bench, 1);
        return state.find("job-state (enum) = aborted") != std::string::npos;
    }, std::chrono::seconds(30))) << state;
    // Nothing reached the printer, as nothing leaves the filter.
    EXPECT_EQ(testsupport::read_file(bench.dir / "sim/jobs/job-1.bin"), f.out);
}

// A page header that lies about the depth of its lines: the bits per
// colour and per pixel and the bytes per line it claims for a gray page of
// `width` pixels.
struct HeaderLie {
    std::string name;
    unsigned page;  // 1 or 2: the page whose header lies
    unsigned bitsPerColor, bitsPerPixel;
    unsigned bplTimes = 1, bplPer = 1;
    bool duplex = false;
    unsigned bytesPerLine(unsigned width) const { return unsigned(uint64_t(width) * bplTimes / bplPer); }
};

void PrintTo(const HeaderLie& l, std::ostream* os)
{
    *os << l.name;
}

// Two gray pages as one PWG raster stream, page `lie.page`'s header fields
// changed as they stand in the stream (big-endian, at their place in the
// page header); the lines stay those of the true header.
std::string lyingRaster(const std::string& dir, const HeaderLie& lie)
{
    std::string pages[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir + "/page" + std::to_string(i) + ".pwg";
        writePwgRaster(path, {markedPage(unsigned(100 + 200 * i))});
        pages[i] = testsupport::read_file(path);
    }
    std::string stream = pages[0] + pages[1].substr(4);  // one sync word
    const size_t header = lie.page == 1 ? 4 : pages[0].size();
    auto get = [&](size_t field) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | uint8_t(stream[header + field + i]);
        return v;
    };
    auto put = [&](size_t field, uint32_t v) {
        for (size_t i = 0; i < 4; ++i)
            stream[header + field + i] = char(v >> (24 - 8 * i));
    };
    const uint32_t width = get(offsetof(cups_page_header2_t, cupsWidth));
    put(offsetof(cups_page_header2_t, cupsBitsPerColor), lie.bitsPerColor);
    put(offsetof(cups_page_header2_t, cupsBitsPerPixel), lie.bitsPerPixel);
    put(offsetof(cups_page_header2_t, cupsBytesPerLine), lie.bytesPerLine(width));
    const std::string path = dir + "/lying.pwg";
    testsupport::write_file(path, stream);
    return path;
}

class PappLyingHeader : public ::testing::TestWithParam<HeaderLie> {};

TEST_P(PappLyingHeader, IsRefusedLikeTheFilterRefusesIt)
{
    const HeaderLie& lie = GetParam();
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    const std::string raster = lyingRaster(bench.dir.path(), lie);

    ASSERT_EQ(bench.submit(raster, lie.duplex ? std::vector<std::string>{"sides=two-sided-long-edge"}
                                              : std::vector<std::string>{})
                  .status,
              0);
    std::string state;
    EXPECT_TRUE(testsupport::wait_until([&] {
        state = jobState(bench, 1);
        return state.find("job-state (enum) = aborted") != std::string::npos;
    }, std::chrono::seconds(30))) << state << bench.server->log();

    const std::string options = lie.duplex ? "PageSize=A4 Duplex=DuplexNoTumble" : "PageSize=A4";
    auto filter = [&](const std::string& user) {
        return runFilterRaw(bench.root, {"1", user, "doc", "1", options, raster},
                            {{"PPD", ppdPath("tessaly-vireo-pc410dn")}, {"DEVICE_URI", bench.deviceUri}});
    };
    FilterResult f = filter("tester");
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find("ERROR: Invalid raster page header"), std::string::npos) << f.err;
    if (f.out.empty()) {
        // Nothing went out before the page: nothing at all.
        EXPECT_EQ(testsupport::read_file(bench.dir / "sim/jobs/job-1.bin"), "");
        return;
    }
    // Pages went out: the job ends for the printer as a cancelled one.
    const std::string received = bench.receivedJob(1);
    ASSERT_FALSE(received.empty()) << bench.sim->out();
    const std::string abortEnd = std::string("\x1b%-12345X") + "@PJL EOJ Abort\r\n";
    ASSERT_GE(received.size(), abortEnd.size());
    EXPECT_EQ(received.substr(received.size() - abortEnd.size()), abortEnd);
    const FilterResult same = filter(jobAttribute(received, "USR"));
    EXPECT_TRUE(withoutClock(received) == withoutClock(same.out))
        << "app " << received.size() << " bytes, filter " << same.out.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Lies, PappLyingHeader,
    ::testing::Values(HeaderLie{"SixteenBitGrayFirstPage", 1, 16, 16, 2},
                      HeaderLie{"SixteenBitGraySecondPage", 2, 16, 16, 2},
                      HeaderLie{"SixteenBitGraySecondPageDuplex", 2, 16, 16, 2, 1, true},
                      HeaderLie{"HalfTheBytesPerLine", 2, 8, 8, 1, 2},
                      HeaderLie{"ColourDepthOnGrayLines", 1, 8, 24},
                      HeaderLie{"ThirtyTwoBitsPerPixelFirstPage", 1, 8, 32, 4},
                      HeaderLie{"ThirtyTwoBitsPerPixelSecondPage", 2, 8, 32, 4}),
    [](const auto& info) { return info.param.name; });

// PAPPL 1.3 takes a later page header that CUPS's raster reader refuses (24
// bits per pixel on a gray page) for the end of the document: the pages
// before it print and end as a whole job.
TEST(PappInput, APageHeaderCupsCannotReadEndsTheDocumentWithAValidStream)
{
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    ASSERT_EQ(bench.submit(lyingRaster(bench.dir.path(), HeaderLie{"", 2, 8, 24})).status, 0);
    const std::string received = bench.receivedJob(1);
    ASSERT_FALSE(received.empty()) << bench.sim->out();
    EXPECT_NE(bench.sim->out().find("job 1: 1 pages ok"), std::string::npos) << bench.sim->out();
    const std::string end = std::string("\x1b%-12345X") + "@PJL EOJ\r\n";
    EXPECT_EQ(received.substr(received.size() - end.size()), end);
}

TEST(PappInput, AJobCancelledMidwayEndsItsStreamForThePrinter)
{
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    // Noise does not compress: a page fills the connection's buffers, so a
    // printer that stops reading holds the job in its first page.
    std::vector<RasterPage> pages(3);
    for (RasterPage& p : pages) {
        p.colour = true;
        p.fill = [](unsigned line, uint8_t* buffer) {
            uint32_t x = line * 2654435761u + 1;
            for (unsigned i = 0; i < 4760 * 3; ++i) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                buffer[i] = uint8_t(x);
            }
        };
    }
    const std::string raster = bench.dir / "noise.pwg";
    writePwgRaster(raster, pages);

    bench.sim->signal(SIGSTOP);
    // The raster streams to the printer while the request is sent, so the
    // sender waits as long as the printer does.
    testsupport::ChildOptions options;
    options.env = bench.server->env();
    testsupport::ChildProcess sender({ZELTRAK_PRINTER_APP, "submit", "-d", "p", raster}, options);
    std::string state;
    ASSERT_TRUE(testsupport::wait_until([&] {
        state = jobState(bench, 1);
        return state.find("job-state (enum) = processing") != std::string::npos;
    }, std::chrono::seconds(60))) << state;
    testsupport::RunResult cancelled = bench.server->command("cancel", {"-d", "p", "-j", "1"});
    bench.sim->signal(SIGCONT);
    EXPECT_EQ(cancelled.status, 0) << cancelled.out << cancelled.err;
    sender.wait(std::chrono::seconds(60));

    const std::string received = bench.receivedJob(1);
    ASSERT_FALSE(received.empty()) << bench.sim->out();
    const std::string abortEnd = std::string("\x1b%-12345X") + "@PJL EOJ Abort\r\n";
    ASSERT_GE(received.size(), abortEnd.size());
    EXPECT_EQ(received.substr(received.size() - abortEnd.size()), abortEnd);
    EXPECT_NE(bench.sim->out().find("job 1: "), std::string::npos) << bench.sim->out();
    EXPECT_TRUE(testsupport::wait_until([&] {
        return jobState(bench, 1).find("job-state (enum) = canceled") != std::string::npos;
    }, std::chrono::seconds(20))) << jobState(bench, 1);
}

TEST(PappSecurity, RefusesToListenBeyondLoopbackWithoutAuthentication)
{
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    options.env = {{"SNAP_COMMON", dir.path()}};
    options.timeout = std::chrono::seconds(20);
    testsupport::RunResult r = testsupport::run({ZELTRAK_PRINTER_APP, "server", "-o", "spool-directory=" + dir / "spool",
                                                 "-o", "listen-hostname=0.0.0.0", "-o", "server-port=0"},
                                                options);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("auth-service"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zeltrak::test
