// A raw-port connection that opened with a command packet.
#pragma once

#include "StreamKind.h"

#include <cstdint>
#include <string>

namespace zeltrak::sim {

namespace devicecmd {
class PrinterCommands;
}

// Answers the command packets of the connection, the first of which begins
// with the head already read, one after another until the client closes
// (a host keeps the connection for a few commands). Reports each as
// "command 0xCCCC sub-code S: N bytes, status T" (no sub-code for commands 0
// and 1), and a packet the client left unfinished as "command packet cut
// short after N bytes".
void serve_command_connection(int fd, const uint8_t (&head)[kStreamHeadSize], const std::string& prefix,
                              devicecmd::PrinterCommands& printer);

}  // namespace zeltrak::sim
