// A raw-port connection that opened with a command packet.
#pragma once

#include "StreamKind.h"

#include <cstdint>
#include <string>

namespace zeltrak::sim {

// Reads the packet (its 8-byte header: magic, command, length; then length
// bytes) after the head already read, and reports
// "command 0xCCCC sub-code S: N bytes, not answered" (no sub-code for
// commands 0 and 1) or "command packet cut short after N bytes". The packet
// is not answered yet: the connection is closed by the caller, so a client
// waiting for an answer sees its read fail at once.
void serve_command_connection(int fd, const uint8_t (&head)[kStreamHeadSize], const std::string& prefix);

}  // namespace zeltrak::sim
