// The QR print trace drawn into every page: who printed what, where, when.
#include "PrintTrace.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace zeltrak::filter {

namespace {
// Each QR module is drawn as a square of 8 by 8 pixels.
constexpr unsigned kPixelsPerModule = 8;
constexpr unsigned kRightMargin = 60;
constexpr unsigned kBottomMargin = 59;
}  // namespace

std::string traceText(const std::string& user, const std::string& host, const std::string& jobId,
                      const std::string& date, const std::string& time, const std::string& title)
{
    char buf[500];
    int n = std::snprintf(buf, sizeof buf, "user name:%s host name:%s  job id:%s date:%s time:%s job name:%s ",
                          user.c_str(), host.c_str(), jobId.c_str(), date.c_str(), time.c_str(), title.c_str());
    // snprintf returns the length it wanted. Clamping to the buffer less its terminator keeps a
    // cut text usable, and a negative result gives an empty text.
    std::string text(buf, n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof buf - 1));
    if (text.size() > 200)
        text.resize(kTraceTextMax);
    return text;
}

PrintTrace::PrintTrace(const RuntimeLibraries& libs, const std::string& text, unsigned cupsWidth,
                       unsigned cupsHeight, bool colour)
    : m_libs(libs)
{
    if (!libs.QRcode_encodeString || !libs.QRcode_free)
        return;
    // Version chosen by the library, level L, 8-bit bytes, case-sensitive.
    m_symbol = libs.QRcode_encodeString(text.c_str(), 0, 0, 2, 1);
    if (!m_symbol)
        return;
    m_size = kPixelsPerModule * unsigned(m_symbol->width);
    // The symbol plus its margins must fit inside the raster, or it is dropped for this page.
    if (cupsWidth < m_size + kRightMargin || cupsHeight < m_size + kBottomMargin) {
        std::fprintf(stderr, "INFO: The page has no room for the print trace; printed without it\n");
        libs.QRcode_free(m_symbol);
        m_symbol = nullptr;
        return;
    }
    m_bytesPerPixel = colour ? 3 : 1;
    m_first = cupsHeight - m_size - (kBottomMargin - 1);
    m_last = cupsHeight - kBottomMargin;
    // The symbol's left edge in bytes. With cupsWidth 4800 and a 200-pixel symbol, it starts at
    // pixel 4540, times m_bytesPerPixel.
    m_offset = size_t(cupsWidth - m_size - kRightMargin) * m_bytesPerPixel;
    m_traceRow.assign(size_t(m_size) * m_bytesPerPixel, 0xFF);
}

PrintTrace::~PrintTrace()
{
    if (m_symbol)
        m_libs.QRcode_free(m_symbol);
}

void PrintTrace::overlay(unsigned n, uint8_t* line)
{
    if (!m_symbol || n < m_first || n > m_last)
        return;
    // The next symbol row is loaded only on lines that are multiples of 8, and never past the last
    // row. Lines in the window before the first such line draw nothing while m_row is still -1.
    if (n % kPixelsPerModule == 0 && m_row + 1 < m_symbol->width) {
        ++m_row;
        const unsigned char* modules = m_symbol->data + size_t(m_row) * size_t(m_symbol->width);
        for (int x = 0; x < m_symbol->width; ++x) {
            // Bit 0 of a module marks it dark, and a dark module becomes 0x00 (toner) across its 8
            // pixels.
            uint8_t v = (modules[x] & 1) ? 0x00 : 0xFF;
            std::memset(&m_traceRow[size_t(x) * kPixelsPerModule * m_bytesPerPixel], v,
                        kPixelsPerModule * m_bytesPerPixel);
        }
    }
    // The current trace row overwrites the line's pixels under the symbol.
    if (m_row >= 0)
        std::memcpy(line + m_offset, m_traceRow.data(), m_traceRow.size());
}

}  // namespace zeltrak::filter
