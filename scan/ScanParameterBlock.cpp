// Filling the scanner's parameter block.
#include "scan/ScanParameterBlock.h"

#include "scan/ScanSettings.h"

#include <cstring>

ScanParameterBlock make_scan_parameter_block(const ScanSettings& s, std::time_t now)
{
    ScanParameterBlock b;
    // The reserved bytes and both position fields stay 0.
    std::memset(&b, 0, sizeof b);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::tm local {};
    // localtime_r fills tm_gmtoff. For example, a zone 3600 s east gives zoneMinutesWest -60.
    localtime_r(&now, &local);
    b.year = uint16_t(utc.tm_year + 1900);
    // tm_mon counts from 0, so January gives 1.
    b.month = uint8_t(utc.tm_mon + 1);
    b.day = uint8_t(utc.tm_mday);
    b.hour = uint8_t(utc.tm_hour);
    b.minute = uint8_t(utc.tm_min);
    // tm_gmtoff is seconds east of UTC.
    b.zoneMinutesWest = int16_t(-local.tm_gmtoff / 60);
    b.pageWidth = 8500;
    b.pageHeight = 11700;
    b.rangeA[0] = b.rangeB[0] = -127;
    b.rangeA[1] = b.rangeB[1] = 127;
    b.rangeA[2] = b.rangeB[2] = 1;
    // A JPEG cache sets both JPEG fields, at offsets 52 and 136.
    const int32_t jpeg = s.cacheKind == 2 ? 1 : 0;
    b.jpeg = jpeg;
    b.constant7 = 7;
    b.constant5100 = 5100;
    b.constantM945 = -945;
    b.constant1000 = 1000;
    // 24 scan bits give colour code 4, and 8 bits give 2.
    b.colourCode = s.scanBits == 24 ? 4 : 2;
    b.bitsPerPixel = s.scanBits;
    b.xResolution = s.scanXRes;
    b.yResolution = s.scanYRes;
    b.width = s.scanWidth;
    b.lines = s.scanLines;
    b.jpegAgain = jpeg;
    b.one140 = 1;
    b.zero144 = 0;
    b.one148 = 1;
    return b;
}
