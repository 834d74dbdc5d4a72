// Conversion of scanned lines into the BMP output file.
#include "scan/ImageTrans.h"

#include "scan/ScanSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// Abandoning here means that destroying a conversion before finish() succeeds closes the temporary
// file and unlinks it, so nothing is left beside the output path.
ImageTrans::~ImageTrans()
{
    abandon();
}

int ImageTrans::init(const ScanSettings& s)
{
    // A second init first drops the previous conversion's temporary file and engine job.
    abandon();
    if (s.outFormat != 1 || !s.outputPath[0])
        return -1;
    m_info = ImageInfo{s.outWidth, s.outLines, s.outBits, s.outXRes, s.outYRes};
    // Sized for the largest header trans_header can write: 14 + 40 + 1024 bytes of palette for 8
    // bits. A 1-bit image uses 62 bytes of it, a 24-bit one 54.
    char header[14 + 40 + 4 * 256];
    // The image is checked before any file exists, so a zero height or unsupported bit depth
    // creates nothing.
    const int headerBytes = RawToBmp::trans_header(header, sizeof header, &m_info);
    if (headerBytes < 0)
        return -1;
    if (m_engine.caculate_parameter(s) != 0)
        return -1;
    // strnlen is bounded by the array, so an outputPath without a terminator still gives at most
    // 256 characters.
    m_target.assign(s.outputPath, strnlen(s.outputPath, sizeof s.outputPath));
    std::string name = m_target + ".XXXXXX";
    // mkstemp replaces the XXXXXX in place and creates the file exclusively. The name stays in the
    // output's folder, which keeps the later rename within one file system.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return -1;
    m_temp = name;
    fchmod(fd, 0644);
    // When fdopen fails, no stream owns the descriptor, so it is closed by hand before abandon
    // unlinks the name.
    m_file = fdopen(fd, "wb+");
    if (!m_file) {
        ::close(fd);
        abandon();
        return -1;
    }
    // Room for what three input lines can give. For example, scaleY 20000 gives (60000 + 9999) /
    // 10000 + 1 = 7 lines.
    m_engineOut.assign(m_engine.line_bytes() * size_t(m_engine.max_output_lines(3)), 0);
    // One BMP row. For example, 101 pixels at 24 bits gives 303 bytes of pixels and 304 in the
    // row.
    m_row.assign(size_t(RawToBmp::row_bytes(&m_info)), 0);
    m_written = 0;
    if (std::fwrite(header, 1, size_t(headerBytes), m_file) != size_t(headerBytes)) {
        abandon();
        return -1;
    }
    return 0;
}

int ImageTrans::write_line(const unsigned char* line)
{
    // White beyond the engine's line: 1 bits, or full values.
    std::memset(m_row.data(), 0xff, m_row.size());
    const int pixels = std::min(m_engine.line_pixels(), m_info.width);
    if (m_info.bits == 24) {
        RawToBmp::rgb2bgr(m_row.data(), pixels * 3, reinterpret_cast<const char*>(line), pixels * 3);
    } else if (m_info.bits == 8) {
        std::memcpy(m_row.data(), line, size_t(pixels));
    } else {
        // Whole bytes are copied first. Then, for a partial last byte, the white bits are cleared
        // where the engine line has 0. For example, with 13 pixels, bits 8 to 12 are taken and 13
        // to 15 stay white.
        std::memcpy(m_row.data(), line, size_t(pixels / 8));
        for (int x = pixels / 8 * 8; x < pixels; ++x) {
            const unsigned char mask = uint8_t(0x80 >> (x % 8));
            if (!(line[x / 8] & mask))
                m_row[size_t(x / 8)] = char(m_row[size_t(x / 8)] & ~mask);
        }
    }
    // The padding bytes at the end of a row hold zeros.
    const size_t used = (size_t(m_info.width) * size_t(m_info.bits) + 7) / 8;
    // For 101 pixels at 24 bits, this zeroes the one byte between 303 and 304.
    std::memset(m_row.data() + used, 0, m_row.size() - used);
    if (std::fwrite(m_row.data(), 1, m_row.size(), m_file) != m_row.size())
        return -1;
    ++m_written;
    return 0;
}

int ImageTrans::process(const unsigned char* chunk, int lines, int lineIndex)
{
    if (!m_file)
        return -1;
    const int produced = m_engine.process(chunk, m_engineOut.data(), lines, lineIndex);
    // A count outside 0 to max_output_lines(lines) is treated as an engine failure.
    if (produced < 0 || produced > m_engine.max_output_lines(lines))
        return -1;
    // Lines past the header's height are dropped, so the file never holds more rows than declared.
    for (int i = 0; i < produced && m_written < m_info.height; ++i)
        if (write_line(m_engineOut.data() + size_t(i) * m_engine.line_bytes()) != 0)
            return -1;
    return 0;
}

int ImageTrans::finish()
{
    if (!m_file)
        return -1;
    // The engine rounds its line count; a shortfall of more than a couple of
    // lines means input is missing.
    if (m_written == 0 || m_info.height - m_written > 2) {
        abandon();
        return -1;
    }
    // m_row still holds the last row written, with its padding zeroed, so this repeats that row.
    while (m_written < m_info.height) {
        if (std::fwrite(m_row.data(), 1, m_row.size(), m_file) != m_row.size()) {
            abandon();
            return -1;
        }
        ++m_written;
    }
    m_engine.endjob();
    // fflush and fsync put the data on disk before the rename makes it visible under the output
    // name.
    const bool flushed = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
    const bool closed = std::fclose(m_file) == 0;
    // m_file is cleared before any abandon, so the stream is never closed twice.
    m_file = nullptr;
    if (!flushed || !closed || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        abandon();
        return -1;
    }
    // Without a temporary name, a later abandon (the destructor) unlinks nothing.
    m_temp.clear();
    return 0;
}

void ImageTrans::abandon()
{
    // Every step checks its own state, so abandon can run any number of times.
    m_engine.endjob();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}
