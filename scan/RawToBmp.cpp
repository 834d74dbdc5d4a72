// BMP header and byte order.
#include "scan/RawToBmp.h"

#include <cstdint>
#include <cstring>

namespace {

void put16(char* p, uint16_t v)
{
    // Bytes are written low first, whatever the host's order, as BMP requires.
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}

void put32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

}  // namespace

int RawToBmp::row_bytes(const ImageInfo* info)
{
    // For example, 101 pixels at 1 bit gives (101 + 31) / 32 = 4 words, which is 16 bytes.
    return int((int64_t(info->width) * info->bits + 31) / 32 * 4);
}

int RawToBmp::trans_header(char* buffer, int size, ImageInfo* info)
{
    if (!buffer || !info || info->width <= 0 || info->height <= 0 ||
        (info->bits != 1 && info->bits != 8 && info->bits != 24))
        return -1;
    // 1 bit gives 2 palette entries, 8 bits give 256, and 24 bits give none.
    const int colours = info->bits <= 8 ? 1 << info->bits : 0;
    const int header = kFileHeader + kInfoHeader + 4 * colours;
    if (size < header)
        return -1;
    const int64_t image = int64_t(row_bytes(info)) * info->height;
    // This zeroes the reserved fields and every palette entry's fourth byte.
    std::memset(buffer, 0, size_t(header));
    buffer[0] = 'B';
    buffer[1] = 'M';
    put32(buffer + 2, uint32_t(header + image));
    put32(buffer + 10, uint32_t(header));
    char* h = buffer + kFileHeader;
    put32(h, kInfoHeader);
    put32(h + 4, uint32_t(info->width));
    put32(h + 8, uint32_t(-info->height));  // negative: the first row is the top
    put16(h + 12, 1);
    put16(h + 14, uint16_t(info->bits));
    put32(h + 16, 0);  // no compression
    put32(h + 20, uint32_t(image));
    // 39.374 converts dots per inch to pixels per metre. For example, 300 dpi gives 11812.2 + 0.5,
    // which truncates to 11812.
    put32(h + 24, uint32_t(info->xdpi * 39.374 + 0.5));
    put32(h + 28, uint32_t(info->ydpi * 39.374 + 0.5));
    put32(h + 32, uint32_t(colours));
    put32(h + 36, 0);
    char* palette = h + kInfoHeader;
    for (int i = 0; i < colours; ++i) {
        // With two colours, index 0 is black and 1 is white. With 256, index i is gray i.
        const char v = char(colours == 2 ? i * 255 : i);
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = v;
    }
    return header;
}

int RawToBmp::rgb2bgr(char* dst, int dstLen, char const* src, int srcLen)
{
    // For example, dstLen 7 and srcLen 9 give 2 pixels and 6 bytes.
    const int pixels = (dstLen < srcLen ? dstLen : srcLen) / 3;
    for (int i = 0; i < pixels; ++i) {
        const char r = src[3 * i], g = src[3 * i + 1], b = src[3 * i + 2];
        dst[3 * i] = b;
        dst[3 * i + 1] = g;
        dst[3 * i + 2] = r;
    }
    return pixels * 3;
}
