// Reading the frame out of the session's BMP.
#include "sane/FrameReader.h"

#include <algorithm>
#include <cstring>

namespace zeltrak::sane {

namespace {

// The BMP file header and info header, read in one piece; the offsets below (10 data start, 18
// width, 22 height, 28 bits per pixel) follow the standard BMP header layout.
constexpr int kHeaderBytes = 54;

// Built byte by byte, so the result does not depend on host byte order or alignment.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

int FrameReader::open(const std::string& path, const FramePlan& plan)
{
    close();
    m_error.clear();
    m_file = std::fopen(path.c_str(), "rbe");
    if (!m_file) {
        m_error = "the page image cannot be opened";
        return -1;
    }
    uint8_t h[kHeaderBytes];
    if (std::fread(h, 1, sizeof h, m_file) != sizeof h || h[0] != 'B' || h[1] != 'M') {
        m_error = "the page image has no bitmap header";
        close();
        return -1;
    }
    // Both fields are signed 32-bit. A negative height means the rows are stored top-down, which
    // is the only order accepted; lines holds the magnitude.
    const int64_t width = int32_t(le32(h + 18));
    const int64_t height = int32_t(le32(h + 22));
    m_bits = le16(h + 28);
    m_dataOffset = le32(h + 10);
    const int wantBits = plan.depth == 1 ? 1 : 8 * plan.channels;
    const int64_t lines = height < 0 ? -height : height;
    // The frame must fit inside the image: for example, x0 100 with width 2000 needs an image at
    // least 2100 pixels wide. The depth must match exactly, because no conversion is done.
    if (m_bits != wantBits || height >= 0 || width < int64_t(plan.x0) + plan.width ||
        lines < int64_t(plan.y0) + plan.lines) {
        m_error = "the page image does not hold the frame";
        close();
        return -1;
    }
    // Each row is padded to four bytes: a 24-bit row 2101 pixels wide has 6303 pixel bytes, and
    // (2101*24+31)/32*4 gives 6304.
    m_rowBytes = (width * m_bits + 31) / 32 * 4;
    m_plan = plan;
    m_nextLine = 0;
    m_row.assign(size_t(m_rowBytes), 0);
    m_line.clear();
    m_linePos = 0;
    return 0;
}

void FrameReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

int FrameReader::load_line()
{
    // The frame's lines follow each other in the image: one seek to its first.
    const int64_t at = m_dataOffset + int64_t(m_plan.y0) * m_rowBytes;
    // The seek happens only before the first line. Later lines follow on directly, so nothing may
    // move the file position between loads.
    if ((m_nextLine == 0 && fseeko(m_file, off_t(at), SEEK_SET) != 0) ||
        std::fread(m_row.data(), 1, m_row.size(), m_file) != m_row.size()) {
        m_error = "the page image ends early";
        return -1;
    }
    m_line.assign(size_t(m_plan.bytesPerLine), 0);
    const int x0 = m_plan.x0;
    if (m_bits == 24) {
        for (int x = 0; x < m_plan.width; ++x) {
            const uint8_t* bgr = &m_row[size_t(x0 + x) * 3];
            uint8_t* rgb = &m_line[size_t(x) * 3];
            rgb[0] = bgr[2];
            rgb[1] = bgr[1];
            rgb[2] = bgr[0];
        }
    } else if (m_bits == 8) {
        std::memcpy(m_line.data(), &m_row[size_t(x0)], size_t(m_plan.width));
    } else {
        // Palette index 0 is black in the image; a set bit is black in SANE.
        for (int x = 0; x < m_plan.width; ++x) {
            const int from = x0 + x;
            // Bit 7 is the leftmost pixel of each byte: pixel 10 is bit 5 (0x20) of byte 1. The
            // output is zero-filled, so only black pixels need a write.
            const bool white = (m_row[size_t(from / 8)] >> (7 - from % 8)) & 1;
            if (!white)
                m_line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    }
    m_linePos = 0;
    ++m_nextLine;
    return 0;
}

int FrameReader::read(unsigned char* out, int max)
{
    if (!m_file)
        return -1;
    int done = 0;
    while (done < max) {
        // m_line starts empty at position 0, so the first read loads a line before it copies
        // anything.
        if (m_linePos == m_line.size()) {
            // Once plan.lines lines are used up the loop stops; a call that copied nothing returns
            // 0, which marks the end.
            if (m_nextLine == m_plan.lines)
                break;
            if (load_line() != 0)
                return -1;
        }
        const size_t n = std::min(m_line.size() - m_linePos, size_t(max - done));
        std::memcpy(out + done, m_line.data() + m_linePos, n);
        m_linePos += n;
        done += int(n);
    }
    return done;
}

}  // namespace zeltrak::sane
