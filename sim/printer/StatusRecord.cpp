// Filling the status record and coding it for the STS field.
#include "StatusRecord.h"

namespace zeltrak::sim {

namespace {

// The value written for full toner and a full drum.
constexpr uint8_t kFull = 100;
constexpr uint8_t kPaperA4 = 2;

}  // namespace

// Every field not set here stays 0, including the tray, the owner and the document names.
StatusRecord make_status_record(uint8_t state, uint32_t totalPages)
{
    using namespace status_field;
    StatusRecord r {};
    r[kTonerK] = r[kTonerC] = r[kTonerM] = r[kTonerY] = kFull;
    r[kDrumLife] = kFull;
    r[kPaperSize] = kPaperA4;
    r[kPrinterState] = state;
    // Writes the count little-endian: 1000 (0x3E8) becomes E8 03 00 00 at offsets 80 to 83.
    for (size_t i = 0; i < 4; ++i)
        r[kTotalCounter + i] = static_cast<uint8_t>(totalPages >> (8 * i));
    return r;
}

// Turns each group of 3 bytes into 4 characters. A last group of 1 or 2 bytes is padded with "=="
// or "=". The 108-byte record gives 144 characters with no padding; an empty input gives an empty
// string.
std::string base64_encode(const uint8_t* data, size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t n = size - i < 3 ? size - i : 3;
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (n > 1)
            v |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (n > 2)
            v |= data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

}  // namespace zeltrak::sim
