// The 160-byte parameter block of the scanner's set-parameters command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

struct ScanSettings;

#pragma pack(push, 1)
// Little-endian on the wire; this build runs on little-endian machines only.
struct ScanParameterBlock {
    uint8_t reserved0[12];  // 0
    uint16_t year;          // 12: UTC
    uint8_t month;          // 14: 1-12
    uint8_t day;            // 15
    uint8_t hour;           // 16
    uint8_t minute;         // 17
    int16_t zoneMinutesWest;// 18: minutes west of UTC
    int32_t pageWidth;      // 20: 8500 (1/1000 inch)
    int32_t pageHeight;     // 24: 11700
    int32_t rangeA[3];      // 28: -127, 127, 1
    int32_t rangeB[3];      // 40: -127, 127, 1
    int32_t jpeg;           // 52: 1 when the device sends JPEG
    int32_t constant7;      // 56: 7
    int32_t constant5100;   // 60: 5100
    int32_t constantM945;   // 64: -945
    int32_t constant1000;   // 68: 1000
    int32_t colourCode;     // 72: 2 black and white or grey, 4 colour
    int32_t bitsPerPixel;   // 76: 8 or 24
    uint8_t reserved1[8];   // 80: 0
    int32_t xResolution;    // 88
    int32_t yResolution;    // 92
    int32_t xPosition;      // 96: 0
    int32_t yPosition;      // 100: 0
    int32_t width;          // 104: pixels
    int32_t lines;          // 108
    uint8_t reserved2[24];  // 112: 0
    int32_t jpegAgain;      // 136: 1 when the device sends JPEG
    int32_t one140;         // 140: 1
    int32_t zero144;        // 144: 0
    int32_t one148;         // 148: 1
    uint8_t reserved3[8];   // 152: 0
};
#pragma pack(pop)
static_assert(sizeof(ScanParameterBlock) == 160, "the parameter block is 160 bytes");
static_assert(offsetof(ScanParameterBlock, year) == 12);
static_assert(offsetof(ScanParameterBlock, zoneMinutesWest) == 18);
static_assert(offsetof(ScanParameterBlock, pageWidth) == 20);
static_assert(offsetof(ScanParameterBlock, rangeA) == 28);
static_assert(offsetof(ScanParameterBlock, rangeB) == 40);
static_assert(offsetof(ScanParameterBlock, jpeg) == 52);
static_assert(offsetof(ScanParameterBlock, colourCode) == 72);
static_assert(offsetof(ScanParameterBlock, bitsPerPixel) == 76);
static_assert(offsetof(ScanParameterBlock, xResolution) == 88);
static_assert(offsetof(ScanParameterBlock, width) == 104);
static_assert(offsetof(ScanParameterBlock, lines) == 108);
static_assert(offsetof(ScanParameterBlock, jpegAgain) == 136);
static_assert(offsetof(ScanParameterBlock, one148) == 148);
static_assert(offsetof(ScanParameterBlock, reserved3) == 152);

// The block for the settings' computed geometry at the given time (UTC). The
// time-zone field is the system's offset of local time at that moment, in
// minutes west of UTC (0 on a machine that keeps UTC).
ScanParameterBlock make_scan_parameter_block(const ScanSettings& settings, std::time_t now);
