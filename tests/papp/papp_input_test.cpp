// What the Printer Application refuses, and a job cancelled on its way.
#include "ChildProcess.h"
#include "Files.h"
#include "PappBench.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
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
