// Trans_jpg: reading a JPEG file line by line.
#pragma once

#include "scan/JpegError.h"

#include <cstdio>

// Decompression of a whole JPEG file into lines of 8-bit gray or RGB. Every
// libjpeg error ends in a failed result, never in the end of the process; a
// file with corrupt data fails as well.
class Trans_jpg {
public:
    Trans_jpg() = default;
    ~Trans_jpg();
    Trans_jpg(const Trans_jpg&) = delete;
    Trans_jpg& operator=(const Trans_jpg&) = delete;

    // Reads the header of the JPEG in file (which stays the caller's) and
    // starts the decompression. 0, or -1 with error() set.
    int open(std::FILE* file);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int components() const { return m_components; }
    // Reads up to lines lines of width x components bytes each into buffer.
    // The lines read (0 at the end of the image), or -1 on an error or corrupt
    // data.
    int read_lines(unsigned char* buffer, int lines);
    // Ends the decompression; -1 when the image turned out corrupt.
    int close();
    const char* error() const { return m_error.message; }

private:
    jpeg_decompress_struct m_info {};
    JpegError m_error {};
    bool m_created = false;
    bool m_started = false;
    int m_width = 0;
    int m_height = 0;
    int m_components = 0;
};
