// Job streams built byte by byte from the record tables, for the reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// A 1-bit plane: width / 8 bytes per line, MSB first, 1 = toner.
struct Plane {
    uint32_t width = 0;
    uint32_t lines = 0;
    Bytes bits;
};

extern const Bytes kUel;
extern const Bytes kKeepAlive;      // 1B 4C 48 40 6E 6C, 56 x 00, 5D
extern const Bytes kJobStart;       // ... 73 6A 01, 56 x 00, 47
extern const Bytes kPageEnd;        // ... 65 70 00, 56 x 00, 4A
extern const Bytes kPageEndCancel;  // ... 65 70 01, 56 x 00, 4B

void append(Bytes& to, const Bytes& what);
void append(Bytes& to, const std::string& what);
void put32(Bytes& b, size_t at, uint32_t v);
// Byte 63 = XOR of bytes 0..62.
void fix_checksum(Bytes& record);

// Fields of a page start record by offset.
struct PageFields {
    uint8_t paper = 2;   // A4
    uint8_t media = 1;
    uint32_t width = 0;  // 8
    uint32_t lines = 0;  // 12
    uint32_t raw = 0;    // 16
    uint32_t sum = 0;    // 20
    uint32_t k = 0, c = 0, m = 0, y = 0;  // 24, 28, 32, 36
    uint16_t dpi = 600;  // 42
    uint16_t paper_w = 2100, paper_h = 2970;  // 44, 46
};
Bytes page_start(const PageFields& f);

// Deterministic test picture; density in 1/256 steps.
Plane pattern(uint32_t width, uint32_t lines, uint32_t seed, unsigned density);
// The plane's JBIG stream as the filter makes it (options 0x340, l0 128).
Bytes jbig(const Plane& p);
uint64_t toner(const Plane& p);

// PJL header lines as the filter writes them (each gets CR LF), up to and
// including ENTER LANGUAGE.
std::vector<std::string> header_lines(bool color, bool encrypted = false);
Bytes pjl(const std::vector<std::string>& lines);

// A complete page: start record, plane data (Y, M, C, K for four planes),
// page end record.
Bytes gray_page(const Plane& k, bool cancelled = false);
Bytes color_page(const Plane& c, const Plane& m, const Plane& y, const Plane& k);
Bytes color_page(uint32_t width, uint32_t lines, const Bytes& jc, const Bytes& jm, const Bytes& jy, const Bytes& jk);

// [512 zeros] UEL header job-start body UEL "@PJL EOJ\r\n".
Bytes job(bool usb, bool color, const Bytes& body, const std::string& eoj = "@PJL EOJ\r\n");

}  // namespace testsupport
