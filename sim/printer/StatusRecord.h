// The 108-byte status record a printer carries, Base64-coded, in the STS field of its device ID.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zeltrak::sim {

inline constexpr size_t kStatusRecordSize = 108;
using StatusRecord = std::array<uint8_t, kStatusRecordSize>;

// Offsets of the fields the simulated printer sets (multi-byte numbers are
// little-endian).
namespace status_field {
inline constexpr size_t kTonerK = 0, kTonerC = 1, kTonerM = 2, kTonerY = 3;
inline constexpr size_t kDrumLife = 4;
inline constexpr size_t kPaperTray = 6;
inline constexpr size_t kPaperSize = 7;
inline constexpr size_t kPrinterState = 9;
inline constexpr size_t kOwnerName = 10;  // 32 bytes, NUL-padded
inline constexpr size_t kDocuName = 42;   // 32 bytes, NUL-padded
inline constexpr size_t kTotalCounter = 80;
}  // namespace status_field

// Printer state codes the simulated printer reports on its own.
inline constexpr uint8_t kStateReady = 0;
inline constexpr uint8_t kStatePrinting = 1;

// A healthy printer: full toner and drum (100), paper in the tray, A4, the
// given state, and the count of pages it has printed.
StatusRecord make_status_record(uint8_t state, uint32_t totalPages);

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string base64_encode(const uint8_t* data, size_t size);

}  // namespace zeltrak::sim
