// Print quality of the colour engine, measured on printed planes through the
// eye model of PrintMeasure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineHarness.h"
#include "PrintMeasure.h"

using namespace enginetest;

namespace {

class EngineQuality : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Engine::get().error.empty()) << Engine::get().error; }
};

Planes flat(int w, int h, bool rgb, int r, int g, int b, const Job& job) {
    Page page(w, h, rgb);
    page.fillRows(0, h, uint8_t(r), uint8_t(g), uint8_t(b));
    return print(page, job);
}

Job jobAt(int dpi, uint32_t screen = 0) {
    Job job;
    job.dpi = dpi;
    job.screenCode = screen;
    return job;
}

}  // namespace

TEST_F(EngineQuality, DarkSaturatedColoursKeepTheirOwnToners) {
    struct Case {
        int r, g, b;
        const char* own;      // planes that carry the colour
        double maxK;
        double minChroma;     // printed C* under the eye model
    };
    // Dark teal (L* 48, C* 30) and dark red (L* 25, C* 61): black generation
    // must leave their colour to C, M, Y. Dark red and blue reach the
    // coverage limit, where K takes over some of the gray component.
    const Case cases[] = {{0, 127, 127, "C", 0.20, 25.0}, {127, 0, 0, "MY", 0.45, 35.0}, {0, 0, 127, "CM", 0.45, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const Planes p = flat(256, 256, true, c.r, c.g, c.b, Job{});
        ASSERT_EQ(p.count, 4);
        for (const char* own = c.own; *own; ++own) EXPECT_GE(p.coverage(*own), 0.85) << *own;
        EXPECT_LE(p.coverage('K'), c.maxK);
        EXPECT_GE(meanColour(p, {0, 0, 256, 256}).chroma(), c.minChroma);
    }
    // Near black the gray component goes to K.
    const Planes nearBlack = flat(64, 64, true, 20, 10, 10, Job{});
    EXPECT_GT(nearBlack.coverage('K'), 0.5);
}

TEST_F(EngineQuality, NeutralsTakeKOnlyAndNoColourPassesTheCoverageLimit) {
    // Every colour of a 9 x 9 x 9 sweep of the RGB cube as a 32 x 32 patch.
    constexpr int kSteps = 9, kPatch = 32;
    Page page(kPatch * kSteps * kSteps, kPatch * kSteps, true);
    const auto value = [](int i) { return uint8_t(std::min(255, i * 32)); };
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b)
                for (int y = kPatch * b; y < kPatch * (b + 1); ++y)
                    for (int x = kPatch * (r * kSteps + g); x < kPatch * (r * kSteps + g + 1); ++x) {
                        uint8_t* px = page.line(y) + 3 * x;
                        px[0] = value(r), px[1] = value(g), px[2] = value(b);
                    }
    const Planes p = print(page, Job{});
    ASSERT_EQ(p.count, 4);
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b) {
                long set[4] = {};
                for (int y = kPatch * b; y < kPatch * (b + 1); ++y)
                    for (int x = kPatch * (r * kSteps + g); x < kPatch * (r * kSteps + g + 1); ++x)
                        for (int pl = 0; pl < 4; ++pl) set[pl] += pixel(p, "CMYK"[pl], x, y);
                SCOPED_TRACE(testing::Message() << int(value(r)) << "," << int(value(g)) << "," << int(value(b)));
                const double total = double(set[0] + set[1] + set[2] + set[3]) / (kPatch * kPatch);
                EXPECT_LE(total, 2.65);
                if (r == g && g == b) {
                    EXPECT_EQ(set[0] + set[1] + set[2], 0);
                }
            }
}

TEST_F(EngineQuality, LightTintsPrintNoIsolatedPixels) {
    for (int dpi : {600, 1200})
        for (uint32_t screen : {0u, uint32_t(KOLRIS_SCREEN_GRADATION), uint32_t(KOLRIS_SCREEN_FINENESS)}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, screen " << screen);
            for (int v : {252, 250, 245}) {
                const Planes gray = flat(256, 256, false, v, v, v, jobAt(dpi, screen));
                EXPECT_GT(gray.coverage('K'), 0.0) << v;
                EXPECT_EQ(isolatedPixels(gray, 'K', {0, 0, 256, 256}), 0) << v;
                const Planes cyan = flat(256, 256, true, v, 255, 255, jobAt(dpi, screen));
                EXPECT_GT(cyan.coverage('C'), 0.0) << v;
                EXPECT_EQ(isolatedPixels(cyan, 'C', {0, 0, 256, 256}), 0) << v;
                const Planes yellow = flat(256, 256, true, 255, 255, v, jobAt(dpi, screen));
                EXPECT_GT(yellow.coverage('Y'), 0.0) << v;
                EXPECT_EQ(isolatedPixels(yellow, 'Y', {0, 0, 256, 256}), 0) << v;
            }
        }
}

TEST_F(EngineQuality, FlatTintsShowNoLowFrequencyPattern) {
    struct Tint {
        int r, g, b;
    };
    const Tint tints[] = {{200, 200, 200}, {150, 150, 150}, {90, 90, 90}, {190, 210, 255}, {30, 40, 120}};
    for (uint32_t screen : {0u, uint32_t(KOLRIS_SCREEN_GRADATION)})
        for (const Tint& t : tints) {
            SCOPED_TRACE(testing::Message() << "screen " << screen << ", " << t.r << "," << t.g << "," << t.b);
            const Planes p = flat(576, 576, t.r != t.g || t.g != t.b, t.r, t.g, t.b, jobAt(600, screen));
            // Screens whose partial dots repeat with their smallest tile show
            // stripes of 0.6..1.1 dL* below 20 lpi in these tints.
            const Peak peak = lowFrequencyPeak(p, {32, 32, 512, 512}, 600, 20.0);
            EXPECT_LT(peak.dL, 0.6) << "at " << peak.lpi << " lpi";
        }
}

TEST_F(EngineQuality, ColourPlanesDoNotBeatBelow40Lpi) {
    // C, M, Y and K together: light and dark blue, skin, dark teal, purple.
    // Planes on unrelated tiles beat at 22..28 lpi in these (0.3..0.6 dL*
    // in dark blue); on one tile (standard) nothing lies below its 53 lpi,
    // and the gradation set keeps C and M 30 degrees from K.
    struct Tint {
        int r, g, b;
        double most[2];  // standard, gradation
    };
    const Tint tints[] = {{190, 210, 255, {0.1, 0.3}}, {30, 40, 120, {0.1, 0.5}}, {240, 200, 170, {0.1, 0.3}},
                          {0, 127, 127, {0.1, 0.6}},   {80, 0, 80, {0.1, 0.6}}};
    for (int set = 0; set < 2; ++set)
        for (const Tint& t : tints) {
            SCOPED_TRACE(testing::Message() << (set ? "gradation " : "standard ") << t.r << "," << t.g << "," << t.b);
            const Planes p = flat(576, 576, true, t.r, t.g, t.b, jobAt(600, set ? unsigned(KOLRIS_SCREEN_GRADATION) : 0u));
            const Peak peak = lowFrequencyPeak(p, {32, 32, 512, 512}, 600, 40.0);
            EXPECT_LE(peak.dL, t.most[set]) << "at " << peak.lpi << " lpi";
        }
    const Planes hires = flat(1088, 1088, true, 30, 40, 120, jobAt(1200));
    const Peak peak = lowFrequencyPeak(hires, {32, 32, 1024, 1024}, 1200, 40.0);
    EXPECT_LE(peak.dL, 0.1) << "1200 dpi dark blue at " << peak.lpi << " lpi";
}

TEST_F(EngineQuality, ThinGrayLinesInkEveryRow) {
    // Vertical lines of 1, 2 and 3 pixels at 50 % gray, on gray and RGB
    // pages, normal and saving the most toner (which once left 1 and 2 pixel
    // lines, gray text's stems, 38 and 74 % of their rows).
    for (int dpi : {600, 1200})
        for (bool rgb : {false, true})
            for (int mode : {0, 3}) {
                SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (rgb ? "rgb" : "gray") << ", toner mode " << mode);
                Page page(256, 128, rgb);
                const int at[3] = {20, 100, 180};
                for (int y = 0; y < page.height; ++y)
                    for (int w = 1; w <= 3; ++w)
                        for (int dx = 0; dx < w; ++dx) {
                            uint8_t* px = page.line(y) + (rgb ? 3 : 1) * (at[w - 1] + dx);
                            for (int c = 0; c < (rgb ? 3 : 1); ++c) px[c] = 128;
                        }
                Job job = jobAt(dpi);
                job.tonerMode = mode;
                const Planes p = print(page, job);
                for (int w = 1; w <= 3; ++w) {
                    int empty = 0;
                    for (int y = 0; y < page.height; ++y) {
                        bool any = false;
                        for (int dx = 0; dx < w; ++dx) any |= pixel(p, 'K', at[w - 1] + dx, y);
                        empty += !any;
                    }
                    EXPECT_EQ(empty, 0) << w << " px";
                }
            }
}

TEST_F(EngineQuality, TonerSavingKeepsTheEdgesOfBlackStrokes) {
    // 6 px black strokes: the edge columns stay solid, the inside is thinned.
    Page page(256, 64, false);
    for (int y = 0; y < page.height; ++y)
        for (int i = 0; i < 20; ++i)
            for (int dx = 0; dx < 6; ++dx) page.line(y)[4 + i * 12 + dx] = 0;
    for (int mode = 1; mode <= 3; ++mode) {
        Job job;
        job.tonerMode = mode;
        const Planes p = print(page, job);
        long edges = 0, inside = 0;
        for (int y = 0; y < page.height; ++y)
            for (int i = 0; i < 20; ++i) {
                edges += pixel(p, 'K', 4 + i * 12, y) + pixel(p, 'K', 4 + i * 12 + 5, y);
                for (int dx = 1; dx < 5; ++dx) inside += pixel(p, 'K', 4 + i * 12 + dx, y);
            }
        EXPECT_EQ(edges, 2L * 20 * page.height) << mode;
        EXPECT_LT(inside, 4L * 20 * page.height) << mode;
    }
}

TEST_F(EngineQuality, FineAndSmoothScreensDifferWhereTheRecordTellsThemApart) {
    const Page page = [] {
        Page p(512, 128, false);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.line(y)[x] = uint8_t(x / 2);
        return p;
    }();
    const Planes fine = print(page, jobAt(1200, KOLRIS_SCREEN_FINENESS));
    const Planes smooth = print(page, jobAt(1200, KOLRIS_SCREEN_GRADATION));
    const Planes standard = print(page, jobAt(1200));
    EXPECT_FALSE(fine == smooth);
    EXPECT_FALSE(fine == standard);
    EXPECT_FALSE(smooth == standard);
    // At 600 dpi the record's screen field is 0x301 for both; the PPD offers
    // only one of them there.
    EXPECT_TRUE(print(page, jobAt(600, KOLRIS_SCREEN_FINENESS)) == print(page, jobAt(600, KOLRIS_SCREEN_GRADATION)));
}

TEST_F(EngineQuality, GrayTintsRepeatTooFinelyToBeSeen) {
    // Every gray at 600 dpi: K repeats with a tile whose own frequency is
    // above 40 lpi, so nothing shows below it. Supercells with scattered
    // growth showed 0.5..1.1 dL* there, in light grays and mid-tones.
    for (uint32_t screen : {0u, uint32_t(KOLRIS_SCREEN_GRADATION)})
        for (int v = 8; v < 256; v += 16) {
            SCOPED_TRACE(testing::Message() << "screen " << screen << ", gray " << v);
            const Planes p = flat(576, 576, false, v, v, v, jobAt(600, screen));
            const Peak peak = lowFrequencyPeak(p, {32, 32, 512, 512}, 600, 40.0);
            EXPECT_LE(peak.dL, 0.3) << "at " << peak.lpi << " lpi";
        }
}

TEST_F(EngineQuality, ThinGrayHorizontalLinesKeepTheirLength) {
    // Horizontal 50 % gray lines 1, 2 and 3 pixels high, at every row offset
    // against the lanes. A clustered dot left them dashed: gaps of 4 pixels
    // and only 66..89 % of the columns inked.
    for (int dpi : {600, 1200}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        Page page(256, 8 * 3 * 12, false);
        for (int w = 1; w <= 3; ++w)
            for (int i = 0; i < 8; ++i)
                for (int dy = 0; dy < w; ++dy) std::fill_n(page.line(((w - 1) * 8 + i) * 12 + i + dy), page.width, uint8_t(128));
        const Planes p = print(page, jobAt(dpi));
        for (int w = 1; w <= 3; ++w) {
            int uninked = 0, longestGap = 0;
            for (int i = 0; i < 8; ++i)
                for (int x = 0, gap = 0; x < page.width; ++x) {
                    bool any = false;
                    for (int dy = 0; dy < w; ++dy) any |= pixel(p, 'K', x, ((w - 1) * 8 + i) * 12 + i + dy);
                    uninked += !any;
                    gap = any ? 0 : gap + 1;
                    longestGap = std::max(longestGap, gap);
                }
            EXPECT_LE(longestGap, 1) << w << " px";
            if (w > 1) {
                EXPECT_EQ(uninked, 0) << w << " px";
            }
        }
    }
}

TEST_F(EngineQuality, TonerSavingKeepsTopAndBottomEdgesWithinAPixel) {
    // 5-pixel high black bars at every row offset: whichever line a bar
    // starts or ends on, its two outer lines ink every column. A clustered
    // inside left 32..50 % of the columns there empty in mode 3.
    Page page(256, 16 * 13 + 8, false);
    for (int i = 0; i < 16; ++i)
        for (int dy = 0; dy < 5; ++dy) std::fill_n(page.line(8 + i * 13 + dy) + 8, 240, uint8_t(0));
    for (int mode = 1; mode <= 3; ++mode) {
        Job job;
        job.tonerMode = mode;
        const Planes p = print(page, job);
        long open = 0, inked = 0;
        for (int i = 0; i < 16; ++i)
            for (int x = 8; x < 248; ++x) {
                const int top = 8 + i * 13, bottom = top + 4;
                open += !(pixel(p, 'K', x, top) || pixel(p, 'K', x, top + 1));
                open += !(pixel(p, 'K', x, bottom) || pixel(p, 'K', x, bottom - 1));
                for (int y = top; y <= bottom; ++y) inked += pixel(p, 'K', x, y);
            }
        EXPECT_EQ(open, 0) << mode;
        EXPECT_LT(inked, 16L * 240 * 5) << mode;  // still saving
    }
}

TEST_F(EngineQuality, TonerSavingKeepsBlackHairlines) {
    // Black horizontal lines 1 and 2 pixels high (0.06 to 0.24 pt) at every
    // row offset against the lanes, in every saving mode: inked along their
    // whole length. Thinning them like the inside of a feature printed a line
    // that fell on a thinned page line at an eighth of its length in mode 3.
    for (int dpi : {600, 1200})
        for (int mode = 1; mode <= 3; ++mode) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, mode " << mode);
            Page page(256, 2 * 8 * 12, false);
            for (int w = 1; w <= 2; ++w)
                for (int i = 0; i < 8; ++i)
                    for (int dy = 0; dy < w; ++dy) std::fill_n(page.line(((w - 1) * 8 + i) * 12 + i + dy), page.width, uint8_t(0));
            Job job = jobAt(dpi);
            job.tonerMode = mode;
            const Planes p = print(page, job);
            for (int w = 1; w <= 2; ++w) {
                long uninked = 0;
                for (int i = 0; i < 8; ++i)
                    for (int x = 0; x < page.width; ++x) {
                        bool any = false;
                        for (int dy = 0; dy < w; ++dy) any |= pixel(p, 'K', x, ((w - 1) * 8 + i) * 12 + i + dy);
                        uninked += !any;
                    }
                EXPECT_EQ(uninked, 0) << w << " px";
            }
        }
}
