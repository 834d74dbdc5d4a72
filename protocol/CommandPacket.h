// The command packet: its header layout and how a request for one table entry is laid out.
#pragma once

#include "common/Export.h"
#include "protocol/CommandTable.h"

#include <cstdint>

namespace zeltrak::protocol {

// Little-endian, no padding, the same layout both ways:
//   0  magic 0x1A2B3C4D (4D 3C 2B 1A on the wire)
//   4  command (16 bits)
//   6  length: 3 plus the data bytes the request carries (16 bits)
//   8  marker 0x13, 9 version 0x01, 10 sub-code; in a reply 10 is the status
//   11 data area
// Bytes 8 to 10 exist only for commands above 1.
inline constexpr uint8_t kMagicBytes[4] = {0x4D, 0x3C, 0x2B, 0x1A};
inline constexpr int kCommandOffset = 4;
inline constexpr int kLengthOffset = 6;
inline constexpr int kMarkerOffset = 8;
inline constexpr int kVersionOffset = 9;
inline constexpr int kSubCodeOffset = 10;
inline constexpr int kStatusOffset = 10;
inline constexpr int kDataOffset = 11;
inline constexpr int kShortHeaderSize = 8;   // commands 0 and 1
inline constexpr int kHeaderSize = 11;
inline constexpr uint8_t kMarker = 0x13;
inline constexpr uint8_t kVersion = 0x01;
// Commands 0 and 1 are built in a buffer of this size whatever they send.
inline constexpr int kSpecialBufferSize = 100;

// What one exchange of a table entry writes and reads.
struct PacketLayout {
    int bufferSize;      // the packet buffer: header and data area
    int requestLength;   // bytes written
    int replyLength;     // bytes read
    int lengthField;     // value of the length field
};

ZELTRAK_EXPORT PacketLayout packet_layout(const CommandSpec& spec);

// Writes the packet for spec into buffer (layout.bufferSize bytes, zeroed
// first): the header, then the leading bytes of record, up to
// spec.recordSize and recordSize (null: none). Commands 0 and 1 never carry
// the caller's buffer. How much of the packet goes out is the layout's
// requestLength.
ZELTRAK_EXPORT void build_request(const CommandSpec& spec, const void* record, int recordSize, uint8_t* buffer);

// True when data (len bytes) begins with the magic.
ZELTRAK_EXPORT bool has_magic(const void* data, int len);

inline void put_u16(uint8_t* p, unsigned value)
{
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

inline unsigned get_u16(const uint8_t* p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

}  // namespace zeltrak::protocol
