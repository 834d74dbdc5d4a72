// Text and line quality through the whole filter: a test page of 6 pt text
// and thin lines (written here, so the layout is defined once), rasterised
// by Ghostscript and CUPS, printed by zeltrakfilter, decoded by
// zeltrak-jobdump; the K plane is then set against the raster it came from.
//
//   filter_quality page OUT.ps
//   filter_quality measure RASTER K_PLANE.pbm [CROP.pgm]
//
// `measure` prints one line per item of the page: for text the share of the
// glyphs' pixels inked, of their edge pixels inked, and of edge pixels with
// ink within one pixel; for lines the share of the line's length inked
// (any pixel across the line) and the longest gap along it. A crop of the
// text and lines as printed goes to CROP.pgm when given. The raster is 8-bit
// gray or RGB; beside an RGB page's K plane the C, M and Y planes
// (page1-C.pbm ...) are counted, which neutral text must leave empty.
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PbmFile.h"

namespace {

// Where the raster lies on the page (points): its first pixel's left and
// top edges, from the raster's imaging box.
double gLeftPt = 0, gTopPt = 842;

enum class Kind { Text, HLine, VLine };

struct Item {
    Kind kind;
    const char* font;  // text only
    double gray;       // 0 black .. 1 white
    double width;      // line width in points (text: size)
    double x, y;       // text: start of the baseline; lines: start point (points from the bottom left)
    double length;     // points along the line (text: box width)
    double shift = 0;  // lines: how far (points) the line lies off the whole point, for the report
};

const char kText[] = "Hamburgefonts quick brown fox jumps over the lazy dog 0123456789 (6 pt)";

const std::vector<Item>& items() {
    static const std::vector<Item> list = [] {
        std::vector<Item> v;
        double y = 760;
        for (double gray : {0.0, 0.5})
            for (const char* font : {"Helvetica", "Times-Roman"}) {
                v.push_back({Kind::Text, font, gray, 6.0, 72, y, 260});
                y -= 14;
            }
        // Horizontal lines, then vertical ones beside each other. The two
        // thinnest also a quarter, a half and three quarters of a pixel
        // (0.03 pt) off, as Ghostscript makes them 1 or 2 pixels wide by
        // where they fall.
        const auto shifts = [](double w) { return w < 0.2 ? std::vector<double>{0, 0.03, 0.06, 0.09} : std::vector<double>{0}; };
        y -= 10;
        for (double gray : {0.0, 0.5})
            for (double w : {0.06, 0.12, 0.25, 0.5, 1.0})
                for (double shift : shifts(w)) {
                    v.push_back({Kind::HLine, nullptr, gray, w, 72, y - shift, 240, shift});
                    y -= 9;
                }
        double x = 72;
        for (double gray : {0.0, 0.5})
            for (double w : {0.06, 0.12, 0.25, 0.5, 1.0})
                for (double shift : shifts(w)) {
                    v.push_back({Kind::VLine, nullptr, gray, w, x + shift, y - 10, 120, shift});
                    x += 9;
                }
        return v;
    }();
    return list;
}

std::string describe(const Item& it) {
    char buf[96];
    const char* colour = it.gray == 0 ? "black" : "gray50";
    if (it.kind == Kind::Text)
        std::snprintf(buf, sizeof buf, "text %-11s 6 pt %-6s", it.font, colour);
    else
        std::snprintf(buf, sizeof buf, "%s %.2f pt %-6s %s", it.kind == Kind::HLine ? "horizontal" : "vertical  ", it.width, colour,
                      it.shift > 0 ? ("+" + std::to_string(int(it.shift * 100 + 0.5)) + "/100 pt").c_str() : "");
    return buf;
}

int writePage(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) return 1;
    std::fprintf(f, "%%!PS-Adobe-3.0\n%%%%Pages: 1\n<< /PageSize [595 842] >> setpagedevice\n0 setlinecap\n");
    for (const Item& it : items()) {
        std::fprintf(f, "%.2f setgray ", it.gray);
        if (it.kind == Kind::Text)
            std::fprintf(f, "/%s findfont %.1f scalefont setfont %.2f %.2f moveto (%s) show\n", it.font, it.width, it.x, it.y, kText);
        else if (it.kind == Kind::HLine)
            std::fprintf(f, "%.3f setlinewidth %.2f %.2f moveto %.2f 0 rlineto stroke\n", it.width, it.x, it.y, it.length);
        else
            std::fprintf(f, "%.3f setlinewidth %.2f %.2f moveto 0 %.2f rlineto stroke\n", it.width, it.x, it.y, -it.length);
    }
    std::fprintf(f, "showpage\n");
    return std::fclose(f) == 0 ? 0 : 1;
}

struct Gray {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // 0 black .. 255 white
    int at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 255 : px[size_t(y) * size_t(width) + size_t(x)]; }
};

bool readRaster(const char* path, Gray& out) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    cups_raster_t* ras = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t h;
    bool ok = ras && cupsRasterReadHeader2(ras, &h) && h.cupsBitsPerColor == 8;
    const bool gray = ok && h.cupsBitsPerPixel == 8 && (h.cupsColorSpace == CUPS_CSPACE_W || h.cupsColorSpace == CUPS_CSPACE_SW);
    const bool rgb = ok && h.cupsBitsPerPixel == 24 && (h.cupsColorSpace == CUPS_CSPACE_RGB || h.cupsColorSpace == CUPS_CSPACE_SRGB);
    ok = gray || rgb;
    if (ok) {
        // An RGB page is measured by its darkest channel: black and gray
        // text are neutral.
        out.width = int(h.cupsWidth);
        out.height = int(h.cupsHeight);
        out.px.resize(size_t(out.width) * h.cupsHeight);
        std::vector<uint8_t> line(h.cupsBytesPerLine);
        for (unsigned y = 0; ok && y < h.cupsHeight; ++y) {
            ok = cupsRasterReadPixels(ras, line.data(), h.cupsBytesPerLine) == h.cupsBytesPerLine;
            uint8_t* dst = out.px.data() + size_t(y) * size_t(out.width);
            for (int x = 0; x < out.width; ++x)
                dst[x] = gray ? line[size_t(x)] : std::min({line[3 * size_t(x)], line[3 * size_t(x) + 1], line[3 * size_t(x) + 2]});
        }
        gLeftPt = h.cupsImagingBBox[0];
        gTopPt = h.cupsImagingBBox[3] > 0 ? h.cupsImagingBBox[3] : h.cupsPageSize[1];
    }
    if (ras) cupsRasterClose(ras);
    close(fd);
    return ok;
}

int px(double pt) { return int(pt * 600.0 / 72.0 + 0.5); }
// Raster pixel of a page position (points from the bottom left).
int rx(double xPt) { return px(xPt - gLeftPt); }
int ry(double yPt) { return px(gTopPt - yPt); }

struct Box {
    int x0, y0, x1, y1;  // raster pixels, half-open
};

Box boxOf(const Item& it) {
    const int margin = px(3);
    switch (it.kind) {
    case Kind::Text:
        return {rx(it.x) - margin, ry(it.y + 6.5), rx(it.x + it.length), ry(it.y - 2.5)};
    case Kind::HLine:  // the line's ends left out
        return {rx(it.x + 1), ry(it.y) - margin, rx(it.x + it.length - 1), ry(it.y) + margin};
    case Kind::VLine:
        return {rx(it.x) - margin, ry(it.y - 1), rx(it.x) + margin, ry(it.y - it.length + 1)};
    }
    return {};
}

// The plane's offset from the raster: the shift that inks most of the black
// text's pixels (the filter may widen the page to its line width).
void findOffset(const Gray& ras, const bench::Pbm& plane, int& dx, int& dy) {
    const Box b = boxOf(items().front());
    long best = -1;
    for (int sy = -4; sy <= 4; ++sy)
        for (int sx = -64; sx <= 64; ++sx) {
            long hits = 0;
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x)
                    if (ras.at(x, y) < 64) hits += plane.at(x + sx, y + sy);
            if (hits > best) {
                best = hits;
                dx = sx;
                dy = sy;
            }
        }
}

void measureText(const Gray& ras, const bench::Pbm& plane, const Box& b, int dx, int dy) {
    long glyph = 0, inked = 0, edges = 0, edgeInked = 0, edgeNear = 0;
    const auto in = [&](int x, int y) { return ras.at(x, y) < 250; };
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            if (!in(x, y)) continue;
            const bool ink = plane.at(x + dx, y + dy);
            ++glyph;
            inked += ink;
            if (in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1)) continue;
            ++edges;
            edgeInked += ink;
            bool near = false;
            for (int ny = -1; ny <= 1 && !near; ++ny)
                for (int nx = -1; nx <= 1 && !near; ++nx) near = in(x + nx, y + ny) && plane.at(x + nx + dx, y + ny + dy);
            edgeNear += near;
        }
    std::printf("glyph pixels inked %5.1f %%  edge pixels inked %5.1f %%  edge inked within 1 px %5.1f %%\n", 100.0 * inked / std::max(1L, glyph),
                100.0 * edgeInked / std::max(1L, edges), 100.0 * edgeNear / std::max(1L, edges));
}

void measureLine(const Gray& ras, const bench::Pbm& plane, const Box& b, bool horizontal, int dx, int dy) {
    // Positions along the line; at each, the raster's line pixels across it.
    const int along0 = horizontal ? b.x0 : b.y0, along1 = horizontal ? b.x1 : b.y1;
    const int across0 = horizontal ? b.y0 : b.x0, across1 = horizontal ? b.y1 : b.x1;
    long positions = 0, inked = 0;
    int gap = 0, longest = 0, thickness = 0;
    for (int a = along0; a < along1; ++a) {
        bool any = false;
        int here = 0;
        for (int c = across0; c < across1; ++c) {
            const int x = horizontal ? a : c, y = horizontal ? c : a;
            if (ras.at(x, y) >= 250) continue;
            ++here;
            any |= plane.at(x + dx, y + dy);
        }
        if (here == 0) continue;
        thickness = std::max(thickness, here);
        ++positions;
        inked += any;
        gap = any ? 0 : gap + 1;
        longest = std::max(longest, gap);
    }
    std::printf("%d px wide: length inked %5.1f %%  longest gap %d px\n", thickness, 100.0 * inked / std::max(1L, positions), longest);
}

// The printed text and lines (white paper, black toner) as a PGM file.
void writeCrop(const char* path, const bench::Pbm& plane, int dx, int dy) {
    Box all{1 << 30, 1 << 30, 0, 0};
    for (const Item& it : items()) {
        const Box b = boxOf(it);
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    }
    all.x1 = std::min(all.x1, all.x0 + 1200);
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P5 %d %d 255\n", all.x1 - all.x0, all.y1 - all.y0);
    for (int y = all.y0; y < all.y1; ++y)
        for (int x = all.x0; x < all.x1; ++x) std::fputc(plane.at(x + dx, y + dy) ? 0 : 255, f);
    std::fclose(f);
}

int measure(const char* rasterPath, const char* planePath, const char* cropPath) {
    Gray ras;
    bench::Pbm plane;
    if (!readRaster(rasterPath, ras)) {
        std::fprintf(stderr, "cannot read an 8-bit gray or RGB CUPS raster from %s\n", rasterPath);
        return 1;
    }
    if (!bench::readPbm(planePath, plane)) {
        std::fprintf(stderr, "cannot read the PBM plane %s\n", planePath);
        return 1;
    }
    int dx = 0, dy = 0;
    findOffset(ras, plane, dx, dy);
    if (dx != 0 || dy != 0) std::printf("(plane offset from the raster: %d, %d px)\n", dx, dy);
    for (const Item& it : items()) {
        std::printf("%-34s ", describe(it).c_str());
        const Box b = boxOf(it);
        if (it.kind == Kind::Text)
            measureText(ras, plane, b, dx, dy);
        else
            measureLine(ras, plane, b, it.kind == Kind::HLine, dx, dy);
    }
    // Black and gray text and lines are neutral: nothing on C, M, Y.
    const std::string k = planePath;
    if (k.size() > 6 && k.compare(k.size() - 6, 6, "-K.pbm") == 0)
        for (const char* name : {"C", "M", "Y"}) {
            bench::Pbm colour;
            if (!bench::readPbm((k.substr(0, k.size() - 5) + name + ".pbm").c_str(), colour)) continue;
            long set = 0;
            for (uint8_t byte : colour.bits) set += __builtin_popcount(byte);
            std::printf("%s plane: %ld pixels set\n", name, set);
        }
    if (cropPath) writeCrop(cropPath, plane, dx, dy);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "page") == 0) return writePage(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "measure") == 0) return measure(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    std::fprintf(stderr, "usage: %s page OUT.ps | measure RASTER K_PLANE.pbm [CROP.pgm]\n", argv[0]);
    return 2;
}
