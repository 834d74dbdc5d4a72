// Scan conversion of the colour engine: scaling into contone lines.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// Holds what convert returned (the number of output lines, or -1 when init refused the parameters)
// and the 64 KiB output buffer, whose bytes start as 0xEE so any the engine never wrote stay
// recognisable.
struct ScanRun {
    int result;
    std::vector<uint8_t> out;
};

// Converts `lines` input lines of `chunk` starting at image line `first`.
ScanRun scan(KolrisParam p, const std::vector<uint8_t>& chunk, int lines, int first, const int* adjust = nullptr) {
    // The calls run in the order init, startAdjust, create, convert, end; a null `adjust` is
    // passed through to startAdjust unchanged.
    Engine& e = Engine::get();
    const long h = e.init(&p);
    // A negative handle means init refused the parameters; the run then reports -1 with an empty
    // buffer, and end is not called.
    if (h < 0) return {-1, {}};
    e.startAdjust(h, adjust);
    e.create(h);
    // The output buffer has a fixed size of 65536 bytes, so every test's output must fit in it.
    ScanRun run{0, std::vector<uint8_t>(1 << 16, 0xEE)};
    run.result = e.convert(h, chunk.data(), run.out.data(), lines, first);
    e.end(h);
    return run;
}

// Zero-initialisation leaves flags and both callbacks zero. The scale values use 10000 as 1:1, as
// the tests show: 5000 halves and 20000 doubles.
KolrisParam scanParam(uint32_t width, bool rgb, uint32_t mode, uint32_t scaleX, uint32_t scaleY) {
    KolrisParam p{};
    p.width = width;
    p.colourSpace = rgb ? KOLRIS_SPACE_RGB : KOLRIS_SPACE_GRAY;
    p.outputMode = mode;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
    return p;
}

}  // namespace

TEST(EngineScan, UnitScalePassesValuesThrough) {
    ASSERT_TRUE(Engine::get().error.empty()) << Engine::get().error;
    std::vector<uint8_t> rgb(3 * 8 * 3);
    // i * 7 wraps modulo 256, so the 72 bytes are all different, and any channel reordering or
    // rounding shows in the memcmp.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
    const ScanRun colour = scan(scanParam(8, true, KOLRIS_OUTPUT_RGB24, 10000, 10000), rgb, 3, 0);
    ASSERT_EQ(colour.result, 3);
    EXPECT_EQ(0, std::memcmp(colour.out.data(), rgb.data(), rgb.size()));

    const std::vector<uint8_t> gray = {0, 10, 200, 255};
    const ScanRun g = scan(scanParam(4, false, KOLRIS_OUTPUT_GRAY8, 10000, 10000), gray, 1, 0);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(std::vector<uint8_t>(g.out.begin(), g.out.begin() + 4), gray);
    // RGB to gray takes the luminance.
    const std::vector<uint8_t> red = {255, 0, 0};
    const ScanRun lum = scan(scanParam(1, true, KOLRIS_OUTPUT_GRAY8, 10000, 10000), red, 1, 0);
    // The red weight is 77/256: (77 * 255 + 128) >> 8 = 19763 >> 8 = 77.
    EXPECT_EQ(lum.out[0], (77 * 255 + 128) >> 8);
}

TEST(EngineScan, ScalesAndCountsLinesPerChunk) {
    // Halving averages 2 x 2 blocks: 4 x 4 input, 2 x 2 output.
    const std::vector<uint8_t> in = {0,  20, 100, 100,  //
                                     40, 60, 100, 100,  //
                                     200, 200, 0, 0,    //
                                     200, 200, 0, 0};
    // Each output pixel is the mean of a 2 x 2 block: (0 + 20 + 40 + 60) / 4 = 30, the top-right
    // block gives 100, and the bottom blocks give 200 and 0.
    const ScanRun half = scan(scanParam(4, false, KOLRIS_OUTPUT_GRAY8, 5000, 5000), in, 4, 0);
    ASSERT_EQ(half.result, 2);
    EXPECT_EQ(std::vector<uint8_t>(half.out.begin(), half.out.begin() + 4), (std::vector<uint8_t>{30, 100, 200, 0}));

    // The scan path's chunks of three lines: 300 -> 100 dpi one line each,
    // 300 -> 200 dpi two, 600 -> 1200 dpi six.
    const std::vector<uint8_t> three(3 * 30, 128);
    // Each call feeds one three-line chunk at a different `first`; the result counts only the
    // output lines that chunk produced.
    EXPECT_EQ(scan(scanParam(30, false, KOLRIS_OUTPUT_GRAY8, 3333, 3333), three, 3, 3).result, 1);
    EXPECT_EQ(scan(scanParam(30, false, KOLRIS_OUTPUT_GRAY8, 6667, 6667), three, 3, 6).result, 2);
    // Only Y doubles here: the 30-pixel width stays the same, and 3 input lines become 6.
    EXPECT_EQ(scan(scanParam(30, false, KOLRIS_OUTPUT_GRAY8, 10000, 20000), three, 3, 9).result, 6);

    // Nearest neighbour doubles pixels exactly.
    KolrisParam nearest = scanParam(2, false, KOLRIS_OUTPUT_GRAY8, 20000, 20000);
    // With this flag each pixel is copied rather than interpolated. Two pixels become four per
    // line, two lines come out, and that gives 8 bytes.
    nearest.flags = KOLRIS_FLAG_SCAN_NEAREST;
    const ScanRun twice = scan(nearest, {10, 90}, 1, 0);
    ASSERT_EQ(twice.result, 2);
    EXPECT_EQ(std::vector<uint8_t>(twice.out.begin(), twice.out.begin() + 8),
              (std::vector<uint8_t>{10, 10, 90, 90, 10, 10, 90, 90}));
}

TEST(EngineScan, BlackAndWhiteAndBrightness) {
    std::vector<uint8_t> ramp(16);
    for (int i = 0; i < 16; ++i) ramp[size_t(i)] = uint8_t(i * 17);
    // Sixteen pixels pack into two bytes. i * 17 puts pixels 0..7 at 0..119 and pixels 8..15 at
    // 136..255, and here a set bit stands for light.
    const ScanRun bw = scan(scanParam(16, false, KOLRIS_OUTPUT_BW1, 10000, 10000), ramp, 1, 0);
    ASSERT_EQ(bw.result, 1);
    EXPECT_EQ(bw.out[0], 0x00);  // 0..119 black
    EXPECT_EQ(bw.out[1], 0xFF);  // 136..255 white

    int adjust[KOLRIS_ADJUST_INTS] = {};
    // Only entry 8 of the adjustment array is set. The expectations pin the ends at 0 and 255 and
    // require the middle value (ramp[8] = 136) to rise.
    adjust[8] = 60;
    const ScanRun lighter = scan(scanParam(16, false, KOLRIS_OUTPUT_GRAY8, 10000, 10000), ramp, 1, 0, adjust);
    EXPECT_EQ(lighter.out[0], 0);
    EXPECT_GT(lighter.out[8], ramp[8]);
    EXPECT_EQ(lighter.out[15], 255);
}

TEST(EngineScan, CallbacksWhenNoOutputBuffer) {
    // The buffers are static because lock and commit get capture-free lambdas, which can reach
    // only static storage.
    static std::vector<uint8_t> line(4);
    static std::vector<uint8_t> got;
    got.clear();
    KolrisParam p = scanParam(4, false, KOLRIS_OUTPUT_GRAY8, 10000, 10000);
    p.lock = [] { return static_cast<void*>(line.data()); };
    p.commit = [] { got.insert(got.end(), line.begin(), line.end()); };
    Engine& e = Engine::get();
    const long h = e.init(&p);
    ASSERT_GE(h, 0);
    const std::vector<uint8_t> in = {1, 2, 3, 4, 5, 6, 7, 8};
    // With a null output buffer, each output line is written into the memory lock returns and
    // handed on through commit. Two 4-pixel lines therefore collect all 8 input bytes in order.
    // Unlike scan(), this calls neither startAdjust nor create.
    EXPECT_EQ(e.convert(h, in.data(), nullptr, 2, 0), 2);
    EXPECT_EQ(got, in);
    EXPECT_EQ(e.end(h), 0);
}
