// The filter against hostile printers, local users and absurd input, through
// the real binary: each case is the attack or the input as it was met.
#include "BackendSideChannel.h"
#include "JobCheck.h"

#include <cups/sidechannel.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zeltrak::test;
namespace fs = std::filesystem;

namespace {

const std::string kMono = "tessaly-vireo-pa1100n";
const std::string kColour = "tessaly-vireo-pc520dn";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A tiny page on A4 paper: a job of many pages stays quick.
RasterPage tinyPage(unsigned mark)
{
    RasterPage p = markedPage(mark % 8, 8);
    p.width = 64;
    p.height = 8;
    return p;
}

// A colour page whose raster ends after its header (the harness writes no
// lines for a page this large). Width and height 0: the page's printable area.
std::string headerOnlyColourPage(const std::string& name, unsigned widthPt, unsigned heightPt, unsigned resolution,
                                 unsigned width = 0, unsigned height = 0)
{
    RasterPage p;
    p.colour = true;
    p.widthPt = widthPt;
    p.heightPt = heightPt;
    p.resolution = resolution;
    p.width = width;
    p.height = height;
    std::string path = writePages(name, {p});
    EXPECT_LE(fs::file_size(path), 2048u) << name;
    return path;
}

// A local user other than root and lp, made once.
uid_t otherUser()
{
    static uid_t uid = [] {
        const char* name = "zeltrak-mallory";
        if (std::system(("id -u " + std::string(name) + " >/dev/null 2>&1 || useradd -M -r -s /usr/sbin/nologin " +
                         name).c_str()) != 0)
            return uid_t(-1);
        std::string out;
        FILE* p = popen(("id -u " + std::string(name)).c_str(), "r");
        char buf[32] = "";
        if (p && fgets(buf, sizeof buf, p))
            out = buf;
        if (p)
            pclose(p);
        return uid_t(std::stoul(out));
    }();
    return uid;
}

class FilterHostileTest : public ::testing::Test {
protected:
    TestRoot root;
};

}  // namespace

TEST_F(FilterHostileTest, DeviceIdWithLineBreaksStaysOneBoundedStderrLine)
{
    // cupsd reads every stderr line as a command: these would rewrite the
    // queue's PPD default and set the printer's state.
    const std::string forged = "MFG:Tessaly;CMD:LHPL;\nPPD: DefaultDuplex=DuplexTumble\nSTATE: +media-empty-error\n"
                               "ATTR: printer-alert-description=owned\r\nINFO: " +
                               std::string(1800, 'x') + ";";
    BackendSideChannel channel(forged);
    FilterResult r = runFilter(root, ppdPath(kColour), "", writePages("devid.ras", {markedPage(10, 64, true)}),
                               {.descriptors = {channel.onFd4()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(channel.requests(), 1);
    bool debugSeen = false;
    for (const std::string& line : lines(r.err)) {
        for (const char* command : {"PPD:", "STATE:", "ATTR:"})
            EXPECT_NE(line.rfind(command, 0), 0u) << "forged line: " << line;
        EXPECT_LE(line.size(), 1200u) << line.substr(0, 80);
        if (line.find("DEBUG: No printer status in the device ID") == 0) {
            debugSeen = true;
            EXPECT_NE(line.find("CMD:LHPL;?PPD: DefaultDuplex=DuplexTumble?STATE:"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(debugSeen) << r.err;
}

TEST_F(FilterHostileTest, WithoutTheSideChannelDescriptorFourIsLeftAlone)
{
    // Run by hand or by another spooler, descriptor 4 may be a spool file.
    std::string spool = tempPath("fd4-spool");
    std::ofstream(spool) << "job data";
    int fd = ::open(spool.c_str(), O_RDWR | O_APPEND);
    ASSERT_GE(fd, 0);
    FilterResult r = runFilter(root, ppdPath(kColour), "", writePages("fd4.ras", {markedPage(10, 64, true)}),
                               {.descriptors = {{fd, CUPS_SC_FD}}});
    ::close(fd);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(spool), "job data");
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10}));
}

TEST_F(FilterHostileTest, TitlesAndUserNamesCannotAddPjlCommands)
{
    std::string raster = writePages("pjl.ras", {markedPage(10)});
    FilterResult r = runFilterRaw(root, {"1", "al\"ice\n@PJL SET USERINJECTED=1", "doc\r\n@PJL SET INJECTED=1\"'",
                                         "1", "", raster},
                                  {{"PPD", ppdPath(kMono)}, {"DEVICE_URI", "socket://x"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("\n@PJL SET INJECTED"), std::string::npos);
    EXPECT_EQ(r.out.find("\n@PJL SET USERINJECTED"), std::string::npos);
    EXPECT_NE(r.out.find("@PJL SET JOBATTR=DOC:doc@PJL SET INJECTED=1\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("@PJL SET JOBATTR=USR:alice@PJL SET USERINJECTED=1\r\n"), std::string::npos);
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10}));
}

TEST_F(FilterHostileTest, EncryptionDumpGoesOnlyToNewFilesInAPrivateDirectory)
{
    const uid_t mallory = otherUser();
    ASSERT_NE(mallory, uid_t(-1)) << "useradd failed";
    const std::string original = root.file("tmp/Tessaly_KEPA_original.raw");
    const std::string encrypted = root.file("tmp/Tessaly_KEPA_encrypted.raw");
    const std::string elsewhere = root.file("elsewhere");
    struct Case {
        const char* name;
        std::function<void()> plant;
        mode_t tmpMode;
    } cases[] = {
        // Another user's file waits at the fixed name, readable by its owner.
        {"planted file", [&] {
             std::ofstream(original) << "mine";
             ASSERT_EQ(chown(original.c_str(), mallory, mallory), 0);
             chmod(original.c_str(), 0666);
         }, 0755},
        {"link to a file", [&] {
             std::ofstream(elsewhere) << "mine";
             fs::create_symlink(elsewhere, original);
         }, 0755},
        // Anyone can make files in the directory.
        {"directory open to all", [] {}, 01777},
    };
    std::string raster = writePages("dump.ras", {markedPage(40)});
    for (const Case& c : cases) {
        for (const std::string& f : {original, encrypted, elsewhere})
            fs::remove(f);
        c.plant();
        chmod(root.file("tmp").c_str(), c.tmpMode);
        FilterResult r = runFilter(root, ppdPath(kMono), "TSEncryptionMode=true", raster,
                                   {.env = {{"ZELTRAK_DEBUG_ENCRYPTION_DUMP", "1"}}});
        chmod(root.file("tmp").c_str(), 0700);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("DEBUG: No encryption dump to "), std::string::npos) << c.name << "\n" << r.err;
        if (fs::is_regular_file(fs::symlink_status(original))) {
            EXPECT_EQ(readFile(original), "mine") << c.name << ": page data written to another user's file";
        }
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(readFile(elsewhere), "mine") << c.name;
        }
        EXPECT_FALSE(fs::exists(encrypted)) << c.name;
    }
}


TEST_F(FilterHostileTest, AbsurdPagesFailFastAloud)
{
    // A 1,800-byte raster announcing a 109-inch colour page (65472 x 65536
    // pixels at 600 dpi): header only, no lines.
    std::string giantRaster = headerOnlyColourPage("giant.ras", 7857, 7864, 600, 65472, 65536);
    // An A4 page announcing many more lines than A4 holds.
    RasterPage tall;
    tall.height = 65536;
    std::string tallRaster = writePages("tall.ras", {tall});

    const std::vector<std::string> limitMemory = {"prlimit", "--as=" + std::to_string(512u << 20)};
    struct Case {
        const char* name;
        std::string raster;
        std::vector<std::string> wrapper;
        const char* message;
    } cases[] = {
        {"109-inch page", giantRaster, {}, "is larger than the largest paper the printer takes (612x1008 points)"},
        {"109-inch page, 512 MB address space", giantRaster, limitMemory, "is larger than the largest paper"},
        {"65536 lines on A4", tallRaster, {}, "65536 lines is more than a page of 842 points holds at 600 dpi"},
    };
    for (const Case& c : cases) {
        if (kSanitized && !c.wrapper.empty())
            continue;
        FilterResult r = runFilter(root, ppdPath(kColour), "", c.raster, {.wrapper = c.wrapper});
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("ERROR: Invalid raster page header: "), std::string::npos) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << c.name << "\n" << r.err;
    }
}

TEST_F(FilterHostileTest, ARasterThatEndsMidPageEndsThePage)
{
    // The stream stops after 100 of 7016 lines: the page keeps what came,
    // and no further lines are made up for it.
    RasterPage page = markedPage(50);
    std::string raster = writePages("cut.ras", {page});
    const auto full = fs::file_size(raster);
    const auto lineBytes = full - 4 - sizeof(cups_page_header2_t);
    fs::resize_file(raster, 4 + sizeof(cups_page_header2_t) + lineBytes / 7016 * 100);
    FilterResult r = runFilter(root, ppdPath(kMono), "", raster);
    EXPECT_NE(r.err.find("ERROR: Unable read raster data!\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("INFO: Processing page 1, 1%"), std::string::npos) << "lines past the end were processed";
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{50}));
}

TEST_F(FilterHostileTest, PlanesTakeMemoryOnlyForTheLinesThatCame)
{
    // A Legal colour page at 1200 dpi (four planes of 21 MB) whose raster
    // ends after its header.
    std::string raster = headerOnlyColourPage("legal1200.ras", 612, 1008, 1200);
    const std::string rss = tempPath("legal1200.rss");
    FilterResult r = runFilter(root, ppdPath(kColour), "DrvResolution=1200dpi", raster,
                               {.wrapper = {"/usr/bin/time", "-f", "%M", "-o", rss}});
    EXPECT_NE(r.err.find("ERROR: Unable read raster data!\n"), std::string::npos) << r.err;
    if (kSanitized)
        return;
    const long peakKb = std::atol(readFile(rss).c_str());
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 60 * 1024) << "the planes were taken whole";

    // The same page where the planes do not fit the address space: an
    // ERROR line and exit status 1, not an uncaught exception.
    r = runFilter(root, ppdPath(kColour), "DrvResolution=1200dpi", raster,
                  {.wrapper = {"prlimit", "--as=" + std::to_string(128u << 20)}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.err.find("ERROR: Not enough memory for the page\n") != std::string::npos ||
                r.err.find("ERROR: Unable to start the page's workers") != std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
}

TEST_F(FilterHostileTest, ASpooledJobHoldsOneDescriptorWhateverItsPageCount)
{
    // More pages than the filter may open files: one spool file for the job.
    constexpr unsigned kPages = 150;
    std::vector<RasterPage> pages;
    for (unsigned i = 0; i < kPages; ++i)
        pages.push_back(tinyPage(i));
    std::string raster = writePages("many.ras", pages);
    FilterResult r = runFilter(root, ppdPath(kColour), "Duplex=DuplexNoTumble", raster,
                               {.wrapper = {"prlimit", "--nofile=64"}});
    ASSERT_EQ(r.status, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    Parsed p = parse(r.out);
    EXPECT_EQ(p.job.pages.size(), size_t(kPages));
    EXPECT_EQ(*p.job.setting("DUPLEX"), "ON");
}

TEST_F(FilterHostileTest, CopiesAreDecidedOnceForTheWholeJob)
{
    // The first page asks for two collated copies, the second for one.
    RasterPage one = markedPage(10), two = markedPage(20);
    one.numCopies = 2;
    one.collate = two.collate = true;
    two.numCopies = 1;
    FilterResult r = runFilter(root, ppdPath(kMono), "Collate=True", writePages("copies.ras", {one, two}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(markedLines(parse(r.out)), (std::vector<int>{10, 20, 10, 20}));
}

TEST_F(FilterHostileTest, KilledWhileSpoolingLeavesNoPageData)
{
    std::vector<RasterPage> pages = {markedPage(10), markedPage(20), markedPage(30), markedPage(40)};
    FilterResult r = runFilter(root, ppdPath(kColour), "Duplex=DuplexNoTumble", writePages("kill.ras", pages),
                               {.termOnStderr = "PAGE: 3 ", .signal = SIGKILL});
    ASSERT_EQ(r.status, 128 + SIGKILL) << r.err;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(root.file("tmp")))
        if (e.path().filename() != "TSLog.txt")
            left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " files left, first " << left.front();
}
