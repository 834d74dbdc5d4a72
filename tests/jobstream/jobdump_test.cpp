// zeltrak-jobdump run as a program on stream files.
#include "Files.h"
#include "JobBytes.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace testsupport;

namespace {

// status stays -1 unless run() fills it in from the finished program.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so PBM and PNG bytes come back unchanged.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class JobDump : public ::testing::Test {
protected:
    // Stores the bytes under the test's TempDir and returns the path, which is then passed to the
    // program as an argument.
    std::string write(const std::string& name, const Bytes& data)
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
        return path;
    }

    // zeltrak-jobdump with the arguments; stdin is the given file's content.
    Outcome run(const std::vector<std::string>& args, const std::string& input = "")
    {
        // The program path comes first, then the arguments. options.input is fed to the child's
        // stdin, which the "-" argument reads.
        std::vector<std::string> argv{ZELTRAK_JOBDUMP};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::RunOptions options;
        options.input = input;
        const testsupport::RunResult result = testsupport::run(argv, options);
        return {result.status, result.out, result.err};
    }

    testsupport::TempDir m_dir;
};

// toner(p) divided by width times lines, printed to one decimal. A plane with 1234 of 10000 pixels
// gives "12.3%", in the same form the expected dump text uses.
std::string pct(const Plane& p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * double(toner(p)) / (double(p.width) * p.lines));
    return buf;
}

// Width, height and colour type from a PNG's signature and IHDR chunk.
struct PngInfo {
    bool valid = false;
    uint32_t width = 0, height = 0;
    int color_type = -1;
};

// The 8-byte signature is followed by the IHDR chunk's length, then "IHDR" at offset 12, the width
// at 16 and the height at 20 (both big-endian), and the colour type at byte 25. Anything shorter
// than 26 bytes, or without the signature or "IHDR", gives valid = false.
PngInfo png_info(const std::string& path)
{
    const std::string b = slurp(path);
    PngInfo i;
    if (b.size() < 26 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        return i;
    auto be = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
               uint8_t(b[at + 3]);
    };
    i.valid = true;
    i.width = be(16);
    i.height = be(20);
    i.color_type = uint8_t(b[25]);
    return i;
}

}  // namespace

// Both the colour and the gray page use A4 with previews and plane dumps. The two pages are
// separated by a keep-alive record, which the summary must count as keepalive=1.
TEST_F(JobDump, SummaryPreviewsAndPlanesOfAnA4ColourJobAndAGrayPage)
{
    // Full A4 line width and height at 600 dpi: previews shrink by 8.
    const Plane c = pattern(5120, 7016, 21, 8), m = pattern(5120, 7016, 22, 16), y = pattern(5120, 7016, 23, 2),
                k = pattern(5120, 7016, 24, 30);
    const Plane g = pattern(256, 100, 25, 128);
    const Bytes cj = jbig(c), mj = jbig(m), yj = jbig(y), kj = jbig(k), gj = jbig(g);
    Bytes body = color_page(5120, 7016, cj, mj, yj, kj);
    append(body, kKeepAlive);
    append(body, gray_page(g));
    const std::string file = write("job.prn", job(true, true, body));

    const Outcome r = run({"--png", m_dir / "png", "--planes", m_dir / "planes", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The page's compressed size must equal the sum of the four JBIG plane sizes.
    const size_t sum = cj.size() + mj.size() + yj.size() + kj.size();
    const std::string png = m_dir / "png/";
    const std::string pbm = m_dir / "planes/";
    // In the summary and the plane files the planes are listed Y, M, C, K, while the previews are
    // listed C, M, Y, K. The combined RGB preview comes first.
    const std::string expected =
        "job: usb=yes pages=2 duplex=OFF rendermode=COLOR resolution=600 gdiem=0 eoj=EOJ keepalive=1\n"
        "page 1: A4 5120x7016 600dpi color compressed=" + std::to_string(sum) +
        " (Y=" + std::to_string(yj.size()) + " M=" + std::to_string(mj.size()) + " C=" + std::to_string(cj.size()) +
        " K=" + std::to_string(kj.size()) + ") ink=C:" + pct(c) + " M:" + pct(m) + " Y:" + pct(y) + " K:" + pct(k) +
        "\n"
        "preview: " + png + "page1.png\n"
        "preview: " + png + "page1-C.png\n"
        "preview: " + png + "page1-M.png\n"
        "preview: " + png + "page1-Y.png\n"
        "preview: " + png + "page1-K.png\n"
        "plane: " + pbm + "page1-Y.pbm\n"
        "plane: " + pbm + "page1-M.pbm\n"
        "plane: " + pbm + "page1-C.pbm\n"
        "plane: " + pbm + "page1-K.pbm\n"
        "page 2: A4 256x100 600dpi gray compressed=" + std::to_string(gj.size()) + " (K=" +
        std::to_string(gj.size()) + ") ink=K:" + pct(g) + "\n"
        "preview: " + png + "page2-K.png\n"
        "plane: " + pbm + "page2-K.pbm\n";
    EXPECT_EQ(r.out, expected);

    const PngInfo rgb = png_info(png + "page1.png");
    EXPECT_TRUE(rgb.valid);
    // The width shrinks by 8 (5120 / 8 = 640), and so does the height (7016 / 8 = 877).
    EXPECT_EQ(rgb.width, 640u);
    EXPECT_EQ(rgb.height, 877u);
    EXPECT_EQ(rgb.color_type, 2);  // RGB
    const PngInfo kp = png_info(png + "page1-K.png");
    EXPECT_TRUE(kp.valid);
    EXPECT_EQ(kp.width, 640u);
    EXPECT_EQ(kp.height, 877u);
    EXPECT_EQ(kp.color_type, 0);  // gray
    const PngInfo gp = png_info(png + "page2-K.png");
    EXPECT_EQ(gp.width, 256u);  // small pages are not shrunk
    EXPECT_EQ(gp.height, 100u);

    // A PBM dump is a P4 header followed by the plane's packed bits exactly as given to the
    // encoder.
    const std::string kpbm = slurp(pbm + "page1-K.pbm");
    const std::string head = "P4\n5120 7016\n";
    ASSERT_EQ(kpbm.size(), head.size() + k.bits.size());
    EXPECT_EQ(kpbm.substr(0, head.size()), head);
    EXPECT_TRUE(kpbm.substr(head.size()) == std::string(k.bits.begin(), k.bits.end()));
}

TEST_F(JobDump, ExitStatusAndOffsetsOfBrokenStreams)
{
    const Plane k = pattern(64, 16, 26, 100);
    Bytes bad = job(false, false, gray_page(k));
    // sp is where the page start record begins: after the UEL, the PJL header and the 64-byte job
    // start record. Flipping a bit in its byte 63 breaks the checksum. --quiet then prints
    // nothing, yet the error names offset sp.
    const size_t sp = kUel.size() + pjl(header_lines(false)).size() + 64;
    bad[sp + 63] ^= 0x10;
    Outcome r = run({"--quiet", write("bad.prn", bad)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("offset " + std::to_string(sp) + " "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("checksum"), std::string::npos) << r.err;

    Bytes cut = job(false, false, gray_page(k));
    // Dropping the final UEL and the 10-byte "@PJL EOJ\r\n" ends the stream where that UEL would
    // start. The error names that offset, while the page read before it is still printed, with
    // exit status 1.
    cut.resize(cut.size() - kUel.size() - 10);
    r = run({write("cut.prn", cut)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("page 1: A4 64x16 600dpi gray"), std::string::npos) << r.out;  // what was read is shown
    EXPECT_NE(r.err.find("offset " + std::to_string(cut.size()) + " "), std::string::npos) << r.err;

    // "-" reads the job from stdin.
    r = run({"-"}, testsupport::read_file(write("ok.prn", job(false, false, gray_page(k)))));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("job: usb=no pages=1 duplex=OFF rendermode=GRAYSCALE"), std::string::npos) << r.out;

    // Usage errors exit with 2, unlike stream errors, which exit with 1.
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"--png"}).status, 2);
    EXPECT_EQ(run({"--bogus", "x"}).status, 2);
    EXPECT_EQ(run({"--key", "short", "x"}).status, 2);
}
