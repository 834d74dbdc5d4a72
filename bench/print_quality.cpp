// Print-quality figures of the colour engine: separation of dark colours,
// tone against the printer model, evenness and low-frequency patterns of
// flat tints, isolated dots, thin lines, toner-saving edges. Drives the
// engine library named by $ZELTRAK_ENGINE (else the build's), the way the
// filter does; run it on two libraries to compare. Writes PPM crops to the
// directory given as argument, if any.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineHarness.h"
#include "PrintMeasure.h"
#include "PrinterModel.h"

using namespace enginetest;

namespace {

std::string gCropDir;

// A simulated view of a patch (toner spread, no eye filter) as a PPM file.
void crop(const Planes& planes, const Rect& r, const std::string& name) {
    // With no crop directory given, nothing is written, so each section can call crop()
    // unconditionally.
    if (gCropDir.empty()) return;
    FILE* f = std::fopen((gCropDir + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    // The binary PPM header: r.w by r.h pixels, three bytes each, written row by row from the
    // rectangle's top left.
    std::fprintf(f, "P6 %d %d 255\n", r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const bool k = pixel(planes, 'K', r.x + x, r.y + y);
            unsigned char rgb[3] = {255, 255, 255};
            // C, M and Y are read only when the print has four planes; otherwise only K is drawn
            // on white.
            if (planes.count == 4) {
                // Each colour plane lowers the channel it absorbs: cyan the red, magenta the
                // green, yellow the blue. Overlaps therefore mix, so C and M together give (40,
                // 40, 255), a blue.
                if (pixel(planes, 'C', r.x + x, r.y + y)) rgb[0] = 40;
                if (pixel(planes, 'M', r.x + x, r.y + y)) rgb[1] = 40;
                if (pixel(planes, 'Y', r.x + x, r.y + y)) rgb[2] = 60;
            }
            // K is applied last, so a black pixel shows as near-black whatever the colour planes
            // set there.
            if (k) rgb[0] = rgb[1] = rgb[2] = 20;
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}

// A page of one colour; neutral colours on a gray page unless rgb is set.
Planes flat(int r, int g, int b, const Job& job, int w, int h, bool rgb = false) {
    // A neutral colour such as (70, 70, 70) goes on a gray page unless rgb is set, and any other
    // colour always gets an RGB page. The separation section forces rgb so that neutrals also take
    // the colour path.
    Page page(w, h, rgb || !(r == g && g == b));
    page.fillRows(0, h, uint8_t(r), uint8_t(g), uint8_t(b));
    return print(page, job);
}

// Any code other than the two named, including the 0 the flats section uses, reports as
// "standard".
const char* screenName(uint32_t code) { return code == KOLRIS_SCREEN_GRADATION ? "gradation" : code == KOLRIS_SCREEN_FINENESS ? "fineness" : "standard"; }

void separation() {
    std::printf("\n## Dark and saturated colours (600 dpi, standard screen)\n");
    std::printf("%-14s %6s %6s %6s %6s %6s | %-13s | %-13s\n", "input", "C%", "M%", "Y%", "K%", "sum%", "target L* C*", "print L* C*");
    // The last four cross from neutral to colour: lightness should not jump.
    const int colours[][3] = {{0, 127, 127}, {127, 0, 0},   {0, 0, 127},   {0, 100, 0},   {80, 0, 80},    {0, 127, 255},
                              {40, 40, 40},  {64, 0, 0},    {70, 70, 70},  {70, 70, 85},  {70, 70, 100}, {70, 70, 130}};
    for (const auto& c : colours) {
        // Each colour is printed as a 256 by 256 RGB page with the default job.
        const Planes p = flat(c[0], c[1], c[2], Job{}, 256, 256, true);
        const Rect all{0, 0, 256, 256};
        // coverage() is a fraction of the plane, so these are percentages. Their sum can pass 100
        // because planes overlap.
        const double cc = 100 * p.coverage('C'), mm = 100 * p.coverage('M'), yy = 100 * p.coverage('Y'), kk = 100 * p.coverage('K');
        const Lab t = srgbLab(c[0], c[1], c[2]), q = meanColour(p, all);
        std::printf("(%3d,%3d,%3d)  %6.1f %6.1f %6.1f %6.1f %6.1f | L*%5.1f C*%5.1f | L*%5.1f C*%5.1f\n", c[0], c[1], c[2], cc, mm, yy, kk,
                    cc + mm + yy + kk, t.L, t.chroma(), q.L, q.chroma());
        if (c[0] == 0 && c[1] == 127) crop(p, {0, 0, 128, 128}, "dark-teal");
    }
    // Neutrals and the coverage limit over a sweep of the RGB cube.
    double neutralCmy = 0, maxSum = 0;
    int worst[3] = {};
    // Nine levels per channel give 729 patches of 64 by 64. Red and green pick the column (r * 9 +
    // g) and blue picks the row, so the page is 5184 by 576 pixels.
    const int steps = 9;
    Page page(64 * steps * steps, 64 * steps, true);
    for (int r = 0; r < steps; ++r)
        for (int g = 0; g < steps; ++g)
            for (int b = 0; b < steps; ++b)
                for (int y = 64 * b; y < 64 * b + 64; ++y)
                    for (int x = 64 * (r * steps + g); x < 64 * (r * steps + g) + 64; ++x) {
                        uint8_t* px = page.line(y) + 3 * x;
                        // The levels are 0, 32, ... 256, and the min clamps the last one to 255,
                        // so the sweep reaches full channel.
                        px[0] = uint8_t(std::min(255, r * 32));
                        px[1] = uint8_t(std::min(255, g * 32));
                        px[2] = uint8_t(std::min(255, b * 32));
                    }
    const Planes p = print(page, Job{});
    for (int r = 0; r < steps; ++r)
        for (int g = 0; g < steps; ++g)
            for (int b = 0; b < steps; ++b) {
                double sum = 0, cmy = 0;
                for (char pl : std::string("CMYK")) {
                    long set = 0;
                    for (int y = 64 * b; y < 64 * b + 64; ++y)
                        for (int x = 64 * (r * steps + g); x < 64 * (r * steps + g) + 64; ++x) set += pixel(p, pl, x, y);
                    // A patch has 4096 pixels, so set / 40.96 is its coverage in percent; for
                    // example, 2048 set pixels give 50.0.
                    sum += set / 40.96;
                    if (pl != 'K') cmy += set / 40.96;
                }
                // For a neutral patch (r == g == b), this keeps the largest C+M+Y found.
                if (r == g && g == b) neutralCmy = std::max(neutralCmy, cmy);
                // The strict comparison keeps the first patch in r, g, b order that reaches the
                // largest total.
                if (sum > maxSum) {
                    maxSum = sum;
                    worst[0] = r * 32, worst[1] = g * 32, worst[2] = b * 32;
                }
            }
    std::printf("neutrals: largest C+M+Y %.1f %%; largest total coverage %.0f %% at (%d,%d,%d)\n", neutralCmy, maxSum, worst[0], worst[1], worst[2]);
}

void tone() {
    std::printf("\n## Gray tone against the sRGB target scaled to the printer model's black (gray page, K)\n");
    std::printf("%5s", "value");
    for (int dpi : {600, 1200}) std::printf(" | %4d: cov%%  L*   target  dL*", dpi);
    std::printf("\n");
    const kolris::PlaneModel& k = kolris::planeModel(3);
    double worst[2] = {};
    for (int v : {0, 16, 32, 64, 96, 128, 160, 192, 224, 240, 250, 252, 254}) {
        std::printf("%5d", v);
        for (int i = 0; i < 2; ++i) {
            Job job;
            job.dpi = i ? 1200 : 600;
            const Planes p = flat(v, v, v, job, 512, 512);
            const double cov = p.coverage('K');
            // The printed lightness comes from the K coverage through the plane model's
            // reflectance, then to L*.
            const double L = kolris::lightnessOf(kolris::printedReflectance(k, cov));
            const double solid = kolris::luminanceOf(k.solidLightness);
            // The target takes the sRGB lightness of v as luminance Y and maps it between the
            // model's solid black and paper: solid + (1 - solid) * Y. So v = 0 targets the solid
            // lightness, and v = 255 (Y = 1) targets paper white.
            const double target = kolris::lightnessOf(solid + (1 - solid) * kolris::luminanceOf(srgbLab(v, v, v).L));
            // worst[0] collects the 600 dpi column and worst[1] the 1200 dpi column.
            worst[i] = std::max(worst[i], std::abs(L - target));
            std::printf(" |       %6.2f %5.1f %6.1f %5.1f", 100 * cov, L, target, L - target);
        }
        std::printf("\n");
    }
    std::printf("largest |dL*|: 600 dpi %.1f, 1200 dpi %.1f\n", worst[0], worst[1]);
}

void flats() {
    std::printf("\n## Flat tints: eye-filtered dL* peak-to-peak, strongest component below 40 lpi (no eye filter), isolated pixels\n");
    struct Tint {
        const char* name;
        int r, g, b;
    };
    const Tint tints[] = {{"gray 5%", 250, 250, 250},     {"gray 10%", 240, 240, 240}, {"gray 25%", 200, 200, 200},
                          {"gray 50%", 150, 150, 150},    {"gray 75%", 90, 90, 90},    {"gray 90%", 45, 45, 45},
                          {"light blue", 190, 210, 255},  {"dark blue", 30, 40, 120},  {"cyan 5%", 242, 255, 255},
                          {"skin", 240, 200, 170}};
    std::printf("%-11s %-5s %-10s %8s %16s %9s\n", "tint", "dpi", "screen", "eye dL*", "<40 lpi dL*@lpi", "isolated");
    // When QUALITY_DPI is set, only the resolution it parses to is run. A value that is not 600 or
    // 1200 skips every row except none, so no tint rows print.
    const char* only = std::getenv("QUALITY_DPI");
    for (int dpi : {600, 1200})
        for (uint32_t code : {0u, uint32_t(KOLRIS_SCREEN_GRADATION), uint32_t(KOLRIS_SCREEN_FINENESS)}) {
            if (dpi == 600 && code == KOLRIS_SCREEN_FINENESS) continue;  // reads as gradation at 600 dpi
            if (only && std::atoi(only) != dpi) continue;
            double worstEye = 0, worstPeak = 0;
            for (const Tint& t : tints) {
                Job job;
                job.dpi = dpi;
                job.screenCode = code;
                // The page is 64 pixels larger than the measured square, so the square starting at
                // (32, 32) keeps 32 pixels from every page edge.
                const int n = dpi == 600 ? 512 : 1024;
                const Planes p = flat(t.r, t.g, t.b, job, n + 64, n + 64);
                const Rect r{32, 32, n, n};
                const double eye = eyePeakToPeak(p, r, dpi);
                const Peak peak = lowFrequencyPeak(p, r, dpi, 40.0);
                long isolated = 0;
                // A neutral tint prints on a gray page with one plane, so only K is counted there;
                // colour tints count isolated pixels on all four planes.
                for (char pl : std::string(p.count == 1 ? "K" : "CMYK")) isolated += isolatedPixels(p, pl, r);
                worstEye = std::max(worstEye, eye);
                worstPeak = std::max(worstPeak, peak.dL);
                std::printf("%-11s %-5d %-10s %8.2f %9.2f@%5.1f %9ld\n", t.name, dpi, screenName(code), eye, peak.dL, peak.lpi, isolated);
                // Crops are written at 600 dpi only. Spaces and '%' become '-' in the name, so
                // "gray 5%" with code 0 gives "flat-standard-gray-5-".
                if (dpi == 600) {
                    std::string name = std::string("flat-") + screenName(code) + "-" + t.name;
                    for (char& ch : name)
                        if (ch == ' ' || ch == '%') ch = '-';
                    crop(p, {32, 32, 160, 160}, name);
                }
            }
            // A summary row follows each resolution and screen: the largest eye dL* and
            // low-frequency peak over all tints.
            std::printf("%-11s %-5d %-10s %8.2f %9.2f (worst)\n", "", dpi, screenName(code), worstEye, worstPeak);
        }
}

void thinLines() {
    std::printf("\n## Thin lines, 50 %% gray (value 128) and black, 600 dpi: share of rows (vertical) or columns (horizontal) inked\n");
    std::printf("%-7s %-6s %5s %9s %11s %8s\n", "colour", "page", "width", "vertical", "horizontal", "h gap");
    for (int v : {128, 0})
        for (bool rgb : {false, true})
            for (int w : {1, 2, 3}) {
                // Vertical lines at 16 x positions, horizontal at 16 y.
                const int size = 512;
                Page page(size, size, rgb);
                for (int i = 0; i < 16; ++i) {
                    // Line starts are 31 pixels apart, from 16 to 481. Even with w = 3, the last
                    // line ends at column 483, inside the 512-pixel page. Vertical lines fill only
                    // the top half, rows 0 to 255.
                    const int at = 16 + i * 31;
                    for (int y = 0; y < size / 2; ++y)
                        for (int dx = 0; dx < w; ++dx) {
                            uint8_t* px = page.line(y) + (rgb ? 3 : 1) * (at + dx);
                            for (int c = 0; c < (rgb ? 3 : 1); ++c) px[c] = uint8_t(v);
                        }
                    for (int dy = 0; dy < w; ++dy)
                        for (int x = 0; x < size; ++x) {
                            // Horizontal lines sit at row 256 + at / 2, from 264 to 496, so they
                            // lie 15 or 16 rows apart and never cross the vertical ones.
                            uint8_t* px = page.line(size / 2 + at / 2 + dy) + (rgb ? 3 : 1) * x;
                            for (int c = 0; c < (rgb ? 3 : 1); ++c) px[c] = uint8_t(v);
                        }
                }
                const Planes p = print(page, Job{});
                long vRows = 0, vInked = 0, hCols = 0, hInked = 0;
                int gap = 0, longestGap = 0;  // uninked columns in a row along a horizontal line
                for (int i = 0; i < 16; ++i) {
                    const int at = 16 + i * 31;
                    for (int y = 0; y < size / 2; ++y) {
                        bool any = false;
                        for (int dx = 0; dx < w; ++dx) any |= pixel(p, 'K', at + dx, y);
                        ++vRows;
                        vInked += any;
                    }
                    for (int x = 0; x < size; ++x) {
                        bool any = false;
                        for (int dy = 0; dy < w; ++dy) any |= pixel(p, 'K', x, size / 2 + at / 2 + dy);
                        ++hCols;
                        hInked += any;
                        // Resetting at x == 0 keeps a gap at the end of one horizontal line from
                        // running on into the start of the next.
                        gap = any || x == 0 ? 0 : gap + 1;
                        longestGap = std::max(longestGap, gap);
                    }
                }
                std::printf("%-7s %-6s %5d %8.1f%% %10.1f%% %5d px\n", v ? "50%" : "black", rgb ? "rgb" : "gray", w, 100.0 * vInked / vRows,
                            100.0 * hInked / hCols, longestGap);
                // Only the 50 % gray, gray-page, 1-pixel case gets a crop: the left half of the
                // page, both line sets included.
                if (v && !rgb && w == 1) crop(p, {0, 0, 256, 512}, "thin-lines-gray50");
            }
}

void tonerSaveEdges() {
    std::printf("\n## Toner saving: solid edge columns of 5 px black strokes (600 dpi, gray page)\n");
    // All four toner modes are printed with the same page, so the rows compare directly.
    for (int mode = 0; mode < 4; ++mode) {
        Page page(512, 256, false);
        for (int y = 0; y < 256; ++y)
            for (int i = 0; i < 40; ++i)
                for (int dx = 0; dx < 5; ++dx) page.line(y)[8 + i * 12 + dx] = 0;
        Job job;
        job.tonerMode = mode;
        const Planes p = print(page, job);
        long edge = 0, edges = 0;
        for (int y = 0; y < 256; ++y)
            for (int i = 0; i < 40; ++i) {
                // Each stroke's edge columns are its first (offset 0) and its last (offset 4).
                edge += pixel(p, 'K', 8 + i * 12, y) + pixel(p, 'K', 8 + i * 12 + 4, y);
                edges += 2;
            }
        // The strokes take 40 * 5 = 200 of 512 columns, so page coverage times 512 / 200 is
        // coverage over the strokes. Fully inked strokes give 200 / 512 * 512 / 200 = 100 %.
        std::printf("mode %d: coverage of the strokes %.1f %%, edge pixels inked %.1f %%\n", mode, 100.0 * p.coverage('K') * 512 / 200,
                    100.0 * edge / edges);
        if (mode == 3) crop(p, {0, 0, 128, 128}, "toner-save-3-strokes");
    }
    std::printf("\n## Toner saving: top and bottom edges of 5 px high black bars (600 dpi, gray page; 40 bars at every row offset)\n");
    std::printf("%-6s %9s %9s %14s %14s\n", "mode", "top row", "bottom", "top 2 rows", "bottom 2 rows");
    for (int mode = 0; mode < 4; ++mode) {
        // There are 40 bars 13 rows apart, starting at row 8, so the last bar's rows 515 to 519
        // fit in the 528-row page.
        Page page(256, 40 * 13 + 8, false);
        for (int i = 0; i < 40; ++i)
            for (int dy = 0; dy < 5; ++dy)
                for (int x = 8; x < 248; ++x) page.line(8 + i * 13 + dy)[x] = 0;
        Job job;
        job.tonerMode = mode;
        const Planes p = print(page, job);
        long top = 0, bottom = 0, top2 = 0, bottom2 = 0, cols = 0;
        for (int i = 0; i < 40; ++i)
            for (int x = 8; x < 248; ++x) {
                // y0 is a bar's top row and y1 its fifth and bottom row.
                const int y0 = 8 + i * 13, y1 = y0 + 4;
                top += pixel(p, 'K', x, y0);
                bottom += pixel(p, 'K', x, y1);
                // A column counts toward the two-row figures when either of the two outermost rows
                // at that edge is inked.
                top2 += pixel(p, 'K', x, y0) || pixel(p, 'K', x, y0 + 1);
                bottom2 += pixel(p, 'K', x, y1) || pixel(p, 'K', x, y1 - 1);
                ++cols;
            }
        std::printf("%-6d %8.1f%% %8.1f%% %13.1f%% %13.1f%%\n", mode, 100.0 * top / cols, 100.0 * bottom / cols, 100.0 * top2 / cols,
                    100.0 * bottom2 / cols);
        if (mode == 3) crop(p, {0, 0, 128, 128}, "toner-save-3-bars");
    }
}

}  // namespace

// print_quality [CROP_DIR [SECTIONS]]: SECTIONS picks some of
// "separation,tone,flats,thin,toner" (all by default); $QUALITY_DPI limits
// the flats to one resolution.
int main(int argc, char** argv) {
    // argv[1] is the crop directory; without it, no crops are written.
    if (argc > 1) gCropDir = argv[1];
    const std::string sections = argc > 2 ? argv[2] : "separation,tone,flats,thin,toner";
    // Sections are picked by substring search, so "flats,thin" runs just those two.
    const auto want = [&](const char* name) { return sections.find(name) != std::string::npos; };
    // An engine that failed to load stops the program with status 1 before any section runs.
    if (!Engine::get().error.empty()) {
        std::fprintf(stderr, "engine: %s\n", Engine::get().error.c_str());
        return 1;
    }
    if (want("separation")) separation();
    if (want("tone")) tone();
    if (want("flats")) flats();
    if (want("thin")) thinLines();
    if (want("toner")) tonerSaveEdges();
    return 0;
}
