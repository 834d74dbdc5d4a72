// FrameReader: the frame's lines out of the page image the scan session wrote.
#pragma once

#include "sane/ScanFrame.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zeltrak::sane {

// The session writes a BMP (rows top-down, BGR, 1-bit rows with 0 = black).
// The frame comes out as SANE lines: RGB, gray, or line art packed eight
// pixels a byte with 1 = black, from the plan's first column and line.
class FrameReader {
public:
    FrameReader() = default;
    ~FrameReader() { close(); }
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Opens the image and checks that it holds the plan's frame in the
    // plan's depth. 0, or -1 with error() saying why.
    int open(const std::string& path, const FramePlan& plan);
    // Up to max bytes of the frame: the count, 0 at its end, -1 when the
    // image cannot be read.
    int read(unsigned char* out, int max);
    void close();
    bool is_open() const { return m_file != nullptr; }
    const std::string& error() const { return m_error; }

private:
    int load_line();

    std::FILE* m_file = nullptr;
    FramePlan m_plan;
    int64_t m_dataOffset = 0;
    int64_t m_rowBytes = 0;
    int m_bits = 0;
    int m_nextLine = 0;  // lines of the frame loaded so far
    std::vector<uint8_t> m_row;
    std::vector<uint8_t> m_line;
    size_t m_linePos = 0;
    std::string m_error;
};

}  // namespace zeltrak::sane
