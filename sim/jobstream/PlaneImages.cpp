// Writing decoded planes as image files: full-size PBM and small PNG previews.
#include "PlaneImages.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>

namespace zeltrak::sim {

namespace {

bool well_formed(const DecodedPlane& p)
{
    // Every reader below indexes bits as stride() * lines bytes, so a plane of any other size is
    // refused instead of read past its end.
    return p.width % 8 == 0 && p.bits.size() == p.stride() * p.lines;
}

uint8_t level(float paper)
{
    // Clamps to 0..1 and rounds to the nearest of 256 levels; e.g. 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(std::clamp(paper, 0.0f, 1.0f) * 255.0f + 0.5f);
}

int write_png(const std::string& path, uint32_t width, uint32_t height, bool rgb, const std::vector<uint8_t>& pixels)
{
    const size_t channels = rgb ? 3 : 1;
    std::vector<png_bytep> rows(height);
    // libpng wants one non-const pointer per row though writing only reads them; rows lie width *
    // channels bytes apart in pixels.
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(pixels.data() + size_t(y) * width * channels);

    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return -1;
    }
    // Nothing set between here and png_write_end may be read after a longjmp.
    if (setjmp(png_jmpbuf(png))) {
        // libpng reports a write error by jumping back to the setjmp, so this branch frees both
        // structures, closes the file and fails.
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return -1;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, width, height, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the file at fclose, so a failing close also fails the write.
    return std::fclose(fp) == 0 ? 0 : -1;
}

const PlanePreview* find_preview(const std::vector<PlanePreview>& previews, char name)
{
    for (const PlanePreview& p : previews)
        if (p.name == name)
            return &p;
    return nullptr;
}

}  // namespace

unsigned preview_factor(uint32_t width, uint32_t lines, unsigned max_height)
{
    // max(1, ...) keeps a max_height of 0 from dividing by zero.
    const uint64_t high = std::max(1u, max_height);
    const uint64_t wide = 2 * high;
    // Each term is a ceiling division; e.g. 4960 x 7016 with height 1000 gives ceil(7016 / 1000) =
    // 8 and ceil(4960 / 2000) = 3, so the factor is 8 and the preview 620 x 877.
    return unsigned(std::max<uint64_t>({1, (uint64_t(lines) + high - 1) / high, (uint64_t(width) + wide - 1) / wide}));
}

PlanePreview make_preview(const DecodedPlane& p, unsigned max_height)
{
    PlanePreview s;
    s.name = p.name;
    if (!well_formed(p) || p.lines == 0 || p.width == 0)
        return s;
    const unsigned f = preview_factor(p.width, p.lines, max_height);
    s.width = (p.width + f - 1) / f;
    s.height = (p.lines + f - 1) / f;
    std::vector<uint32_t> counts(size_t(s.width) * s.height, 0);
    const size_t stride = p.stride();
    for (uint32_t y = 0; y < p.lines; ++y) {
        const uint8_t* row = p.bits.data() + size_t(y) * stride;
        // Input lines oy * f to oy * f + f - 1 all add into preview row oy.
        uint32_t* out = counts.data() + size_t(y / f) * s.width;
        for (size_t bx = 0; bx < stride; ++bx) {
            const uint8_t b = row[bx];
            if (!b)
                continue;  // most of a page is blank
            const size_t first = bx * 8 / f;
            // When all 8 pixels of the byte fall in one preview column the byte is counted at
            // once; with f = 8 every byte does, while with f = 3 byte 0 spans columns 0 to 2 and
            // goes bit by bit.
            if (first == (bx * 8 + 7) / f) {
                out[first] += unsigned(std::popcount(b));
                continue;
            }
            for (unsigned bit = 0; bit < 8; ++bit)
                if (b & (0x80u >> bit))
                    ++out[(bx * 8 + bit) / f];
        }
    }
    s.cover.resize(counts.size());
    for (uint32_t oy = 0; oy < s.height; ++oy) {
        // e.g. 7017 lines at f = 8 give 878 preview rows, the last from 7017 - 877 * 8 = 1 line,
        // so its count is divided by bw * 1.
        const uint32_t bh = std::min<uint32_t>(f, p.lines - oy * f);
        for (uint32_t ox = 0; ox < s.width; ++ox) {
            // Edge blocks are smaller than f x f.
            const uint32_t bw = std::min<uint32_t>(f, p.width - ox * f);
            const size_t i = size_t(oy) * s.width + ox;
            s.cover[i] = float(counts[i]) / float(bw * bh);
        }
    }
    return s;
}

int write_pbm(const std::string& path, const DecodedPlane& plane)
{
    if (!well_formed(plane))
        return -1;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return -1;
    // P4's bit layout (first pixel in the top bit, 1 = black) matches DecodedPlane's, so the bytes
    // are written unchanged.
    bool ok = std::fprintf(fp, "P4\n%u %u\n", plane.width, plane.lines) > 0;
    ok = ok && std::fwrite(plane.bits.data(), 1, plane.bits.size(), fp) == plane.bits.size();
    // The file is closed on every path; ok carries any earlier failure.
    return (std::fclose(fp) == 0 && ok) ? 0 : -1;
}

int write_plane_png(const std::string& path, const PlanePreview& s)
{
    if (s.empty())
        return -1;
    std::vector<uint8_t> pixels(s.cover.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = level(1.0f - s.cover[i]);
    return write_png(path, s.width, s.height, false, pixels);
}

int write_color_png(const std::string& path, const std::vector<PlanePreview>& previews)
{
    const PlanePreview* sc = find_preview(previews, 'C');
    const PlanePreview* sm = find_preview(previews, 'M');
    const PlanePreview* sy = find_preview(previews, 'Y');
    const PlanePreview* sk = find_preview(previews, 'K');
    if (!sc || !sm || !sy || !sk)
        return -1;
    // The four are combined index by index, so each must be non-empty and the size of the K
    // preview.
    for (const PlanePreview* p : {sc, sm, sy, sk})
        if (p->empty() || p->width != sk->width || p->height != sk->height)
            return -1;
    std::vector<uint8_t> pixels(sk->cover.size() * 3);
    for (size_t i = 0; i < sk->cover.size(); ++i) {
        // Each ink takes away its complementary light; black takes all.
        const float white = 1.0f - sk->cover[i];
        // e.g. C fully covered and nothing else gives R 0, G 255, B 255; K at 0.5 then halves all
        // three.
        pixels[3 * i + 0] = level((1.0f - sc->cover[i]) * white);
        pixels[3 * i + 1] = level((1.0f - sm->cover[i]) * white);
        pixels[3 * i + 2] = level((1.0f - sy->cover[i]) * white);
    }
    return write_png(path, sk->width, sk->height, true, pixels);
}

}  // namespace zeltrak::sim
