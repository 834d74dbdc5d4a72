// The printer's view of a command packet: how long a request is, what it asks, how an answer is laid out.
#pragma once

#include "protocol/CommandTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zeltrak::sim::devicecmd {

// One request as it arrived.
struct Request {
    uint16_t command = 0;
    uint8_t subCode = 0;
    uint16_t lengthField = 0;
    std::span<const uint8_t> data;                     // what followed the header
    const zeltrak::protocol::CommandSpec* spec = nullptr;  // null: not a pair of the table
};

// The whole request that begins with head: its size in bytes once enough of
// the header is there to tell (8 bytes for commands 0 and 1, 11 for the
// others), 0 while more bytes are needed. The table decides, because the
// length field of a get request says 3 even when the request carries data.
// A head without the magic gives its own size (nothing to wait for).
size_t request_size(std::span<const uint8_t> head);

// False when the bytes do not begin with the magic or are shorter than the
// header.
bool parse_request(std::span<const uint8_t> packet, Request& request);

// The answer to a request: a set gets a bare header, a get the header and
// its data area (data cut or zero-filled to the table's size), search its 8
// bytes and connect its 28 with the status at offset 10. A pair outside the
// table gets a bare header.
std::vector<uint8_t> make_reply(const Request& request, uint8_t status, std::span<const uint8_t> data = {});

}  // namespace zeltrak::sim::devicecmd
