// Print conversion of the colour engine: separation, tones, screens, lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineHarness.h"
#include "PrintMeasure.h"
#include "PrinterModel.h"

using namespace enginetest;

namespace {

// Patches span whole K screen tiles, or nearly, so that a patch's coverage
// is the screen's fraction.
constexpr int kWidth = 1440;   // 32 * 45 = 36 * 40
constexpr int kBand = 160;     // rows per patch: 32 * 5 = 40 * 4

class EnginePrint : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Engine::get().error.empty()) << Engine::get().error; }
};

// A page of horizontal patches, one per value (gray: g; RGB: g, g, g).
Page bands(const std::vector<int>& values, bool rgb) {
    Page page(kWidth, kBand * int(values.size()), rgb);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto v = uint8_t(values[i]);
        page.fillRows(int(i) * kBand, int(i + 1) * kBand, v, v, v);
    }
    return page;
}

double bandCoverage(const Planes& planes, char plane, size_t band) {
    return planes.coverage(plane, int(band) * kBand, int(band + 1) * kBand);
}

// Lightness a gray value should print at: sRGB's luminance scaled into the
// range between paper and solid black toner.
double targetLightness(int v) {
    const double solid = kolris::luminanceOf(kolris::planeModel(3).solidLightness);
    return kolris::lightnessOf(solid + (1.0 - solid) * kolris::luminanceOf(srgbLab(v, v, v).L));
}

// Lightness the printer model gives a K coverage.
double printedLightness(double coverage) {
    return kolris::lightnessOf(kolris::printedReflectance(kolris::planeModel(3), coverage));
}

// K coverage of a large gray patch on a default record.
double grayCoverage(int v) { return print(bands({v}, false), Job{}).coverage('K'); }

}  // namespace

TEST_F(EnginePrint, WhiteIsEmptyAndBlackIsSolidK) {
    struct Case {
        const char* name;
        int adjustIndex, adjustValue, tonerMode;
    };
    const Case cases[] = {
        {"default", 0, 0, 0},
        {"darker", 8, -100, 0},
        {"contrast", 13, 100, 0},
        {"toner saving", 0, 0, 3},
        {"K balance +3", 20, 0x666, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool rgb : {false, true}) {
            Job job;
            job.adjust[c.adjustIndex] = c.adjustValue;
            job.tonerMode = c.tonerMode;
            const Planes white = print(bands({255}, rgb), job);
            ASSERT_EQ(white.count, rgb ? 4 : 1);
            for (const auto& p : white.bits) EXPECT_EQ(std::count(p.begin(), p.end(), 0), long(p.size()));
        }
    }
    for (bool rgb : {false, true}) {
        const Planes black = print(bands({0}, rgb), Job{});
        EXPECT_DOUBLE_EQ(black.coverage('K'), 1.0);
        if (rgb) {
            // RGB 0,0,0 is black toner only.
            EXPECT_EQ(black.coverage('C') + black.coverage('M') + black.coverage('Y'), 0.0);
        }
    }
}

TEST_F(EnginePrint, NeutralRgbPrintsWithKOnly) {
    Page page(kWidth, 64, true);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            uint8_t* p = page.line(y) + 3 * x;
            p[0] = p[1] = p[2] = uint8_t((x + 7 * y) % 256);
        }
    for (uint32_t imageType : {0u, 4u}) {
        Job job;
        job.imageType = imageType;
        const Planes planes = print(page, job);
        ASSERT_EQ(planes.count, 4);
        EXPECT_EQ(planes.coverage('C') + planes.coverage('M') + planes.coverage('Y'), 0.0);
        EXPECT_GT(planes.coverage('K'), 0.3);
    }
}

TEST_F(EnginePrint, PrimariesLandOnTheirPlanes) {
    struct Case {
        uint8_t r, g, b;
        const char* solid;  // planes at full coverage; the others stay empty
    };
    const Case cases[] = {
        {255, 0, 0, "MY"}, {0, 255, 0, "CY"}, {0, 0, 255, "CM"},
        {0, 255, 255, "C"}, {255, 0, 255, "M"}, {255, 255, 0, "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solid);
        Page page(kWidth, 8, true);
        page.fillRows(0, 8, c.r, c.g, c.b);
        const Planes planes = print(page, Job{});
        for (char plane : std::string("CMYK"))
            EXPECT_DOUBLE_EQ(planes.coverage(plane), std::strchr(c.solid, plane) ? 1.0 : 0.0) << plane;
    }
}

TEST_F(EnginePrint, GrayToneMeetsThePrinterModelsTargetAndTonerSavingUsesLess) {
    const std::vector<int> values = {16, 48, 80, 112, 144, 176, 208, 232, 250, 254};
    for (int dpi : {600, 1200}) {
        SCOPED_TRACE(dpi);
        std::vector<Planes> modes;
        for (int mode = 0; mode < 4; ++mode) {
            Job job;
            job.dpi = dpi;
            job.tonerMode = mode;
            modes.push_back(print(bands(values, false), job));
            ASSERT_EQ(modes.back().count, 1);
        }
        for (size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            EXPECT_NEAR(printedLightness(bandCoverage(modes[0], 'K', i)), targetLightness(values[i]), 1.0);
            // The lightest grays still print where the whole tone range is kept.
            EXPECT_GT(bandCoverage(modes[0], 'K', i), 0.0);
            if (i > 0) {
                EXPECT_LT(bandCoverage(modes[0], 'K', i), bandCoverage(modes[0], 'K', i - 1));
            }
            for (int mode = 1; mode < 4 && values[i] < 240; ++mode)
                EXPECT_LT(bandCoverage(modes[size_t(mode)], 'K', i), bandCoverage(modes[size_t(mode - 1)], 'K', i));
        }
    }
}

TEST_F(EnginePrint, RgbGrayMatchesGrayPage) {
    const std::vector<int> values = {0, 40, 100, 160, 220, 255};
    const Planes gray = print(bands(values, false), Job{});
    const Planes rgb = print(bands(values, true), Job{});
    ASSERT_EQ(rgb.count, 4);
    EXPECT_EQ(gray.plane('K'), rgb.plane('K'));
}

TEST_F(EnginePrint, BrightnessAndContrastMoveCoverage) {
    // Patches: dark 64, mid 128, light 192.
    const Page page = bands({64, 128, 192}, false);
    const Planes base = print(page, Job{});
    auto with = [&](int index, int value) {
        Job job;
        job.adjust[index] = value;
        if (index == 8) job.adjust[0] = 4;
        return print(page, job);
    };
    const Planes lighter = with(8, 100), darker = with(8, -50);
    const Planes stronger = with(13, 50), weaker = with(13, -50);
    for (size_t band = 0; band < 3; ++band) {
        EXPECT_LT(bandCoverage(lighter, 'K', band), bandCoverage(base, 'K', band));
        EXPECT_GT(bandCoverage(darker, 'K', band), bandCoverage(base, 'K', band));
    }
    EXPECT_GT(bandCoverage(stronger, 'K', 0), bandCoverage(base, 'K', 0));
    EXPECT_LT(bandCoverage(stronger, 'K', 2), bandCoverage(base, 'K', 2));
    EXPECT_LT(bandCoverage(weaker, 'K', 0), bandCoverage(base, 'K', 0));
    EXPECT_GT(bandCoverage(weaker, 'K', 2), bandCoverage(base, 'K', 2));
    // The graphic contrast does not touch a TextPhoto page.
    EXPECT_EQ(with(14, 50), base);
}

TEST_F(EnginePrint, SeparationOptions) {
    Page page(kWidth, kBand, true);
    const auto cmy = [](const Planes& p) { return p.coverage('C') + p.coverage('M') + p.coverage('Y'); };

    // A near-neutral gray: a trace of colour, unless the gray guarantee holds.
    page.fillRows(0, kBand, 131, 128, 125);
    Job plain, guarantee;
    guarantee.flags |= KOLRIS_FLAG_GRAY_GUARANTEE;
    EXPECT_GT(cmy(print(page, plain)), 0.0);
    const Planes guaranteed = print(page, guarantee);
    EXPECT_EQ(cmy(guaranteed), 0.0);
    EXPECT_NEAR(guaranteed.coverage('K'), grayCoverage(128), 0.01);
    // A real colour keeps its colour under the gray guarantee.
    page.fillRows(0, kBand, 140, 128, 116);
    EXPECT_GT(cmy(print(page, guarantee)), 0.0);

    // POP boosts colour; complementary ignores the image type; chroma -100
    // leaves a gray in black only, as dark as the colour's gray component.
    page.fillRows(0, kBand, 220, 150, 150);
    Job pop, complementary, noChroma;
    pop.imageType = complementary.imageType = 4;
    complementary.flags = KOLRIS_FLAG_COMPLEMENTARY;
    noChroma.adjust[17] = -100;
    const Planes standard = print(page, Job{});
    EXPECT_GT(print(page, pop).coverage('M'), standard.coverage('M'));
    EXPECT_EQ(print(page, complementary), standard);
    const Planes gray = print(page, noChroma);
    EXPECT_EQ(cmy(gray), 0.0);
    EXPECT_NEAR(gray.coverage('K'), grayCoverage(220), 0.01);

    // A cyan balance tints a neutral gray towards cyan.
    page.fillRows(0, kBand, 128, 128, 128);
    Job cyan;
    cyan.adjust[0] = 8;
    cyan.adjust[21] = 0x555;
    const Planes tinted = print(page, cyan);
    EXPECT_GT(tinted.coverage('C'), tinted.coverage('M') + 0.02);
    EXPECT_GT(tinted.coverage('C'), tinted.coverage('Y') + 0.02);
}

TEST_F(EnginePrint, ScreensAreClusteredAndDifferByChoice) {
    const Page mid = bands({128}, false);
    // Edges per row at 50 %: a dispersed pattern would give about width / 4.
    auto edges = [&](int dpi, uint32_t code) {
        Job job;
        job.dpi = dpi;
        job.screenCode = code;
        const Planes p = print(mid, job);
        EXPECT_NEAR(printedLightness(p.coverage('K')), targetLightness(128), 1.0);
        return double(p.risingEdges('K', 0, p.height)) / p.height;
    };
    for (int dpi : {600, 1200}) {
        SCOPED_TRACE(dpi);
        const double standard = edges(dpi, 0), gradation = edges(dpi, KOLRIS_SCREEN_GRADATION);
        EXPECT_LT(standard, kWidth / 5.0 * 600 / dpi);
        EXPECT_LT(gradation, standard);
        if (dpi == 1200) {
            EXPECT_GT(edges(dpi, KOLRIS_SCREEN_FINENESS), standard);
        }
    }
    // The same dot size in inches: a row at 1200 dpi spans half the paper.
    EXPECT_NEAR(edges(1200, 0) * 2.0, edges(600, 0), edges(600, 0) * 0.1);

    // Each colour plane has a screen of its own.
    Page cyan(kWidth, kBand, true), magenta(kWidth, kBand, true), yellow(kWidth, kBand, true);
    cyan.fillRows(0, kBand, 128, 255, 255);
    magenta.fillRows(0, kBand, 255, 128, 255);
    yellow.fillRows(0, kBand, 255, 255, 128);
    const Planes c = print(cyan, Job{}), m = print(magenta, Job{}), y = print(yellow, Job{});
    EXPECT_NE(c.plane('C'), m.plane('M'));
    EXPECT_NE(c.plane('C'), y.plane('Y'));
    EXPECT_NE(m.plane('M'), y.plane('Y'));
    EXPECT_NE(c.plane('C'), print(bands({128}, true), Job{}).plane('K'));
}

TEST_F(EnginePrint, LanesJoinWithoutSeams) {
    // A busy page whose height is not a multiple of any lane count or tile.
    Page rgb(608, 103, true), gray(608, 103, false);
    for (int y = 0; y < rgb.height; ++y)
        for (int x = 0; x < rgb.width; ++x) {
            uint8_t* p = rgb.line(y) + 3 * x;
            p[0] = uint8_t(x * 255 / 607);
            p[1] = uint8_t(y * 255 / 102);
            p[2] = uint8_t((x + y) % 256);
            gray.line(y)[x] = uint8_t((x * 3 + y * 5) % 256);
        }
    struct Case {
        const Page* page;
        int dpi;
        uint32_t code;
        int lanes;
    };
    const Case cases[] = {
        {&rgb, 600, 0, 4}, {&rgb, 1200, KOLRIS_SCREEN_GRADATION, 4}, {&gray, 600, KOLRIS_SCREEN_GRADATION, 4},
        {&gray, 1200, KOLRIS_SCREEN_FINENESS, 2}, {&rgb, 600, KOLRIS_SCREEN_FINENESS, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, screen " << c.code << ", lanes " << c.lanes);
        Job one, lanes;
        one.dpi = lanes.dpi = c.dpi;
        one.screenCode = lanes.screenCode = c.code;
        one.lanes = 1;
        lanes.lanes = c.lanes;
        const Planes whole = print(*c.page, one);
        ASSERT_EQ(whole.count, c.page->rgb ? 4 : 1);
        EXPECT_TRUE(print(*c.page, lanes) == whole);
    }
}

TEST_F(EnginePrint, OddWidthKeepsThePaddingEmpty) {
    Page page(37, 4, false);
    page.fillRows(0, 4, 0, 0, 0);
    const Planes planes = print(page, Job{});
    ASSERT_EQ(planes.count, 1);
    for (int y = 0; y < 4; ++y) {
        const uint8_t* line = planes.plane('K').data() + size_t(y) * 5;
        EXPECT_EQ(line[0] & line[1] & line[2] & line[3], 0xFF);
        EXPECT_EQ(line[4], 0xF8);
    }
}

TEST_F(EnginePrint, RefusesBadRecordsAndCalls) {
    Engine& e = Engine::get();
    EXPECT_LT(e.init(nullptr), 0);
    const Page page(64, 1, true);
    auto param = [&] {
        KolrisParam p = printParam(page, Job{});
        p.lock = lockFn(0);
        p.commit = commitFn(0);
        return p;
    };
    KolrisParam bad = param();
    bad.width = 0;
    EXPECT_LT(e.init(&bad), 0);
    bad = param();
    bad.colourSpace = 3;
    EXPECT_LT(e.init(&bad), 0);
    bad = param();
    bad.outputMode = 5;
    EXPECT_LT(e.init(&bad), 0);
    bad = param();
    bad.commit = nullptr;
    EXPECT_LT(e.init(&bad), 0);

    // Every slot can be taken, one more fails, and an ended slot is free again.
    const KolrisParam good = param();
    std::vector<long> handles;
    for (int i = 0; i < KOLRIS_MAX_INSTANCES; ++i) handles.push_back(e.init(&good));
    EXPECT_GE(*std::min_element(handles.begin(), handles.end()), 0);
    EXPECT_LT(e.init(&good), 0);
    EXPECT_EQ(e.end(handles[5]), 0);
    EXPECT_EQ(e.end(handles[5]), -1);
    EXPECT_EQ(e.create(handles[5]), -1);
    handles[5] = e.init(&good);
    EXPECT_GE(handles[5], 0);

    const long h = handles[0];
    EXPECT_EQ(e.screenThread(h, 4, 4), -1);
    EXPECT_EQ(e.screenThread(h, 0, 0), -1);
    EXPECT_EQ(e.tonerTrc(h, 4, 0), -1);
    EXPECT_EQ(e.convert(h, nullptr, nullptr, 1, 0), -1);
    for (long handle : handles) EXPECT_EQ(e.end(handle), 0);

    // A lock callback without a buffer stops the conversion.
    KolrisParam noBuffer = param();
    noBuffer.lock = [] { return static_cast<void*>(nullptr); };
    const long nb = e.init(&noBuffer);
    ASSERT_GE(nb, 0);
    EXPECT_EQ(e.convert(nb, page.line(0), nullptr, 1, 0), -1);
    EXPECT_EQ(e.end(nb), 0);
}
