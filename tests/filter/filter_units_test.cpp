// In-process tests of the filter's pure parts: records, job header, paper
// table, spool order, lane split and hand-over, JBIG buffers and stripes,
// the page spool.
#include "filter/JbigPlane.h"
#include "filter/JobHeader.h"
#include "filter/JobRecords.h"
#include "filter/LaneQueue.h"
#include "filter/PageCompressor.h"
#include "filter/PageLanes.h"
#include "filter/PageSpool.h"
#include "filter/PaperTable.h"
#include "filter/SpoolOrder.h"
#include "PlaneDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <unistd.h>

using namespace zeltrak::filter;

namespace {

// Builds a byte string from int values. Each value is cast to char, so values above 0x7F keep only
// their low byte, and expected records can be written in hex.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(char(v));
    return s;
}

// Builds a 64-byte fixed record: the lead 0x1B 'L' 'H' '@', two type bytes and one argument byte
// (7 bytes), then 56 zero bytes, then the checksum byte at offset 63.
std::string record(int t1, int t2, int byte6, int checksum)
{
    std::string r = bytes({0x1B, 0x4C, 0x48, 0x40, t1, t2, byte6});
    r.append(56, '\0');
    r.push_back(char(checksum));
    return r;
}

}  // namespace

TEST(JobRecords, FixedRecordsHaveTheirBytes)
{
    // Each checksum is the XOR of the 63 bytes before it. For example, 0x1B^0x4C^0x48^0x40 = 0x5F,
    // and ^0x6E^0x6C gives 0x5D. An argument byte of 1 flips the low bit, as 0x4A against 0x4B
    // shows.
    EXPECT_EQ(keepAliveRecord(), record(0x6E, 0x6C, 0, 0x5D));
    EXPECT_EQ(pageEndRecord(false), record(0x65, 0x70, 0, 0x4A));
    EXPECT_EQ(pageEndRecord(true), record(0x65, 0x70, 1, 0x4B));
    EXPECT_EQ(jobStartRecord(1), record(0x73, 0x6A, 1, 0x47));
}

TEST(JobRecords, PageStartRecordLayoutAndChecksum)
{
    // makeStartPage fills the lead and the 's' 'p' type bytes. The test sets each other field and
    // relies on sealRecord for the last byte.
    gdiStartPage r = makeStartPage();
    r.paperCode = 2;
    r.mediaCode = 1;
    r.lineWidth = 5120;
    r.lines = 7016;
    r.rawBytes = 0x01020304;
    r.compressedTotal = 0x0A0B0C0D;
    r.lengthK = 0x11223344;
    r.resolution = 600;
    r.paperWidth = 2100;
    r.paperHeight = 2970;
    // sealRecord must come after the last field is set, because the checksum covers every byte
    // before it.
    sealRecord(&r);
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    // Multi-byte fields are little-endian, as 0x01020304 turning into 04 03 02 01 shows. 5120 is
    // 0x1400 and 7016 is 0x1B68.
    std::string expect = bytes({0x1B, 'L', 'H', '@', 's', 'p', 2, 1,
                                0x00, 0x14, 0x00, 0x00,   // 5120
                                0x68, 0x1B, 0x00, 0x00,   // 7016
                                0x04, 0x03, 0x02, 0x01,
                                0x0D, 0x0C, 0x0B, 0x0A,
                                0x44, 0x33, 0x22, 0x11});
    expect.append(12, '\0');                               // C, M, Y lengths
    // Two zero bytes come next. Then resolution 600 (0x0258), paper width 2100 (0x0834) and height
    // 2970 (0x0B9A) follow, each two bytes little-endian.
    expect += bytes({0, 0, 0x58, 0x02, 0x34, 0x08, 0x9A, 0x0B});
    expect.append(15, '\0');
    // The checksum is computed here from the expected bytes instead of written as a constant, so
    // any change in the layout changes it too.
    uint8_t x = 0;
    for (char c : expect)
        x ^= uint8_t(c);
    expect.push_back(char(x));
    // Only the first 64 bytes of the struct are compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 64), expect);
}

TEST(JobRecords, OverlongPjlLineIsCutButKeepsItsLineEnd)
{
    // A 400-character value overflows the line. The result is cut to 255 bytes, and "\r\n" is kept
    // at offsets 253 and 254 in place of the value's tail.
    std::string value(400, 'x');
    std::string line = pjlLine("@PJL SET JOBATTR=%s:%s\r\n", "DOC", value.c_str());
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line.substr(253), "\r\n");
}

namespace {

// Shared job parameters. Each test changes only the fields it checks, so the rest of the header
// still matches kGrayHeaderLines.
JobHeaderParams baseParams()
{
    JobHeaderParams p;
    p.hostName = "host";
    p.userName = "alice";
    p.documentName = "doc";
    p.hostIdentity = "";
    p.date = "12/12/2026";
    p.time = "10:11:12";
    p.pages = 1;
    return p;
}

// The PJL text that buildJobHeader gives for baseParams: the escape lead-in, one line per setting,
// then the language switch. The binary job-start record follows it.
const char kGrayHeaderLines[] =
    "\x1b%-12345X"
    "@PJL JOB NAME=PRINTER\r\n"
    "@PJL SET JOBATTR=HST:host\r\n"
    "@PJL SET JOBATTR=USR:alice\r\n"
    "@PJL SET JOBATTR=DOC:doc\r\n"
    "@PJL SET JOBATTR=HDID:\r\n"
    "@PJL SET JOBATTR=DATE:12/12/2026\r\n"
    "@PJL SET JOBATTR=TIME:10:11:12\r\n"
    "@PJL SET DUPLEX=OFF\r\n"
    "@PJL SET MEDIASOURCE=0\r\n"
    "@PJL SET GDIEM=0\r\n"
    "@PJL SET RENDERMODE=GRAYSCALE\r\n"
    "@PJL SET RESOLUTION=600\r\n"
    "@PJL SET BITSPERPIXEL=1\r\n"
    "@PJL SET COPIES=1\r\n"
    "@PJL ENTER LANGUAGE=LHPL\r\n";

}  // namespace

TEST(JobHeader, NetworkAndUsbHeaders)
{
    JobHeaderParams p = baseParams();
    std::string expect = std::string(kGrayHeaderLines) + record(0x73, 0x6A, 1, 0x47);
    EXPECT_EQ(buildJobHeader(p), expect);
    // With usbLeadIn, the same header is preceded by 512 zero bytes and is otherwise unchanged.
    p.usbLeadIn = true;
    EXPECT_EQ(buildJobHeader(p), std::string(512, '\0') + expect);
}

TEST(JobHeader, DuplexBlockCases)
{
    // Each case is one duplex job. Only its DUPLEX/MDPXS/PCNT block and its copies line are
    // searched for. With oddPageAdded, PCNT counts one page fewer than p.pages (6 gives 5) and its
    // key carries "(Duplex+Oddpage)".
    struct Case {
        bool autoDuplex;
        bool collate;
        int copies, pages;
        bool odd;
        const char* expect;
    } cases[] = {
        // 5 pages with one blank appended, manual duplex, 1 copy.
        {false, false, 1, 6, true,
         "@PJL SET DUPLEX=ON\r\n@PJL SET MDPXS=4\r\n@PJL SET JOBATTR=PCNT(Duplex+Oddpage):5\r\n"},
        {true, false, 1, 4, false, "@PJL SET DUPLEX=ON\r\n@PJL SET MDPXS=0\r\n@PJL SET JOBATTR=PCNT:4\r\n"},
        {false, true, 3, 4, false, "@PJL SET DUPLEX=ON\r\n@PJL SET MDPXS=7\r\n@PJL SET JOBATTR=PCNT:4\r\n"},
    };
    for (const Case& c : cases) {
        JobHeaderParams p = baseParams();
        p.duplexMode = 1;
        p.autoDuplex = c.autoDuplex;
        p.headerCollate = c.collate;
        p.numCopies = c.copies;
        p.pages = c.pages;
        p.oddPageAdded = c.odd;
        std::string h = buildJobHeader(p);
        EXPECT_NE(h.find(c.expect), std::string::npos) << c.expect;
        // With headerCollate the header carries QTY=1 instead of COPIES=1, even though that case
        // asks for 3 copies.
        EXPECT_NE(h.find(c.collate ? "@PJL SET QTY=1\r\n" : "@PJL SET COPIES=1\r\n"), std::string::npos);
    }
}

TEST(JobHeader, EncryptedColourHeaderLines)
{
    JobHeaderParams p = baseParams();
    // With encryption set, GDIEM=1 is followed at once by a GDIEK line carrying keyText as given.
    // gray false switches RENDERMODE to COLOR, and the resolution line follows p.resolution.
    p.encryption = 1;
    p.keyText = "AAAAAAAAAAAAAAAAAAAAAA==";
    p.gray = false;
    p.resolution = 1200;
    std::string h = buildJobHeader(p);
    EXPECT_NE(h.find("@PJL SET GDIEM=1\r\n@PJL SET GDIEK:AAAAAAAAAAAAAAAAAAAAAA==\r\n"
                     "@PJL SET RENDERMODE=COLOR\r\n@PJL SET RESOLUTION=1200\r\n"),
              std::string::npos);
}

TEST(JobHeader, HostIdentityIsTheFirstLine)
{
    std::string path = ::testing::TempDir() + "/info.ini";
    // Each write replaces the whole file, so each readHostIdentity call sees only the latest
    // content.
    auto write = [&](const std::string& s) {
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(s.data(), 1, s.size(), f);
        fclose(f);
    };
    write("0123456789abcdef0123456789abcdef\n");
    // Only the first line is returned, without its newline. A missing file does not fail the call:
    // it reads as an empty string.
    EXPECT_EQ(readHostIdentity(path), "0123456789abcdef0123456789abcdef");
    write("short-id\nsecond line\n");
    EXPECT_EQ(readHostIdentity(path), "short-id");
    EXPECT_EQ(readHostIdentity(path + ".missing"), "");
}

TEST(PaperTable, PagesMatchTheirRows)
{
    // startRow stands for the row left by an earlier page. matchPaper takes row by reference and
    // writes the chosen row back.
    struct Case {
        int startRow;
        unsigned w, h;
        int dpi, hwRes;
        int row, code, lineWidth;
    } cases[] = {
        {1, 595, 842, 600, 600, 1, 2, 5120},      // A4
        {1, 842, 595, 600, 600, 1, 2, 5120},      // A4 landscape, turned
        {1, 595, 842, 1200, 1200, 1, 2, 10240},   // A4 at 1200 dpi
        {0, 612, 792, 600, 600, 0, 1, 5120},      // Letter
        {8, 595, 420, 600, 600, 8, 3, 3584},      // A5 fed long edge first
        {8, 595, 420, 600, 1200, 8, 3, 7168},     // ... follows the raster's resolution
        {1, 500, 700, 600, 600, 11, 0, 3968},     // no table size: (4166-198) rounded up to 32
        {11, 595, 842, 600, 600, 11, 0, 4768},    // once custom, always custom
    };
    // A4 gives row 1 in either orientation. The line width doubles at 1200 dpi, and for A5 it
    // follows hwRes rather than dpi (3584, then 7168). A custom row stays custom for A4 too: 595
    // pt at 600 dpi is 4958 dots, minus 198 is 4760, rounded up to a multiple of 32 gives 4768.
    for (const Case& c : cases) {
        int row = c.startRow;
        PagePaper paper;
        ASSERT_TRUE(matchPaper(row, c.w, c.h, c.dpi, c.hwRes, paper));
        EXPECT_EQ(paper.row, c.row) << c.w << "x" << c.h;
        EXPECT_EQ(paper.paperCode, c.code) << c.w << "x" << c.h;
        EXPECT_EQ(paper.lineWidth, c.lineWidth) << c.w << "x" << c.h;
    }
    int row = 1;
    PagePaper paper;
    // Sizes are in tenths of a millimetre. 595 pt × 254/72 = 2099.03 comes out as 2099, and 842 pt
    // (2970.4) comes out as 2970.
    matchPaper(row, 595, 842, 600, 600, paper);
    EXPECT_EQ(paper.widthTenthMm, 2099);
    EXPECT_EQ(paper.heightTenthMm, 2970);
    // From kCustomRow, a 10×10 page leaves no width after the margins, so matchPaper returns false
    // instead of a row.
    row = kCustomRow;
    EXPECT_FALSE(matchPaper(row, 10, 10, 600, 600, paper)) << "narrower than the margins";
}

TEST(SpoolOrder, PageSequences)
{
    // Keeps only the page numbers of the steps; the progress text is checked further down.
    auto pagesOf = [](const std::vector<SpoolStep>& steps) {
        std::vector<int> v;
        for (auto& s : steps)
            v.push_back(s.page);
        return v;
    };
    std::string lead;
    // With first argument 0 and collate on, the 2-page set repeats once per copy: 1,2 three times.
    EXPECT_EQ(pagesOf(spoolOrder(0, false, true, 3, 2, lead)), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    // With first argument 1 and the second argument false, even pages come before odd ones (2,4
    // then 1,3), and lead gets the collate-off message. With the second argument true, pages keep
    // their order.
    EXPECT_EQ(pagesOf(spoolOrder(1, false, false, 1, 4, lead)), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(lead, "INFO: Collate OFF, or Copies = 1\n");
    EXPECT_EQ(pagesOf(spoolOrder(1, true, false, 1, 4, lead)), (std::vector<int>{1, 2, 3, 4}));
    // With first argument 2, collate on and 2 copies, the even pages of both copies come first
    // (2,4,2,4), then the odd ones. Each call rewrites lead; this one leaves it empty.
    EXPECT_EQ(pagesOf(spoolOrder(2, false, true, 2, 4, lead)), (std::vector<int>{2, 4, 2, 4, 1, 3, 1, 3}));
    EXPECT_TRUE(lead.empty());
    // In this collated two-page run, the first step's progress line shows (1/2) and the last shows
    // (0/2).
    auto steps = spoolOrder(1, true, true, 2, 2, lead);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].progress, "INFO: Printing side-1 page 1... (1/2)\n");
    EXPECT_EQ(steps[3].progress, "INFO: Printing side-0 page 2... (0/2)\n");
    // Without collation the progress line has no count and a space before the dots. The even page,
    // on side 2, comes first.
    steps = spoolOrder(1, false, false, 1, 2, lead);
    EXPECT_EQ(steps[0].progress, "INFO: Printing side-2 page 2 ...\n");
    EXPECT_EQ(steps[1].progress, "INFO: Printing side-1 page 1 ...\n");
}

TEST(Lanes, LinesPerLane)
{
    // Rows are dealt round-robin: lane k gets rows k, k+4, and so on. Of 5 rows, lane 0 gets rows
    // 0 and 4; with only 2 rows, lane 3 gets none.
    EXPECT_EQ(laneLineCount(5, 0), 2);
    EXPECT_EQ(laneLineCount(5, 1), 1);
    EXPECT_EQ(laneLineCount(5, 2), 1);
    EXPECT_EQ(laneLineCount(5, 3), 1);
    EXPECT_EQ(laneLineCount(2, 3), 0);
    // For each height, including ones not divisible by 4 such as 7017, the four lane counts add up
    // to the height.
    for (int h : {1, 4, 7, 7016, 7017})
        EXPECT_EQ(laneLineCount(h, 0) + laneLineCount(h, 1) + laneLineCount(h, 2) + laneLineCount(h, 3), h);
}

TEST(Lanes, QueueKeepsOrderAndCloseWakesBothSides)
{
    // One producer pushes 100 lines while a consumer thread pops them. pop returns null only after
    // close, which ends the consumer's loop.
    LaneQueue q(2, 4, 0xFF);
    std::vector<int> seen;
    std::thread consumer([&] {
        while (uint8_t* line = q.pop()) {
            seen.push_back(line[0]);
            // Each line is handed back with release once it has been read.
            q.release(line);
        }
    });
    for (int i = 0; i < 100; ++i) {
        uint8_t* b = q.acquire();
        ASSERT_NE(b, nullptr);
        b[0] = uint8_t(i);
        q.push(b);
    }
    // close comes after the last push, yet the consumer still sees all 100 lines, in push order.
    q.close();
    consumer.join();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);

    // A consumer waiting for a line that will never come is released.
    LaneQueue idle(1, 4, 0xFF);
    // The waiter blocks in pop with nothing ever pushed; close must wake it with null. acquire
    // after close also returns null.
    std::thread waiter([&] { EXPECT_EQ(idle.pop(), nullptr); });
    idle.close();
    waiter.join();
    EXPECT_EQ(idle.acquire(), nullptr);
}

TEST(Jbig, StreamLargerThanThePlaneGrowsItsBuffer)
{
    // Random bits do not compress: the stream outgrows the plane.
    const int w = 512, h = 256;
    // A 512-bit row is 64 bytes, so the plane is 64 × 256 = 16384 bytes, filled from a fixed seed
    // so each run is the same.
    std::vector<uint8_t> plane(size_t(w / 8) * h);
    std::mt19937 rng(7);
    for (auto& b : plane)
        b = uint8_t(rng());
    JbigStream stream;
    // JBIGCompress returns 1 on success. The stream must end up larger than the 16384-byte plane.
    ASSERT_EQ(JBIGCompress(w, h, plane.data(), stream), 1);
    EXPECT_GT(stream.size(), plane.size());
    zeltrak::sim::DecodedPlane decoded;
    zeltrak::sim::JobStreamError err;
    // decode_plane returns 0 on success, with 1 << 24 passed as its limit. The decoded bits must
    // equal the input, and the header must give 128 lines per stripe, so 256 lines make two
    // stripes.
    ASSERT_EQ(zeltrak::sim::decode_plane(stream, w, h, size_t(1) << 24, decoded, err), 0) << err.message;
    EXPECT_EQ(decoded.bits, plane);
    EXPECT_EQ(decoded.stripe_lines, 128u);
    EXPECT_EQ(decoded.options, 0x40) << "LRLTWO in the header; SDRST and DELAY_AT are encoder-side";
}

TEST(Jbig, StripesCodedAsTheirRowsFinishGiveTheWholePlaneStream)
{
    // Rows arrive in the lanes' order, from the bottom (a turned page), or
    // some never (the engine gave fewer lines); stripes are coded on several
    // workers. Every plane must come out as the whole-plane encoder makes it.
    enum Order { Lanes, Backward, Partial };
    struct Case {
        const char* name;
        int width, height;
        bool colour;
        Order order;
    } cases[] = {
        {"one line", 64, 1, false, Lanes},
        {"just under a stripe", 512, 127, false, Lanes},
        {"one stripe", 512, 128, true, Lanes},
        {"a stripe and a line", 512, 129, false, Backward},
        {"A5 width, partial stripe at the end", 3584, 300, true, Backward},
        {"rows missing", 1024, 700, false, Partial},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        // The fill mixes random data (every third 97-byte block) with alternating 13-byte runs of
        // 0xFF and 0, so some stripes compress well and some hardly at all.
        PagePlanes planes(c.width, c.height, c.colour);
        for (auto& plane : planes.plane)
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = (i / 97) % 3 == 0 ? uint8_t(rng()) : uint8_t((i / 13) % 2 ? 0xFF : 0);
        PageStreams streams;
        {
            // The compressor sits in its own scope, so it is destroyed after finish and before the
            // streams are compared.
            PageCompressor compressor(planes, 3);
            std::vector<std::thread> lanes;
            // Four threads stand in for the lanes. Each reports its rows n ≡ lane mod 4 in rising
            // n.
            for (int lane = 0; lane < 4; ++lane)
                lanes.emplace_back([&, lane] {
                    for (int n = lane; n < c.height; n += 4) {
                        // Partial skips rows 7, 57, 107 and so on. Those rows keep their filled
                        // bytes, and the output must still equal the whole-plane stream.
                        if (c.order == Partial && n % 50 == 7)
                            continue;
                        // Backward reports row height − 1 − n, so the bottom rows finish first.
                        compressor.rowDone(c.order == Backward ? c.height - 1 - n : n);
                    }
                });
            for (auto& t : lanes)
                t.join();
            // finish runs only after every lane thread has joined, and fills one stream per plane.
            compressor.finish(streams);
        }
        for (int p = 0; p < 4; ++p) {
            // A page with colour false yields only the K stream; the other three must stay empty.
            if (!c.colour && p != PagePlanes::K) {
                EXPECT_TRUE(streams.plane[p].empty()) << c.name;
                continue;
            }
            JbigStream whole;
            // The reference is the whole plane encoded in one call, and each stream must match it
            // byte for byte.
            ASSERT_EQ(JBIGCompress(c.width, c.height, planes.plane[p].data(), whole), 1);
            EXPECT_EQ(streams.plane[p], whole) << c.name << " plane " << p;
        }
    }
}

namespace {

// A spooled page: its record says which page it is, its K plane a few bytes.
struct SpooledPage {
    // paperCode carries the page number, so each page is told apart in the output.
    gdiStartPage record = makeStartPage();
    PageStreams streams;
    explicit SpooledPage(int n)
    {
        record.paperCode = uint8_t(n);
        // The K stream is 10·n bytes of value n; page 2, for example, is 20 bytes of 2.
        // setPlaneLengths writes its length into the record before sealRecord adds the checksum.
        streams.plane[PagePlanes::K] = JbigStream(size_t(10 * n), uint8_t(n));
        setPlaneLengths(record, streams, false);
        sealRecord(&record);
    }
    std::string bytes() const
    {
        // The bytes emit must write for one step: the record, the K stream, then a page-end record
        // with argument 0.
        return std::string(reinterpret_cast<const char*>(&record), sizeof record) +
               std::string(streams.plane[PagePlanes::K].begin(), streams.plane[PagePlanes::K].end()) +
               pageEndRecord(false);
    }
};

}  // namespace

TEST(PageSpool, EmitsPagesInStepOrderFromOneFileGoneFromItsFolderAtOnce)
{
    std::vector<std::string> names;
    // Each spool file is made with mkstemp, and its name is kept so the test can check later that
    // none is left on disk.
    PageSpool spool([&](std::string& name) {
        char path[] = "/tmp/zeltrak-spool-test-XXXXXX";
        int fd = mkstemp(path);
        name = path;
        names.push_back(name);
        return fd;
    });
    SpooledPage one(1), two(2);
    // addPage returns 0 on success; the first page makes the factory create the spool file.
    ASSERT_EQ(spool.addPage(one.record, one.streams, false), 0);
    ASSERT_EQ(names.size(), 1u);
    // access fails right after the first page, so the spool file is already gone from /tmp while
    // the spool still writes to it.
    EXPECT_NE(access(names[0].c_str(), F_OK), 0) << "the spool file keeps its name while spooling";
    ASSERT_EQ(spool.addPage(two.record, two.streams, false), 0);
    // The second page goes into the same file; the factory is not called again.
    EXPECT_EQ(names.size(), 1u) << "one spool file for the job";

    std::string out;
    JobOutput sink(-1, &out);
    volatile sig_atomic_t cancelled = 0;
    // Steps are (page, progress) pairs. Page 2 is emitted twice, around page 1, so one spooled
    // page can be read back more than once and in any order.
    ASSERT_EQ(spool.emit({{2, ""}, {1, ""}, {2, ""}}, sink, cancelled), 0);
    EXPECT_EQ(out, two.bytes() + one.bytes() + two.bytes());
    // Checked again after emit: no name the factory handed out exists.
    for (const std::string& n : names)
        EXPECT_NE(access(n.c_str(), F_OK), 0) << n << " left behind";
}

TEST(PageSpool, APageThatCannotBeReadBackFailsTheJobAloud)
{
    // A pipe takes the page but cannot seek back to its start.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The factory hands back the pipe's write end with an empty name. Writing the page into the
    // pipe works, so addPage still returns 0.
    PageSpool spool([&](std::string& name) {
        name.clear();
        return pipeFds[1];
    });
    SpooledPage one(1);
    ASSERT_EQ(spool.addPage(one.record, one.streams, false), 0);

    std::string out;
    JobOutput sink(-1, &out);
    volatile sig_atomic_t cancelled = 0;
    testing::internal::CaptureStderr();
    // Both steps are page 1. Reading it back needs a seek, which a pipe refuses with ESPIPE, and
    // its message "Illegal seek" appears in the error line.
    int status = spool.emit({{1, ""}, {1, ""}}, sink, cancelled);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("ERROR: Unable to read back spooled page 1: Illegal seek"), std::string::npos) << err;
    // The output holds only a page-end record with argument 1. Neither the page's bytes nor the
    // second step appear, and emit returns 1.
    EXPECT_EQ(out, pageEndRecord(true)) << "the page is closed as cancelled and no copy follows";
    ::close(pipeFds[0]);
}
