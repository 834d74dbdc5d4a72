// Reading and checking the scanner's parameter block.
#include "ScanPage.h"

namespace zeltrak::sim {

namespace {

// Reads a little-endian signed 32-bit value. For example, the bytes 0x34 0x21 0x00 0x00 give 8500.
int32_t i32(const uint8_t* b, int offset)
{
    return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
                   uint32_t(b[offset + 3]) << 24);
}

bool zeros(const uint8_t* b, int offset, int size)
{
    for (int i = 0; i < size; ++i)
        if (b[offset + i] != 0)
            return false;
    return true;
}

}  // namespace

bool parse_scan_parameters(const uint8_t (&block)[kParameterBlockSize], ScanPage& page, std::string& why)
{
    const uint8_t* b = block;
    struct Fixed {
        int offset;
        int32_t value;
    };
    // Each entry pairs an offset with the value the block must hold there. The first mismatch
    // refuses the block and names that offset and what it held.
    static const Fixed kFixed[] = {{20, 8500}, {24, 11700}, {28, -127}, {32, 127}, {36, 1}, {40, -127},
                                   {44, 127},  {48, 1},     {56, 7},    {60, 5100}, {64, -945}, {68, 1000},
                                   {96, 0},    {100, 0},    {140, 1},   {144, 0},   {148, 1}};
    for (const Fixed& f : kFixed) {
        if (i32(b, f.offset) != f.value) {
            why = "offset " + std::to_string(f.offset) + " holds " + std::to_string(i32(b, f.offset));
            return false;
        }
    }
    // The reserved ranges are bytes 0-11, 80-87, 112-135 and 152-159.
    if (!zeros(b, 0, 12) || !zeros(b, 80, 8) || !zeros(b, 112, 24) || !zeros(b, 152, 8)) {
        why = "reserved bytes not zero";
        return false;
    }
    // The year sits little-endian at bytes 12-13, followed by month, day, hour and minute as
    // single bytes 14-17. The day is only checked to lie in 1-31, not checked against the month.
    const int year = b[12] | b[13] << 8;
    if (year < 2000 || year > 2200 || b[14] < 1 || b[14] > 12 || b[15] < 1 || b[15] > 31 || b[16] > 23 ||
        b[17] > 59) {
        why = "bad date";
        return false;
    }
    // A signed 16-bit offset in minutes, accepted from -840 to +720.
    const int16_t zone = int16_t(b[18] | b[19] << 8);
    if (zone < -14 * 60 || zone > 12 * 60) {
        why = "bad time zone " + std::to_string(zone);
        return false;
    }
    const int32_t jpeg = i32(b, 52);
    // Offsets 52 and 136 must both hold 0 or both hold 1.
    if ((jpeg != 0 && jpeg != 1) || i32(b, 136) != jpeg) {
        why = "JPEG flags disagree";
        return false;
    }
    const int32_t code = i32(b, 72), bits = i32(b, 76);
    if (!((code == 2 && bits == 8) || (code == 4 && bits == 24))) {
        why = "colour code " + std::to_string(code) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    const int32_t xres = i32(b, 88), yres = i32(b, 92);
    if (!((xres == 300 && yres == 300) || (xres == 600 && yres == 600) || (xres == 1200 && yres == 600))) {
        why = "resolution " + std::to_string(xres) + "x" + std::to_string(yres);
        return false;
    }
    // The width must be a multiple of 32 and at most the glass width plus 32 pixels; lines must
    // fit the glass height. At 300x300, width may reach 2550+32 = 2582, so 2560 passes, and lines
    // may reach 3510.
    const int32_t width = i32(b, 104), lines = i32(b, 108);
    // The glass: 8.5 x 11.7 in.
    if (width <= 0 || width % 32 != 0 || int64_t(width) > int64_t(xres) * 8500 / 1000 + 32 || lines <= 0 ||
        int64_t(lines) > int64_t(yres) * 11700 / 1000) {
        why = "page " + std::to_string(width) + "x" + std::to_string(lines);
        return false;
    }
    // page is written only on success; on any refusal it keeps whatever it held before.
    page = ScanPage{xres, yres, width, lines, bits, jpeg == 1};
    return true;
}

}  // namespace zeltrak::sim
