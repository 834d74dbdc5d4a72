// RawToBmp: the BMP header of the output image and the byte order of its colour lines.
#pragma once

#include "common/Export.h"

struct ImageInfo {
    int width;   // pixels
    int height;  // lines
    int bits;    // 1, 8 or 24 per pixel
    int xdpi;
    int ydpi;
};

class ZELTRAK_EXPORT RawToBmp {
public:
    // Bytes of one BMP row: the line rounded up to 4 bytes.
    static int row_bytes(const ImageInfo* info);
    // Writes the file header, the 40-byte info header (height negative: rows
    // top-down) and, for up to 8 bits, a palette of 2^bits grays. The header
    // size, or -1 when the buffer is smaller or the image is not valid.
    static int trans_header(char* buffer, int size, ImageInfo* info);
    // Copies pixels R,G,B from src into dst as B,G,R: as many whole pixels as
    // both lengths (bytes) hold. The bytes written.
    static int rgb2bgr(char* dst, int dstLen, char const* src, int srcLen);
};
