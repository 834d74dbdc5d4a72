// The Printer Application against the simulated printer: its drivers, and
// the job stream it sends compared with the filter's for the same raster.
#include "FilterHarness.h"
#include "PappServer.h"
#include "PrinterSim.h"
#include "TempDir.h"
#include "Files.h"
#include "Waiting.h"

#include "ppd/ModelTable.h"

#include <gtest/gtest.h>

#include <regex>

namespace zeltrak::test {
namespace {

// The job stream with the date and time of the job header blanked: the only
// bytes two runs of the same job may differ in.
std::string withoutClock(const std::string& stream)
{
    static const std::regex kClock("(@PJL SET JOBATTR=(DATE|TIME):)[^\r]*");
    return std::regex_replace(stream, kClock, "$1");
}

std::string jobAttribute(const std::string& stream, const std::string& name)
{
    const std::string key = "@PJL SET JOBATTR=" + name + ":";
    size_t at = stream.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    return stream.substr(at, stream.find('\r', at) - at);
}

TEST(PappDrivers, ListsEveryModel)
{
    testsupport::RunResult r = testsupport::run({ZELTRAK_PRINTER_APP, "drivers"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const models::Model& m : models::models()) {
        std::string name = m.fileName;
        name.resize(name.size() - 4);  // ".ppd"
        EXPECT_NE(r.out.find(name + " \"" + m.makeAndModel() + "\""), std::string::npos) << name << "\n" << r.out;
    }
}

// One job: the pages, the options the app's job gets, and the options a
// CUPS queue of the same model gives the filter for it.
struct JobCase {
    std::string name;
    std::string driver = "tessaly-vireo-pc410dn";
    std::vector<RasterPage> pages;
    std::vector<std::string> submitOptions;   // -o options of "submit"
    std::string filterOptions;                // the filter's argv[5]
    unsigned filterCopies = 1;                // NumCopies of the queue's raster
};

void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

class PappJobStream : public ::testing::TestWithParam<JobCase> {};

TEST_P(PappJobStream, IsTheFiltersStreamForTheSameRaster)
{
    const JobCase& c = GetParam();
    TestRoot root;
    testsupport::TempDir dir;
    testsupport::make_dirs(dir / "sim");
    auto sim = testsupport::start_network_printer(dir / "sim");
    ASSERT_TRUE(sim->ok()) << sim->error();
    const std::string uri = "socket://127.0.0.1:" + std::to_string(sim->port());

    PappServer server(dir / "app", root.path());
    ASSERT_TRUE(server.ok()) << server.log();
    testsupport::RunResult added = server.command("add", {"-d", "p", "-m", c.driver, "-v", uri});
    ASSERT_EQ(added.status, 0) << added.out << added.err << server.log();

    const std::string raster = dir / "job.pwg";
    writePwgRaster(raster, c.pages);
    std::vector<std::string> submit{"-d", "p", "-o", "job-name=doc"};
    for (const std::string& o : c.submitOptions) {
        submit.push_back("-o");
        submit.push_back(o);
    }
    submit.push_back(raster);
    testsupport::RunResult sent = server.command("submit", submit);
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err << server.log();

    ASSERT_TRUE(testsupport::wait_until([&] { return sim->out().find("job 1: ") != std::string::npos; },
                                        std::chrono::seconds(60)))
        << sim->out() << server.log();
    EXPECT_NE(sim->out().find("pages ok"), std::string::npos) << sim->out();
    const std::string received = testsupport::read_file(dir / "sim/jobs/job-1.bin");

    // The filter of a CUPS queue of the model, on the same raster.
    std::vector<RasterPage> queuePages = c.pages;
    for (RasterPage& p : queuePages)
        p.numCopies = c.filterCopies;
    const std::string queueRaster = dir / "queue.ras";
    writeRaster(queueRaster, queuePages);
    std::string model = c.driver;
    FilterResult f = runFilterRaw(root, {"1", jobAttribute(received, "USR"), "doc", "1", c.filterOptions, queueRaster},
                                  {{"PPD", ppdPath(model)}, {"DEVICE_URI", uri}, {"PRINTER", "p"}});
    ASSERT_EQ(f.status, 0) << f.err;
    ASSERT_FALSE(received.empty());
    EXPECT_TRUE(withoutClock(received) == withoutClock(f.out))
        << "app " << received.size() << " bytes, filter " << f.out.size() << " bytes";
}

std::vector<RasterPage> pages(int n, bool colour, unsigned widthPt = 595, unsigned heightPt = 842)
{
    std::vector<RasterPage> list;
    for (int i = 0; i < n; ++i) {
        RasterPage p = markedPage(unsigned(40 + 300 * i), 600, colour);
        p.widthPt = widthPt;
        p.heightPt = heightPt;
        list.push_back(p);
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PappJobStream,
    ::testing::Values(
        JobCase{.name = "GrayA4", .pages = pages(2, false), .filterOptions = "PageSize=A4"},
        JobCase{.name = "ColourWithVendorOptions",
                .pages = pages(1, true),
                .submitOptions = {"toner-saving=2", "halftone-screen=gradation", "density-cyan-shadows=2",
                                  "brightness=300", "contrast-text=-50"},
                .filterOptions = "PageSize=A4 TonerMode=2 Screen=Gradation TSColorDensityCyanHigh=+2 "
                                 "StpBrightness=300 Contrasttext=-50"},
        JobCase{.name = "DuplexLetterOddPages",
                .pages = pages(3, false, 612, 792),
                .submitOptions = {"sides=two-sided-long-edge", "media=na_letter_8.5x11in"},
                .filterOptions = "PageSize=Letter Duplex=DuplexNoTumble"},
        JobCase{.name = "ManualDuplexModelShortEdge",
                .driver = "tessaly-vireo-pa1100n",
                .pages = pages(2, false),
                .submitOptions = {"sides=two-sided-short-edge", "skip-blank-pages=true"},
                .filterOptions = "PageSize=A4 Duplex=DuplexTumble TSSaveBlankSheet=true"},
        JobCase{.name = "UncollatedCopies",
                .pages = pages(2, false),
                .submitOptions = {"copies=3"},
                .filterOptions = "PageSize=A4",
                .filterCopies = 3}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zeltrak::test
