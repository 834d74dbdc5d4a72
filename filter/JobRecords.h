// The 64-byte binary records of the job stream and the PJL line texts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltrak::filter {

static_assert(std::endian::native == std::endian::little,
              "the job stream's integers are little-endian and written from memory");

inline constexpr char kUEL[] = "\x1b%-12345X";
inline constexpr size_t kUELSize = 9;
inline constexpr size_t kRecordSize = 64;
inline constexpr size_t kUsbLeadInSize = 512;

#pragma pack(push, 1)
// Page start record: paper, sizes and the compressed plane lengths.
struct gdiStartPage {
    uint8_t esc;                 // 0: 0x1B
    char lh[2];                  // 1: "LH"
    char at;                     // 3: "@"
    char type[2];                // 4: "sp"
    uint8_t paperCode;           // 6
    uint8_t mediaCode;           // 7
    uint32_t lineWidth;          // 8: pixels, a multiple of 32
    uint32_t lines;              // 12
    uint32_t rawBytes;           // 16: uncompressed plane bytes
    uint32_t compressedTotal;    // 20: K before encryption (gray) or K+C+M+Y (colour)
    uint32_t lengthK;            // 24: K data bytes that follow (gray: padded when encrypted)
    uint32_t lengthC;            // 28
    uint32_t lengthM;            // 32
    uint32_t lengthY;            // 36
    uint16_t zero40;             // 40
    uint16_t resolution;         // 42: HWResolution[0], low 16 bits
    uint16_t paperWidth;         // 44: 0.1 mm
    uint16_t paperHeight;        // 46: 0.1 mm
    uint8_t zero48[15];          // 48
    uint8_t checksum;            // 63: XOR of bytes 0..62
};
#pragma pack(pop)
static_assert(sizeof(gdiStartPage) == kRecordSize);
static_assert(offsetof(gdiStartPage, paperCode) == 6);
static_assert(offsetof(gdiStartPage, mediaCode) == 7);
static_assert(offsetof(gdiStartPage, lineWidth) == 8);
static_assert(offsetof(gdiStartPage, lines) == 12);
static_assert(offsetof(gdiStartPage, rawBytes) == 16);
static_assert(offsetof(gdiStartPage, compressedTotal) == 20);
static_assert(offsetof(gdiStartPage, lengthK) == 24);
static_assert(offsetof(gdiStartPage, lengthC) == 28);
static_assert(offsetof(gdiStartPage, lengthM) == 32);
static_assert(offsetof(gdiStartPage, lengthY) == 36);
static_assert(offsetof(gdiStartPage, resolution) == 42);
static_assert(offsetof(gdiStartPage, paperWidth) == 44);
static_assert(offsetof(gdiStartPage, paperHeight) == 46);
static_assert(offsetof(gdiStartPage, checksum) == 63);

// An empty page start record with its type bytes set.
gdiStartPage makeStartPage();
// Sets byte 63 to the XOR of bytes 0..62 of a 64-byte record.
void sealRecord(void* record);
// The fixed records: job start ("sj", byte 6 = 1), page end ("ep", byte 6 =
// 1 when cancelled) and keep-alive ("nl").
std::string jobStartRecord(uint8_t flag);
std::string pageEndRecord(bool cancelled);
std::string keepAliveRecord();

// A value from outside (job title, user or host name) as it may stand in a
// PJL line: control characters and quotes left out, so that it can neither
// end the line nor the quoted text it stands in.
std::string pjlValue(std::string_view text);

// One PJL line formatted as the printer expects: at most 255 bytes. A longer
// value is cut, keeping the line's CR LF.
std::string pjlLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zeltrak::filter
