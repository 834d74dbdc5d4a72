// The Printer Application against the simulated printer: its drivers, and
// the job stream it sends compared with the filter's for the same raster.
#include "Files.h"
#include "PappBench.h"
#include "Waiting.h"

#include "filter/Base64.h"
#include "ppd/ModelTable.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace zeltrak::test {
namespace {

// A status block of 108 bytes: toner K, C, M, Y, drum, cover flags, tray,
// paper size, output tray, printer state code, then zeros.
std::string statusBlock(uint8_t k, uint8_t c, uint8_t m, uint8_t y, uint8_t drum, uint8_t state)
{
    std::string block(108, '\0');
    const uint8_t head[10] = {k, c, m, y, drum, 0x00, 0x00, 0x00, 0x00, state};
    block.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
    return block;
}

// A PC410DN on the emulated USB bus (serial number ZT0001) whose device ID
// carries `status` in its STS field.
testsupport::Device usbPrinter(const std::string& status = statusBlock(100, 100, 100, 100, 100, 0))
{
    std::string sts(4 * ((status.size() + 2) / 3) + 1, '\0');
    sts.resize(filter::base64_encode(reinterpret_cast<const unsigned char*>(status.data()), sts.data(), status.size()));
    testsupport::Device device;
    device.pid = 0x0105;
    device.product = "Vireo PC410DN";
    device.deviceId = "MFG:Tessaly;MDL:Vireo PC410DN;CMD:LHPL,PJL;STS:" + sts + ";";
    return device;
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
    // The app gets the whole paper width, as IPP clients send it: the same
    // pages with the side margins around them.
    bool wholeWidth = false;
    // The printer is on the emulated USB bus, its printer-class interface.
    bool usb = false;
};

// The page over the whole paper width: 99 pixels (at 600 dpi) of white on
// the left, the printable area, and white up to the paper's right edge.
RasterPage wholeWidthPage(const RasterPage& printable, unsigned paperWidthPx)
{
    RasterPage p = printable;
    const unsigned left = 99 * p.resolution / 600;
    const unsigned bpp = p.colour ? 3 : 1;
    p.width = paperWidthPx;
    const auto fill = printable.fill;
    if (fill)
        p.fill = [fill, left, bpp](unsigned line, uint8_t* buffer) { fill(line, buffer + left * bpp); };
    // IPP clients size A4 from its millimetres and truncate: 595 x 841 points.
    if (p.widthPt == 595 && p.heightPt == 842)
        p.tweak = [](cups_page_header2_t& h) { h.PageSize[1] = 841; };
    return p;
}

void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

class PappJobStream : public ::testing::TestWithParam<JobCase> {};

TEST_P(PappJobStream, IsTheFiltersStreamForTheSameRaster)
{
    const JobCase& c = GetParam();
    PappBench bench;
    ASSERT_EQ(c.usb ? bench.startUsb(c.driver, usbPrinter()) : bench.start(c.driver), "");

    const std::string raster = bench.dir / "job.pwg";
    std::vector<RasterPage> appPages = c.pages;
    if (c.wholeWidth)
        for (RasterPage& p : appPages)
            // A4 is 4960 pixels wide from its millimetres, 4958 from its points.
            p = wholeWidthPage(p, p.widthPt * p.resolution / 72 + 2);
    writePwgRaster(raster, appPages);
    testsupport::RunResult sent = bench.submit(raster, c.submitOptions);
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err << bench.server->log();
    const std::string received = bench.receivedJob(1);
    ASSERT_FALSE(received.empty()) << bench.sim->out() << bench.server->log();
    EXPECT_NE(bench.sim->out().find("pages ok"), std::string::npos) << bench.sim->out();

    // The filter of a CUPS queue of the model, on the same raster.
    std::vector<RasterPage> queuePages = c.pages;
    for (RasterPage& p : queuePages)
        p.numCopies = c.filterCopies;
    const std::string queueRaster = bench.dir / "queue.ras";
    writeRaster(queueRaster, queuePages);
    FilterResult f = runFilterRaw(bench.root,
                                  {"1", jobAttribute(received, "USR"), "doc", "1", c.filterOptions, queueRaster},
                                  {{"PPD", ppdPath(c.driver)}, {"DEVICE_URI", bench.deviceUri}, {"PRINTER", "p"}});
    ASSERT_EQ(f.status, 0) << f.err;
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
        JobCase{.name = "WholePaperWidthA4", .pages = pages(2, true), .filterOptions = "PageSize=A4",
                .wholeWidth = true},
        JobCase{.name = "WholePaperWidthLetterGray", .pages = pages(1, false, 612, 792),
                .submitOptions = {"media=na_letter_8.5x11in"}, .filterOptions = "PageSize=Letter", .wholeWidth = true},
        JobCase{.name = "UncollatedCopies",
                .pages = pages(2, false),
                .submitOptions = {"copies=3"},
                .filterOptions = "PageSize=A4",
                .filterCopies = 3},
        JobCase{.name = "DuplexColourOverUsb",
                .pages = pages(2, true),
                .submitOptions = {"sides=two-sided-long-edge"},
                .filterOptions = "PageSize=A4 Duplex=DuplexNoTumble",
                .usb = true}),
    [](const auto& info) { return info.param.name; });

// One attribute's line of "ipptool -tv" output for the printer, "" when absent.
std::string printerAttribute(const PappBench& bench, const std::string& name)
{
    testsupport::RunResult r = bench.ipptool({"-tv", "get-printer-attributes.test"});
    for (const std::string& line : testsupport::split_lines(r.out)) {
        size_t at = line.find_first_not_of(' ');
        if (at != std::string::npos && line.compare(at, name.size() + 1, name + " ") == 0)
            return line.substr(at);
    }
    return {};
}

// The printer's status as a test sets it: in the simulated printer's status
// file (read over SNMP) or in the device ID of the emulated USB device.
class PappStatus : public ::testing::TestWithParam<bool> {
protected:
    bool usb() const { return GetParam(); }

    std::string start(const std::string& block)
    {
        if (usb())
            return bench.startUsb("tessaly-vireo-pc410dn", usbPrinter(block));
        testsupport::write_file(statusFile, block);
        return bench.start("tessaly-vireo-pc410dn", {"--status-file", statusFile});
    }

    bool setStatus(const std::string& block)
    {
        if (!usb())
            return testsupport::replace_file(statusFile, block);
        bench.usb->describe({usbPrinter(block)});
        return true;
    }

    // The printer stops, or its USB device is unplugged.
    void goAway()
    {
        if (!usb()) {
            bench.sim->stop();
            return;
        }
        testsupport::Device gone = usbPrinter();
        gone.faults = "unplugged";
        bench.usb->describe({gone});
    }

    PappBench bench;
    const std::string statusFile = bench.dir / "status.bin";
};

TEST_P(PappStatus, SuppliesAndReasonsFollowThePrinter)
{
    ASSERT_EQ(start(statusBlock(40, 70, 55, 20, 90, 0)), "");

    // Cyan, magenta, yellow and black toner, then the drum.
    std::string levels;
    EXPECT_TRUE(testsupport::wait_until([&] {
        levels = printerAttribute(bench, "marker-levels");
        return levels.find("= 70,55,20,40,90") != std::string::npos;
    }, std::chrono::seconds(20))) << levels << bench.server->log();
    EXPECT_NE(printerAttribute(bench, "marker-names").find("Cyan Toner"), std::string::npos);

    // The black toner runs low: the level drops and the reason appears.
    ASSERT_TRUE(setStatus(statusBlock(8, 70, 55, 20, 90, 129)));
    std::string reasons;
    EXPECT_TRUE(testsupport::wait_until([&] {
        levels = printerAttribute(bench, "marker-levels");
        reasons = printerAttribute(bench, "printer-state-reasons");
        return levels.find("= 70,55,20,8,90") != std::string::npos && reasons.find("toner-low") != std::string::npos;
    }, std::chrono::seconds(20))) << levels << "\n" << reasons;

    // A printer that does not answer is offline, not idle.
    goAway();
    EXPECT_TRUE(testsupport::wait_until([&] {
        reasons = printerAttribute(bench, "printer-state-reasons");
        return reasons.find("offline") != std::string::npos;
    }, std::chrono::seconds(30))) << reasons;
}

INSTANTIATE_TEST_SUITE_P(Transports, PappStatus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Network"; });

// A page of the server's web interface as a browser asks for it; what came
// before the connection ended when it does not answer 200.
std::string webPage(const PappBench& bench, const std::string& path)
{
    http_t* http = httpConnect2("localhost", bench.server->port(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                10000, nullptr);
    if (!http)
        return {};
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_ACCEPT_LANGUAGE, "en-US,en;q=0.9");
    std::string body;
    if (httpGet(http, path.c_str()) == 0) {
        http_status_t status;
        while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
        }
        char buffer[8192];
        ssize_t n;
        while (status == HTTP_STATUS_OK && (n = httpRead2(http, buffer, sizeof buffer)) > 0)
            body.append(buffer, size_t(n));
    }
    httpClose(http);
    return body;
}

TEST(PappWeb, TheStatusAndSuppliesPagesShowThePrinter)
{
    PappBench bench;
    const std::string status = bench.dir / "status.bin";
    testsupport::write_file(status, statusBlock(8, 70, 55, 20, 90, 129));
    ASSERT_EQ(bench.start("tessaly-vireo-pc410dn", {"--status-file", status}), "");
    ASSERT_TRUE(testsupport::wait_until([&] {
        return printerAttribute(bench, "marker-levels").find("= 70,55,20,8,90") != std::string::npos;
    }, std::chrono::seconds(20)));

    // Whole pages, each ending its document: the server stays up.
    const std::string home = webPage(bench, "/p/");
    EXPECT_NE(home.find("Idle, 0 jobs"), std::string::npos) << home;
    EXPECT_NE(home.find("Toner low"), std::string::npos) << home;
    EXPECT_NE(home.find("</html>"), std::string::npos) << home;
    const std::string supplies = webPage(bench, "/p/supplies");
    for (const char* level : {"<th>Cyan Toner</th>", "title=\"70%\"", "<th>Black Toner</th>", "title=\"8%\"",
                              "<th>Drum</th>", "title=\"90%\"", "</html>"})
        EXPECT_NE(supplies.find(level), std::string::npos) << level << "\n" << supplies;
    EXPECT_NE(webPage(bench, "/").find("</html>"), std::string::npos);
}

TEST(PappAutoAdd, AddsTheUsbPrinterItFindsAndPrintsToIt)
{
    PappBench bench;
    ASSERT_EQ(bench.startUsb("", usbPrinter()), "");
    // "autoadd" lists the USB devices only (no DNS-SD browsing).
    testsupport::RunResult added = bench.server->command("autoadd", {});
    ASSERT_EQ(added.status, 0) << added.out << added.err << bench.server->log();
    testsupport::RunResult listed = bench.server->command("printers", {});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Tessaly Vireo PC410DN (USB)\n");

    bench.printer = "Tessaly Vireo PC410DN (USB)";
    const std::string raster = bench.dir / "job.pwg";
    writePwgRaster(raster, pages(1, true));
    testsupport::RunResult sent = bench.submit(raster);
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
    EXPECT_FALSE(bench.receivedJob(1).empty()) << bench.sim->out() << bench.server->log();
    EXPECT_NE(bench.sim->out().find("usb: job 1: 1 pages ok"), std::string::npos) << bench.sim->out();
    // The second run finds the printer already added.
    EXPECT_EQ(bench.server->command("autoadd", {}).status, 0);
    EXPECT_EQ(bench.server->command("printers", {}).out, listed.out);
}

}  // namespace
}  // namespace zeltrak::test
