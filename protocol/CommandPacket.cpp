// Laying out the request of one table entry.
#include "protocol/CommandPacket.h"

#include <algorithm>
#include <cstring>

namespace zeltrak::protocol {

PacketLayout packet_layout(const CommandSpec& spec)
{
    PacketLayout layout {};
    const int n = spec.dataSize;
    if (spec.direction == Direction::Special) {
        // Search: magic, command, length 0. Connect: the same with a zero
        // data area of n bytes. Both read back what they wrote.
        layout.bufferSize = kSpecialBufferSize;
        layout.requestLength = kShortHeaderSize + n;
        layout.replyLength = kShortHeaderSize + n;
        layout.lengthField = n;
        return layout;
    }
    layout.bufferSize = n + kHeaderSize;
    if (spec.direction == Direction::Set) {
        layout.requestLength = n + kHeaderSize;
        layout.replyLength = kHeaderSize;
        layout.lengthField = n + 3;
    } else {
        layout.requestLength = kHeaderSize;
        layout.replyLength = n + kHeaderSize;
        layout.lengthField = 3;
    }
    // Sub-code 1 always goes out with its data area: for the one get of that
    // sub-code (the login answer) the request carries the user's credentials
    // while the length field still says 3.
    if (spec.wireSubCode == 1)
        layout.requestLength = n + kHeaderSize;
    return layout;
}

void build_request(const CommandSpec& spec, const void* record, int recordSize, uint8_t* buffer)
{
    const PacketLayout layout = packet_layout(spec);
    std::memset(buffer, 0, static_cast<size_t>(layout.bufferSize));
    std::memcpy(buffer, kMagicBytes, sizeof kMagicBytes);
    put_u16(buffer + kCommandOffset, spec.command);
    put_u16(buffer + kLengthOffset, static_cast<unsigned>(layout.lengthField));
    if (spec.direction == Direction::Special)
        return;
    buffer[kMarkerOffset] = kMarker;
    buffer[kVersionOffset] = kVersion;
    buffer[kSubCodeOffset] = spec.wireSubCode;
    if (record && recordSize > 0) {
        const int copied = std::min<int>(recordSize, spec.recordSize);
        std::memcpy(buffer + kDataOffset, record, static_cast<size_t>(copied));
    }
}

bool has_magic(const void* data, int len)
{
    return data && len >= 4 && std::memcmp(data, kMagicBytes, sizeof kMagicBytes) == 0;
}

}  // namespace zeltrak::protocol
