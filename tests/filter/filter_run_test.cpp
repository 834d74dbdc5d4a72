// The real zeltrakfilter binary on real CUPS raster: job streams, spooled
// orders, cancellation and bad input.
#include "JobCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace zeltrak::test;
namespace sim = zeltrak::sim;
namespace fs = std::filesystem;

namespace {

const std::string kMono = "tessaly-vireo-pa1100n";   // manual duplex
const std::string kColour = "tessaly-vireo-pc520dn"; // automatic duplex

}  // namespace

// Each test gets a fresh root, so its tmp directory starts empty and both libraries are installed.
class FilterRunTest : public ::testing::Test {
protected:
    TestRoot root;
};

TEST_F(FilterRunTest, GrayPageToNetworkAndUsbQueues)
{
    std::string raster = writePages("gray1.ras", {markedPage(100)});
    FilterResult net = runFilter(root, ppdPath(kMono), "", raster);
    ASSERT_EQ(net.status, 0) << net.err;
    Parsed p = parse(net.out);
    EXPECT_FALSE(p.job.usb);
    // The network stream must open with the 9-byte escape "\x1b%-12345X".
    EXPECT_EQ(net.out.substr(0, 9), "\x1b%-12345X");
    ASSERT_EQ(p.job.pages.size(), 1u);
    const sim::JobPage& page = p.job.pages[0];
    EXPECT_FALSE(page.color);
    EXPECT_EQ(page.paper_code, 2);
    EXPECT_EQ(page.width, 5120u);
    // For a mono page the whole compressed size is its K plane.
    EXPECT_EQ(page.compressed, page.length_k);
    EXPECT_EQ(*p.job.setting("DUPLEX"), "OFF");
    EXPECT_EQ(*p.job.setting("RENDERMODE"), "GRAYSCALE");
    EXPECT_EQ(*p.job.setting("BITSPERPIXEL"), "1");
    EXPECT_EQ(*p.job.job_attr("USR"), "alice");
    EXPECT_EQ(*p.job.job_attr("HDID"), "");
    EXPECT_EQ(p.job.end, sim::JobEnd::Eoj);
    // The last 19 bytes are that 9-byte escape followed by the 10 bytes of "@PJL EOJ\r\n".
    EXPECT_EQ(net.out.substr(net.out.size() - 19), std::string("\x1b%-12345X@PJL EOJ\r\n"));
    EXPECT_EQ(markedLines(p), (std::vector<int>{100}));
    EXPECT_NE(net.err.find("PAGE: 1 1\n"), std::string::npos);
    EXPECT_NE(net.err.find("INFO: Ready to print.\n"), std::string::npos);

    // Only DEVICE_URI is replaced; the USB stream must begin with 512 zero bytes and still parse,
    // with the usb flag set.
    FilterResult usb = runFilter(root, ppdPath(kMono), "", raster, {.env = {{"DEVICE_URI", "usb://Tessaly/PA1100N"}}});
    ASSERT_EQ(usb.status, 0) << usb.err;
    EXPECT_EQ(usb.out.substr(0, 512), std::string(512, '\0'));
    EXPECT_TRUE(parse(usb.out).job.usb);
}

TEST_F(FilterRunTest, ColourPageCarriesFourPlanes)
{
    RasterPage page;
    page.colour = true;
    page.height = 600;
    page.fill = [](unsigned y, uint8_t* b) {
        if (y >= 100 && y < 200)
            for (int x = 0; x < 300; ++x) {   // pure cyan, then black
                b[3 * x] = 0;
                b[3 * x + 1] = b[3 * x + 2] = 255;
                b[3 * (x + 300)] = b[3 * (x + 300) + 1] = b[3 * (x + 300) + 2] = 0;
            }
    };
    FilterResult r = runFilter(root, ppdPath(kColour), "", writePages("colour1.ras", {page}));
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    ASSERT_EQ(p.job.pages.size(), 1u);
    const sim::JobPage& pg = p.job.pages[0];
    EXPECT_TRUE(pg.color);
    EXPECT_EQ(pg.compressed, pg.length_k + pg.length_c + pg.length_m + pg.length_y);
    // 5120 output pixels pack into 640 bytes per line, so four planes of 600 lines come to 4 * 640
    // * 600 = 1,536,000 bytes.
    EXPECT_EQ(pg.uncompressed, 4u * 640u * 600u);
    EXPECT_EQ(*p.job.setting("RENDERMODE"), "COLOR");
    ASSERT_EQ(p.planes[0].size(), 4u);
    EXPECT_EQ(p.planes[0][0].name, 'Y');
    EXPECT_EQ(p.planes[0][3].name, 'K');
    const sim::DecodedPlane* c = sim::find_plane(p.planes[0], 'C');
    const sim::DecodedPlane* k = sim::find_plane(p.planes[0], 'K');
    ASSERT_TRUE(c && k);
    // Cyan on the left, black to the right of it, nothing else.
    auto bit = [](const sim::DecodedPlane* pl, unsigned x, unsigned y) { return bitAt(*pl, x, y); };
    EXPECT_EQ(bit(c, 10, 150), 1);
    EXPECT_EQ(bit(k, 10, 150), 0);
    EXPECT_EQ(bit(k, 310, 150), 1);
    EXPECT_EQ(bit(c, 310, 150), 0);
    EXPECT_EQ(bit(c, 10, 50), 0);
}

// "Fine Detail" is constrained to 1200 dpi; a job that asks for it at 600 dpi
// prints as Smooth Gradation (the same planes at that resolution), where an
// unfixable conflict would end it.
TEST_F(FilterRunTest, FineDetailAt600DpiPrintsAsSmoothGradation)
{
    RasterPage page;
    page.colour = true;
    page.height = 300;
    // Each line is a gray ramp of x/3, values 0 to 213, the same in R, G and B, so halftone
    // screens show in the planes.
    page.fill = [](unsigned, uint8_t* b) {
        for (int x = 0; x < 640; ++x)
            b[3 * x] = b[3 * x + 1] = b[3 * x + 2] = static_cast<uint8_t>(x / 3);
    };
    const std::string raster = writePages("screens.ras", {page});
    FilterResult fine = runFilter(root, ppdPath(kColour), "Screen=Fineness", raster);
    ASSERT_EQ(fine.status, 0) << fine.err;
    // The fixed conflict is reported on stderr; the job still exits 0.
    EXPECT_NE(fine.err.find("Option conflicts exist. Fixing... Done."), std::string::npos) << fine.err;
    FilterResult smooth = runFilter(root, ppdPath(kColour), "Screen=Gradation", raster);
    ASSERT_EQ(smooth.status, 0) << smooth.err;
    const Parsed a = parse(fine.out), b = parse(smooth.out);
    ASSERT_EQ(a.planes.size(), 1u);
    ASSERT_EQ(b.planes.size(), 1u);
    // The two runs must give bit-identical planes, plane by plane.
    for (size_t i = 0; i < a.planes[0].size(); ++i)
        EXPECT_TRUE(a.planes[0][i].bits == b.planes[0][i].bits) << "plane " << a.planes[0][i].name;
}

TEST_F(FilterRunTest, OddDuplexJobGetsABlankPageInManualOrder)
{
    std::string raster = writePages("duplex3.ras", {markedPage(10), markedPage(20), markedPage(30)});
    FilterResult r = runFilter(root, ppdPath(kMono), "Duplex=DuplexNoTumble", raster);
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    EXPECT_EQ(*p.job.setting("DUPLEX"), "ON");
    EXPECT_EQ(*p.job.setting("MDPXS"), "3");
    EXPECT_EQ(*p.job.job_attr("PCNT(Duplex+Oddpage)"), "3");
    // Even pages first (2 and the blank 4), then 1 and 3. Odd pages of
    // long-edge duplex are turned: their mark lands on line h-1-mark.
    const int h = 7016;
    // Manual duplex of 3 pages adds a blank 4th that has no toner (-1). The turned marks land on
    // 7016 - 1 - 10 = 7005 and 7016 - 1 - 30 = 6985.
    EXPECT_EQ(markedLines(p), (std::vector<int>{20, -1, h - 1 - 10, h - 1 - 30}));
    EXPECT_NE(r.err.find("INFO: Collate OFF, or Copies = 1\n"), std::string::npos);
    EXPECT_NE(r.err.find("INFO:Processing pages finished\n"), std::string::npos);
}

TEST_F(FilterRunTest, AutoDuplexKeepsPageOrder)
{
    std::string raster = writePages("duplex2.ras", {markedPage(10), markedPage(20)});
    // A gray job on the colour printer, short-edge duplex: MDPXS is 0 and pages keep their order.
    FilterResult r = runFilter(root, ppdPath(kColour), "Duplex=DuplexTumble ColorModel=Gray", raster);
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    EXPECT_EQ(*p.job.setting("MDPXS"), "0");
    EXPECT_EQ(*p.job.job_attr("PCNT"), "2");
    EXPECT_EQ(markedLines(p), (std::vector<int>{10, 20}));  // short edge: nothing turned
}

TEST_F(FilterRunTest, CollatedCopiesComeInPasses)
{
    RasterPage a = markedPage(10), b = markedPage(20);
    // Three collated copies of two pages give six pages in three passes, while COPIES still reads
    // 3.
    a.numCopies = b.numCopies = 3;
    FilterResult r = runFilter(root, ppdPath(kMono), "Collate=True", writePages("collate.ras", {a, b}));
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    EXPECT_EQ(markedLines(p), (std::vector<int>{10, 20, 10, 20, 10, 20}));
    EXPECT_EQ(*p.job.setting("COPIES"), "3");
    // The spool files are gone.
    for (auto& e : fs::directory_iterator(root.file("tmp")))
        EXPECT_EQ(e.path().filename().string().rfind("TSLog", 0), 0u) << e.path();
}

TEST_F(FilterRunTest, BlankPagesAreDropped)
{
    // RasterPage{} has no fill, so those pages are all white and count as blank.
    std::string raster = writePages("blank.ras", {RasterPage{}, markedPage(5), RasterPage{}});
    FilterResult r = runFilter(root, ppdPath(kMono), "TSSaveBlankSheet=true", raster);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{5}));

    // Every page blank: just the job end, no header.
    FilterResult none = runFilter(root, ppdPath(kMono), "TSSaveBlankSheet=true",
                                  writePages("allblank.ras", {RasterPage{}, RasterPage{}}));
    ASSERT_EQ(none.status, 0) << none.err;
    // With every page dropped the output is only the 19-byte job end.
    EXPECT_EQ(none.out, std::string("\x1b%-12345X@PJL EOJ\r\n"));

    // In duplex the header still goes out, with no pages.
    FilterResult dup = runFilter(root, ppdPath(kMono), "TSSaveBlankSheet=true Duplex=DuplexNoTumble",
                                 writePages("allblank2.ras", {RasterPage{}}));
    ASSERT_EQ(dup.status, 0) << dup.err;
    Parsed p = parse(dup.out);
    EXPECT_TRUE(p.job.has_header);
    EXPECT_TRUE(p.job.pages.empty());

    // Kept when blank pages are printed.
    EXPECT_EQ(parse(runFilter(root, ppdPath(kMono), "", raster).out).job.pages.size(), 3u);
}

TEST_F(FilterRunTest, JobWithoutPages)
{
    // An empty page list still writes the sync word, so the filter reads a valid stream with no
    // pages.
    FilterResult r = runFilter(root, ppdPath(kMono), "", writePages("empty.ras", {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("\x1b%-12345X@PJL EOJ\r\n"));
}

TEST_F(FilterRunTest, PageSizesResolutionsAndRotation)
{
    RasterPage landscape = markedPage(3);
    landscape.widthPt = 842;
    landscape.heightPt = 595;
    // Landscape A4 with a raster of 2000 x 400 pixels; the case expects the same paper code and
    // 5120 width as portrait A4.
    landscape.width = 2000;
    landscape.height = 400;
    RasterPage custom = markedPage(3);
    custom.widthPt = 500;
    custom.heightPt = 700;
    RasterPage hires = markedPage(3);
    // At 1200 dpi the expected width 10240 is twice the 600 dpi width of 5120.
    hires.resolution = 1200;
    hires.height = 1000;
    RasterPage fiveLines = markedPage(4);
    fiveLines.height = 5;

    struct Case {
        const char* name;
        RasterPage page;
        const char* options;
        int paperCode;
        unsigned width;
        int marked;
    } cases[] = {
        {"landscape A4 matches its row", landscape, "", 2, 5120, 3},
        {"no table size gives row 11", custom, "", 0, 3968, 3},
        {"1200 dpi", hires, "DrvResolution=1200dpi", 2, 10240, 3},
        {"5 lines over four lanes", fiveLines, "", 2, 5120, 4},
        {"turned by ImageRotation", fiveLines, "ImageRotation=true", 2, 5120, 0},
    };
    for (Case& c : cases) {
        // Every case reuses the name size.ras; writePages overwrites the file before each run.
        FilterResult r = runFilter(root, ppdPath(kMono), c.options, writePages("size.ras", {c.page}));
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        Parsed p = parse(r.out);
        ASSERT_EQ(p.job.pages.size(), 1u) << c.name;
        EXPECT_EQ(p.job.pages[0].paper_code, c.paperCode) << c.name;
        EXPECT_EQ(p.job.pages[0].width, c.width) << c.name;
        EXPECT_EQ(markedLines(p)[0], c.marked) << c.name;
    }
}

TEST_F(FilterRunTest, RotatedColourLinesAreMirrored)
{
    RasterPage page;
    page.colour = true;
    page.height = 4;
    page.fill = [](unsigned y, uint8_t* b) {
        if (y == 0)
            std::memset(b, 0, 3 * 16);  // 16 black pixels at the left of line 0
    };
    FilterResult r = runFilter(root, ppdPath(kColour), "ImageRotation=true", writePages("rot.ras", {page}));
    ASSERT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    const sim::DecodedPlane* k = sim::find_plane(p.planes[0], 'K');
    ASSERT_TRUE(k);
    // Line 0 is now plane line 3, its first pixels at the right end.
    const uint8_t* last = &k->bits[3 * k->stride()];
    EXPECT_EQ(last[k->stride() - 1], 0xFF);
    EXPECT_EQ(last[k->stride() - 2], 0xFF);
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(firstInkedLine(*k), 3);
}

TEST_F(FilterRunTest, SigtermEndsTheJobWithAbort)
{
    std::vector<RasterPage> pages;
    for (int i = 0; i < 6; ++i)
        pages.push_back(markedPage(unsigned(10 + i)));
    // SIGTERM goes out once "PAGE: 2 " appears. The filter must still exit 0, end the stream with
    // the abort form and report a canceled job instead of a ready one.
    FilterResult r = runFilter(root, ppdPath(kMono), "", writePages("cancel.ras", pages),
                               {.termOnStderr = "PAGE: 2 "});
    EXPECT_EQ(r.status, 0) << r.err;
    Parsed p = parse(r.out);
    EXPECT_EQ(p.job.end, sim::JobEnd::EojAbort);
    EXPECT_LT(p.job.pages.size(), 6u);
    EXPECT_NE(r.err.find("INFO: Ready to print - Job canceled.\n"), std::string::npos);
    EXPECT_EQ(r.err.find("INFO: Ready to print.\n"), std::string::npos);
}

TEST_F(FilterRunTest, KeepAliveOnlyBetweenPages)
{
    std::vector<RasterPage> pages(4, markedPage(7));
    // A 1 ms interval makes keep-alive records appear during the job, so a nonzero keepalive_count
    // shows they were written.
    FilterResult r = runFilter(root, ppdPath(kMono), "", writePages("keepalive.ras", pages),
                               {.env = {{"ZELTRAK_KEEPALIVE_MS", "1"}}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The reader refuses a keep-alive record anywhere but between records.
    Parsed p = parse(r.out);
    EXPECT_EQ(p.job.pages.size(), 4u);
    EXPECT_GT(p.job.keepalive_count, 0u);
}

TEST_F(FilterRunTest, MoreThan2048SpooledPages)
{
    // Pages of 64 x 1 pixels keep 2050 spooled duplex pages quick; PCNT must count all of them.
    RasterPage tiny = markedPage(0, 8);
    tiny.width = 64;
    tiny.height = 1;
    std::vector<RasterPage> pages(2050, tiny);
    FilterResult r = runFilter(root, ppdPath(kMono), "Duplex=DuplexTumble", writePages("many.ras", pages));
    ASSERT_EQ(r.status, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    Parsed p = parse(r.out);
    EXPECT_EQ(p.job.pages.size(), 2050u);
    EXPECT_EQ(*p.job.job_attr("PCNT"), "2050");
}

TEST_F(FilterRunTest, SettingsLogRefusesAPlantedLink)
{
    std::string victim = tempPath("victim.txt");
    { std::ofstream(victim) << "precious\n"; }
    // The log name is made a link to another file. The filter must still finish, and the file
    // behind the link must keep its text.
    fs::create_symlink(victim, root.file("tmp/TSLog.txt"));
    FilterResult r = runFilter(root, ppdPath(kMono), "", writePages("log.ras", {markedPage(1)}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(victim);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "precious\n");

    fs::remove(root.file("tmp/TSLog.txt"));
    // This run's status is not checked; only the log file it creates matters.
    runFilter(root, ppdPath(kMono), "", writePages("log.ras", {markedPage(1)}));
    struct stat st {};
    ASSERT_EQ(stat(root.file("tmp/TSLog.txt").c_str(), &st), 0);
    // The 0022 mask tests the group and world write bits.
    EXPECT_EQ(st.st_mode & 0022, 0u) << "not group- or world-writable";
    std::ifstream log(root.file("tmp/TSLog.txt"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("INFO: [Job name]\nINFO: doc\n"), std::string::npos);
    // (595, 842) is the default A4 size from RasterPage.
    EXPECT_NE(text.find("INFO: header.PageSize  : (595, 842)\n"), std::string::npos);
}

TEST_F(FilterRunTest, BadInputGetsItsMessageAndStatus)
{
    std::string good = writePages("good.ras", {markedPage(1)});
    std::string truncated = tempPath("truncated.ras");
    {
        std::ifstream in(good, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        // The truncated file keeps the first half of a good stream, so it ends inside the page's
        // lines.
        std::ofstream(truncated, std::ios::binary) << all.substr(0, all.size() / 2);
    }
    std::string brokenPpd = tempPath("broken.ppd");
    std::ofstream(brokenPpd) << "this is not a PPD\n";

    auto header = [&](const char* name, std::function<void(cups_page_header2_t&)> tweak) {
        RasterPage p;
        p.tweak = std::move(tweak);
        return writePages(name, {p});
    };
    std::string wide = header("wide.ras", [](cups_page_header2_t& h) {
        h.cupsWidth = 6000;
        h.cupsBytesPerLine = 6000;
        h.cupsHeight = 10;
    });
    std::string inconsistent = header("inconsistent.ras", [](cups_page_header2_t& h) {
        h.cupsBytesPerLine = h.cupsWidth + 8;
        h.cupsHeight = 10;
    });
    // 4760 * 4,000,000 bytes exceeds the 1 << 28 cap in writeRaster, so this file holds only the
    // header.
    std::string huge = header("huge.ras", [](cups_page_header2_t& h) { h.cupsHeight = 4000000; });
    // With 0 lines paintLines writes nothing, and the page is its header alone.
    std::string noLines = header("nolines.ras", [](cups_page_header2_t& h) { h.cupsHeight = 0; });
    std::string cmyk = header("cmyk.ras", [](cups_page_header2_t& h) {
        h.cupsBitsPerPixel = 32;
        h.cupsBytesPerLine = h.cupsWidth * 4;
        h.cupsHeight = 10;
    });

    // The PPD cases replace this env whole, so those runs have no DEVICE_URI.
    const std::map<std::string, std::string> env = {{"PPD", ppdPath(kMono)}, {"DEVICE_URI", "socket://x"}};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int status;
        const char* message;  // on stderr; null: no "ERROR:" line at all
        bool ended;           // the job reached its end step: "INFO: Ready to print."
    } cases[] = {
        {"too few arguments", {"1", "alice", "doc", "1"}, env, 1, nullptr, false},
        {"missing raster file", {"1", "alice", "doc", "1", "", tempPath("nope.ras")}, env, 1,
         "ERROR: Unable to open raster file - ", false},
        {"missing PPD", {"1", "alice", "doc", "1", "", good}, {{"PPD", tempPath("nope.ppd")}}, 1,
         "ERROR: Unable to open PPD file", false},
        {"broken PPD", {"1", "alice", "doc", "1", "", good}, {{"PPD", brokenPpd}}, 1, "ERROR: Unable to open PPD file", false},
        {"not a raster", {"1", "alice", "doc", "1", "", brokenPpd}, env, 1, "ERROR: No pages found!\n", true},
        {"truncated raster", {"1", "alice", "doc", "1", "", truncated}, env, 0, "ERROR: Unable read raster data!\n", true},
        {"line wider than the printer", {"1", "alice", "doc", "1", "", wide}, env, 1,
         "ERROR: Invalid raster page header: a line of 6000 pixels is wider than the printer's", false},
        {"bytes per line not width", {"1", "alice", "doc", "1", "", inconsistent}, env, 1,
         "ERROR: Invalid raster page header: cupsBytesPerLine", false},
        {"absurd height", {"1", "alice", "doc", "1", "", huge}, env, 1,
         "ERROR: Invalid raster page header: 4000000 lines is more than", false},
        {"page of 0 lines", {"1", "alice", "doc", "1", "", noLines}, env, 1, "ERROR: Invalid raster page header: CUPS could not read it.\n", false},
        {"32 bits per pixel", {"1", "alice", "doc", "1", "", cmyk}, env, 1,
         "ERROR: Invalid raster page header: 32 bits per pixel", false},
    };
    // Each case checks its exit status, its ERROR line (or that none appears), whether the job
    // reached its end step, and that no sanitizer report shows up. Note that "not a raster" exits
    // 1 but still ends the job, while "truncated raster" exits 0.
    for (const Case& c : cases) {
        FilterResult r = runFilterRaw(root, c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        if (c.message)
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
        else
            EXPECT_EQ(r.err.find("ERROR:"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("INFO: Ready to print.\n") != std::string::npos, c.ended) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << c.name;
    }
}
