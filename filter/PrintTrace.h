// The QR print trace drawn into every page: who printed what, where, when.
#pragma once

#include "RuntimeLibraries.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::filter {

inline constexpr size_t kTraceTextMax = 199;

// The trace text, cut to 199 characters when longer than 200.
std::string traceText(const std::string& user, const std::string& host, const std::string& jobId,
                      const std::string& date, const std::string& time, const std::string& title);

// One page's symbol, 8 x 8 pixels a module, its last line 59 lines above the
// page end and 60 pixels from the right edge of the raster.
class PrintTrace {
public:
    // Encodes `text` with the QR library; draws nothing when the library or
    // the symbol is missing or the page has no room (said on stderr).
    PrintTrace(const RuntimeLibraries& libs, const std::string& text, unsigned cupsWidth,
               unsigned cupsHeight, bool colour);
    ~PrintTrace();
    PrintTrace(const PrintTrace&) = delete;
    PrintTrace& operator=(const PrintTrace&) = delete;

    bool active() const { return m_symbol != nullptr; }
    // Draws the part of the symbol that falls on raster line n.
    void overlay(unsigned n, uint8_t* line);

private:
    const RuntimeLibraries& m_libs;
    QRcode* m_symbol = nullptr;
    unsigned m_size = 0;        // pixels per side
    unsigned m_first = 0;       // first line of the window
    unsigned m_last = 0;        // last line of the window
    size_t m_offset = 0;        // byte offset in the line
    unsigned m_bytesPerPixel = 1;
    int m_row = -1;             // symbol row in the trace row
    std::vector<uint8_t> m_traceRow;
};

}  // namespace zeltrak::filter
