// Toner levels and printer problems told to CUPS: the lines made from a
// status block, and the same lines from the real filter binary asking the
// backend's side channel.
#include "BackendSideChannel.h"
#include "JobCheck.h"
#include "filter/Base64.h"
#include "filter/SupplyReport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace zeltrak::filter;
using namespace zeltrak::test;

namespace {

// Model names passed to ppdPath: one mono model and one colour model.
const std::string kMono = "tessaly-vireo-pa1100n";
const std::string kColour = "tessaly-vireo-pc520dn";

// A status block with the given toner bytes (black at offset 0, then cyan,
// magenta, yellow) and printer state code (offset 9); the rest zero.
struct Status {
    // By default every toner is full (100) and the state is 0, which sets none of the seven
    // reasons.
    unsigned char k = 100, c = 100, m = 100, y = 100;
    unsigned char state = 0;

    std::vector<unsigned char> block() const
    {
        // 108 bytes, zero except for the toner bytes and the state byte.
        std::vector<unsigned char> b(108, 0);
        b[0] = k;
        b[1] = c;
        b[2] = m;
        b[3] = y;
        b[9] = state;
        return b;
    }

    std::string deviceId() const
    {
        std::vector<unsigned char> b = block();
        // 108 bytes is 36 groups of 3, which Base64-encode to 144 characters; the terminator makes
        // 145.
        char text[145];
        base64_encode(b.data(), text, b.size());
        // The block travels Base64-encoded in the STS field of the device ID.
        return std::string("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:") + text + ";";
    }
};

// marker-levels lists cyan, magenta, yellow, black, while the block holds black first. So k=80,
// c=60, m=40, y=20 reads "60,40,20,80".
const char* const kColourAttrPrefix = "ATTR: marker-colors=#00FFFF,#FF00FF,#FFFF00,#000000 marker-levels=";
const char* const kColourAttrSuffix =
    " marker-names=\"Cyan Toner\",\"Magenta Toner\",\"Yellow Toner\",\"Black Toner\" "
    "marker-types=toner,toner,toner,toner";

std::string colourAttr(const std::string& levels)
{
    return kColourAttrPrefix + levels + kColourAttrSuffix;
}

std::string monoAttr(const std::string& level)
{
    return "ATTR: marker-colors=#000000 marker-levels=" + level + " marker-names=\"Black Toner\" marker-types=toner";
}

// The STATE lines of a first report: every reason the filter manages, set
// when it is in `on`, cleared otherwise.
std::vector<std::string> allReasons(const std::set<std::string>& on)
{
    // The seven reasons, in the order the filter prints them. A first report carries all seven,
    // each with + or -.
    std::vector<std::string> lines;
    for (const char* reason : {"toner-low-report", "toner-empty-warning", "marker-supply-missing-error",
                               "opc-near-eol-report", "opc-life-over-error", "media-jam-error", "cover-open-error"})
        lines.push_back(std::string("STATE: ") + (on.count(reason) ? "+" : "-") + reason);
    return lines;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The ATTR: and STATE: lines of the filter's stderr.
std::vector<std::string> reportLines(const std::string& err)
{
    // rfind(prefix, 0) == 0 is a starts-with test; all other stderr lines are dropped.
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ATTR:", 0) == 0 || line.rfind("STATE:", 0) == 0)
            out.push_back(line);
    return out;
}

}  // namespace

TEST(SupplyReport, FirstReportOfABlock)
{
    // A toner byte with bit 7 set (0x80, 0xC0, 0xFF) reads as -2, and 101 to 127 (0x65, 0x7F) read
    // as 100. A mono model reports black alone, whatever the colour bytes hold.
    struct Case {
        const char* name;
        Status status;
        bool colour;
        std::vector<std::string> lines;
    } cases[] = {
        {"colour levels", {.k = 100, .c = 0, .m = 50, .y = 1}, true,
         concat({colourAttr("0,50,1,100")}, allReasons({}))},
        {"bit 7 is unknown; 101-127 read as full", {.k = 0x80, .c = 0xFF, .m = 0x7F, .y = 0x65}, true,
         concat({colourAttr("-2,100,100,-2")}, allReasons({}))},
        {"mono model: black only", {.k = 42, .c = 0x80, .m = 0, .y = 0}, false,
         concat({monoAttr("42")}, allReasons({}))},
        {"mono model, black unknown", {.k = 0xC0}, false, concat({monoAttr("-2")}, allReasons({}))},
        {"toner near end", {.k = 3, .state = 129}, true,
         concat({colourAttr("100,100,100,3")}, allReasons({"toner-low-report"}))},
        {"toner end", {.k = 0, .state = 127}, true,
         concat({colourAttr("100,100,100,0")}, allReasons({"toner-empty-warning"}))},
        {"toner end, other form", {.state = 128}, false, concat({monoAttr("100")}, allReasons({"toner-empty-warning"}))},
        {"replace toner", {.state = 198}, false, concat({monoAttr("100")}, allReasons({"toner-empty-warning"}))},
        {"no cartridge", {.state = 197}, false,
         concat({monoAttr("100")}, allReasons({"marker-supply-missing-error"}))},
        {"drum near end", {.state = 134}, false, concat({monoAttr("100")}, allReasons({"opc-near-eol-report"}))},
        {"drum end", {.state = 204}, false, concat({monoAttr("100")}, allReasons({"opc-life-over-error"}))},
        {"jam, first code", {.state = 188}, false, concat({monoAttr("100")}, allReasons({"media-jam-error"}))},
        {"jam, last code", {.state = 192}, false, concat({monoAttr("100")}, allReasons({"media-jam-error"}))},
        {"cover open", {.state = 193}, false, concat({monoAttr("100")}, allReasons({"cover-open-error"}))},
        {"printing is no problem", {.state = 1}, false, concat({monoAttr("100")}, allReasons({}))},
        {"a service error is none of these", {.state = 205}, false, concat({monoAttr("100")}, allReasons({}))},
    };
    // Each case uses a fresh SupplyReport, so every update here is a first report with the full
    // reason list.
    for (const Case& c : cases) {
        SupplyReport report(c.colour);
        EXPECT_EQ(report.update(c.status.block().data()), c.lines) << c.name;
    }
}

TEST(SupplyReport, LaterBlocksReportOnlyWhatChanged)
{
    // One report object is used across the calls. After the first, only changed levels and changed
    // reasons are printed: the ATTR line first, then a cleared reason before a newly set one.
    SupplyReport report(true);
    EXPECT_EQ(report.update(Status{.k = 80, .c = 60, .m = 40, .y = 20}.block().data()),
              concat({colourAttr("60,40,20,80")}, allReasons({})));
    EXPECT_EQ(report.update(Status{.k = 80, .c = 60, .m = 40, .y = 20}.block().data()),
              std::vector<std::string>{}) << "nothing changed";
    EXPECT_EQ(report.update(Status{.k = 79, .c = 60, .m = 40, .y = 20}.block().data()),
              std::vector<std::string>{colourAttr("60,40,20,79")});
    EXPECT_EQ(report.update(Status{.k = 79, .c = 60, .m = 40, .y = 20, .state = 129}.block().data()),
              std::vector<std::string>{"STATE: +toner-low-report"});
    EXPECT_EQ(report.update(Status{.k = 0, .c = 60, .m = 40, .y = 20, .state = 127}.block().data()),
              (std::vector<std::string>{colourAttr("60,40,20,0"), "STATE: -toner-low-report",
                                        "STATE: +toner-empty-warning"}));
    // State 0 clears toner-empty-warning, and black back at 100 reprints the levels.
    EXPECT_EQ(report.update(Status{.k = 100, .c = 60, .m = 40, .y = 20, .state = 0}.block().data()),
              (std::vector<std::string>{colourAttr("60,40,20,100"), "STATE: -toner-empty-warning"}));
}

class SupplyReportRunTest : public ::testing::Test {
protected:
    TestRoot root;
};

TEST_F(SupplyReportRunTest, ColourPagesReportEveryChangeTheBackendSees)
{
    // USB (and Bonjour) backends answer the request themselves: asked before
    // every colour page.
    const Status first{.k = 80, .c = 60, .m = 40, .y = 20};
    const Status second{.k = 0x80, .c = 59, .m = 40, .y = 20, .state = 129};
    // The channel answers successive device-ID requests with these strings in turn.
    BackendSideChannel channel({first.deviceId(), second.deviceId()});
    // With a usb DEVICE_URI the filter asks before each page, so two colour pages make two
    // requests.
    FilterResult r = runFilter(root, ppdPath(kColour), "",
                               writePages("supplies-colour.ras", {markedPage(10, 64, true), markedPage(20, 64, true)}),
                               {.env = {{"DEVICE_URI", "usb://Tessaly/PC520DN?serial=1"}},
                                .descriptors = {channel.onFd4()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(channel.requests(), 2);
    // The second report lists only what differs: cyan 60 → 59, black 0x80 → -2, and
    // toner-low-report set.
    EXPECT_EQ(reportLines(r.err), concat(concat({colourAttr("60,40,20,80")}, allReasons({})),
                                         {colourAttr("59,40,20,-2"), "STATE: +toner-low-report"}))
        << r.err;
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10, 20}));
}

TEST_F(SupplyReportRunTest, SocketQueuesAskOncePerJob)
{
    // The socket backend asks the printer over SNMP, which it may never
    // answer: one request per job, off the pages' path; its status is still
    // reported, at the latest when the job stream is out.
    const Status first{.k = 80, .c = 60, .m = 40, .y = 20};
    const Status second{.k = 0x80, .c = 59, .m = 40, .y = 20, .state = 129};
    const std::string raster = writePages("supplies-socket.ras",
                                          {markedPage(10, 64, true), markedPage(20, 64, true)});
    {
        BackendSideChannel channel({first.deviceId(), second.deviceId()});
        // Without a DEVICE_URI the filter asks once per job, so only the first answer is ever
        // reported.
        FilterResult r = runFilter(root, ppdPath(kColour), "", raster, {.descriptors = {channel.onFd4()}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(channel.requests(), 1);
        EXPECT_EQ(reportLines(r.err), concat({colourAttr("60,40,20,80")}, allReasons({}))) << r.err;
        EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10, 20}));
    }
    {
        // The channel never answers. The job still ends with status 0, prints nothing to report,
        // and both pages come out.
        BackendSideChannel silent(std::vector<std::string>{});
        FilterResult r = runFilter(root, ppdPath(kColour), "", raster, {.descriptors = {silent.onFd4()}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(silent.requests(), 1);
        EXPECT_EQ(reportLines(r.err), std::vector<std::string>{});
        EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10, 20}));
    }
}

TEST_F(SupplyReportRunTest, GreyJobsAskOnceAndReportTheModelsToners)
{
    const Status status{.k = 30, .c = 0x80, .m = 70, .y = 90, .state = 193};
    struct Case {
        const char* name;
        const std::string& ppd;
        std::vector<std::string> lines;
    } cases[] = {
        {"mono model", kMono, concat({monoAttr("30")}, allReasons({"cover-open-error"}))},
        {"grey job on a colour model", kColour, concat({colourAttr("-2,70,90,30")}, allReasons({"cover-open-error"}))},
    };
    for (const Case& c : cases) {
        // Grey jobs ask once. A colour model still lists all four toners, with cyan 0x80 as -2,
        // and state 193 sets cover-open-error.
        BackendSideChannel channel(status.deviceId());
        FilterResult r = runFilter(root, ppdPath(c.ppd), "", writePages("supplies-grey.ras", {markedPage(5), markedPage(6)}),
                                   {.descriptors = {channel.onFd4()}});
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(channel.requests(), 1) << c.name;
        EXPECT_EQ(reportLines(r.err), c.lines) << c.name << "\n" << r.err;
        EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{5, 6})) << c.name;
    }
}

TEST_F(SupplyReportRunTest, NoStatusNoReport)
{
    // No side channel (run by hand), or a device ID without a status.
    FilterResult alone = runFilter(root, ppdPath(kColour), "", writePages("supplies-none.ras", {markedPage(10, 64, true)}));
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(reportLines(alone.err), std::vector<std::string>{});

    // The device ID has no STS field: one request is made, but nothing is reported.
    BackendSideChannel channel("MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;");
    FilterResult r = runFilter(root, ppdPath(kColour), "", writePages("supplies-nosts.ras", {markedPage(10, 64, true)}),
                               {.descriptors = {channel.onFd4()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(channel.requests(), 1);
    EXPECT_EQ(reportLines(r.err), std::vector<std::string>{});
}
