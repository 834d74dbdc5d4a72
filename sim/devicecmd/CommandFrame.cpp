// Framing of the printer's requests and answers.
#include "CommandFrame.h"

#include "protocol/CommandPacket.h"

#include <algorithm>
#include <cstring>

namespace zeltrak::sim::devicecmd {

using namespace zeltrak::protocol;

namespace {

unsigned command_of(std::span<const uint8_t> head)
{
    // The command field is read as 16 bits at its header offset. Callers check the head is long
    // enough first.
    return get_u16(head.data() + kCommandOffset);
}

}  // namespace

size_t request_size(std::span<const uint8_t> head)
{
    // Under 4 bytes nothing is decided yet, and 0 asks for more.
    if (head.size() < 4)
        return 0;
    // Without the magic, the head is taken whole as it stands, so the caller never waits for more
    // bytes of it.
    if (!has_magic(head.data(), static_cast<int>(head.size())))
        return head.size();
    if (head.size() < static_cast<size_t>(kShortHeaderSize))
        return 0;
    const unsigned command = command_of(head);
    const size_t lengthField = get_u16(head.data() + kLengthOffset);
    // Commands 0 and 1 use the short header, and their size is that header plus the length field.
    if (command <= 1)
        return kShortHeaderSize + lengthField;
    // Other commands need the full header before the sub-code can be read.
    if (head.size() < static_cast<size_t>(kHeaderSize))
        return 0;
    const CommandSpec* spec = find_any_command(static_cast<int>(command), head[kSubCodeOffset]);
    // The size is never below the full header. A length field that is too small still consumes the
    // header, so the stream moves on.
    if (!spec) {
        // Not ours: the length field is all there is to go by.
        return std::max<size_t>(kShortHeaderSize + lengthField, kHeaderSize);
    }
    // For a known pair, the table's request length counts, not the length field.
    return static_cast<size_t>(packet_layout(*spec).requestLength);
}

bool parse_request(std::span<const uint8_t> packet, Request& request)
{
    if (packet.size() < static_cast<size_t>(kShortHeaderSize) ||
        !has_magic(packet.data(), static_cast<int>(packet.size())))
        return false;
    // The request is reset so that fields of an earlier request do not carry over.
    request = Request {};
    request.command = static_cast<uint16_t>(command_of(packet));
    request.lengthField = static_cast<uint16_t>(get_u16(packet.data() + kLengthOffset));
    if (request.command <= 1) {
        request.data = packet.subspan(kShortHeaderSize);
        // Commands 0 and 1 have no sub-code on the wire and are looked up with 0.
        request.spec = find_any_command(request.command, 0);
        return true;
    }
    if (packet.size() < static_cast<size_t>(kHeaderSize))
        return false;
    request.subCode = packet[kSubCodeOffset];
    request.data = packet.subspan(kHeaderSize);
    // The tool's apply without reply goes out as an ordinary apply.
    request.spec = find_any_command(request.command, request.subCode);
    return true;
}

std::vector<uint8_t> make_reply(const Request& request, uint8_t status, std::span<const uint8_t> data)
{
    size_t dataSize = 0;
    bool special = request.command <= 1;
    // Only a get of the table has a data area; a set or an unknown pair answers with the bare
    // header.
    if (request.spec && request.spec->direction == Direction::Get)
        dataSize = request.spec->dataSize;
    // Commands 0 and 1 take the table's data size whatever their direction.
    if (special)
        dataSize = request.spec ? request.spec->dataSize : 0;

    const size_t header = special ? kShortHeaderSize : kHeaderSize;
    // The reply is zero-filled, so a data area the handler left short is padded with zeros.
    std::vector<uint8_t> reply(header + dataSize, 0);
    std::memcpy(reply.data(), kMagicBytes, sizeof kMagicBytes);
    put_u16(reply.data() + kCommandOffset, request.command);
    if (special) {
        // In the short header, the length field counts the data alone.
        put_u16(reply.data() + kLengthOffset, static_cast<unsigned>(dataSize));
        // Connect answers with its status where the other commands have theirs.
        if (reply.size() > static_cast<size_t>(kStatusOffset))
            reply[kStatusOffset] = status;
        return reply;
    }
    // The length counts the data plus 3. A set's answer therefore says 3, and a 40-byte get's
    // answer says 43.
    put_u16(reply.data() + kLengthOffset, static_cast<unsigned>(dataSize + 3));
    reply[kMarkerOffset] = kMarker;
    reply[kVersionOffset] = kVersion;
    reply[kStatusOffset] = status;
    // Data longer than the table's size is cut; shorter data leaves zeros.
    const size_t copied = std::min(data.size(), dataSize);
    if (copied > 0)
        std::memcpy(reply.data() + kHeaderSize, data.data(), copied);
    return reply;
}

}  // namespace zeltrak::sim::devicecmd
