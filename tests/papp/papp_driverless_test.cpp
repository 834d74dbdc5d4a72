// A driverless CUPS queue of the Printer Application: a PDF printed through
// a private scheduler ends as a valid job stream at the simulated printer.
#include "Files.h"
#include "PappBench.h"
#include "PrivateCupsd.h"
#include "Waiting.h"

#include <gtest/gtest.h>

namespace zeltrak::test {
namespace {

TEST(PappDriverless, ACupsQueueOfTheAppPrintsAPdf)
{
    PappBench bench;
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn"), "");
    testsupport::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok()) << cupsd.error();

    const std::string pdf = bench.dir / "sample.pdf";
    testsupport::RunResult made = testsupport::run(
        {"bash", std::string(ZELTRAK_SOURCE_DIR) + "/scripts/make-sample-pdf.sh", pdf, "1"});
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string uri = "ipp://127.0.0.1:" + std::to_string(bench.server->port()) + "/ipp/print/p";
    testsupport::RunResult added = testsupport::run({"lpadmin", "-p", "driverless", "-E", "-m", "everywhere", "-v", uri});
    ASSERT_EQ(added.status, 0) << added.out << added.err;
    // The scheduler writes the queue's PPD from the app's attributes after
    // lpadmin has returned; a job sent before that would go out raw.
    const std::string ppd = cupsd.workDir() + "/etc/ppd/driverless.ppd";
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return testsupport::read_file(ppd).find("*cupsFilter2:") != std::string::npos; },
        std::chrono::seconds(60)))
        << testsupport::read_file(cupsd.workDir() + "/log/error_log");
    // Draft quality: the scheduler renders at 600 dpi, the resolution of the
    // PPD queues' default.
    testsupport::RunResult printed = testsupport::run({"lp", "-d", "driverless", "-o", "print-quality=3", pdf});
    ASSERT_EQ(printed.status, 0) << printed.out << printed.err;

    const std::string received = bench.receivedJob(1);
    ASSERT_FALSE(received.empty()) << bench.sim->out() << testsupport::run({"lpstat", "-l", "-o"}).out
                                   << testsupport::read_file(cupsd.workDir() + "/log/error_log");
    EXPECT_NE(bench.sim->out().find("job 1: 1 pages ok"), std::string::npos) << bench.sim->out();
    EXPECT_NE(received.find("@PJL ENTER LANGUAGE=LHPL"), std::string::npos);
}

}  // namespace
}  // namespace zeltrak::test
