// Reading and reporting one command packet.
#include "CommandConnection.h"

#include "Output.h"
#include "StopSignal.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace zeltrak::sim {

namespace {

constexpr size_t kHeaderSize = 8;    // magic, command, length
constexpr int kPollMs = 200;
constexpr int kQuietLimitMs = 5000;  // a client that stops mid-packet is given up

// Reads until want bytes are in packet, the client closes, goes quiet, or a
// stop is requested.
void read_up_to(int fd, std::vector<uint8_t>& packet, size_t want)
{
    int quietMs = 0;
    while (packet.size() < want && !stop_requested() && quietMs < kQuietLimitMs) {
        pollfd pfd {fd, POLLIN, 0};
        int ready = ::poll(&pfd, 1, kPollMs);
        if (ready == 0) {
            quietMs += kPollMs;
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return;
        uint8_t buffer[4096];
        size_t room = want - packet.size() < sizeof buffer ? want - packet.size() : sizeof buffer;
        ssize_t n = ::read(fd, buffer, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        packet.insert(packet.end(), buffer, buffer + n);
        quietMs = 0;
    }
}

}  // namespace

void serve_command_connection(int fd, const uint8_t (&head)[kStreamHeadSize], const std::string& prefix)
{
    std::vector<uint8_t> packet(head, head + kStreamHeadSize);
    read_up_to(fd, packet, kHeaderSize);
    if (packet.size() < kHeaderSize) {
        report(prefix + "command packet cut short after " + std::to_string(packet.size()) + " bytes");
        return;
    }
    const unsigned command = packet[4] | (packet[5] << 8);
    const size_t length = packet[6] | (packet[7] << 8);
    read_up_to(fd, packet, kHeaderSize + length);
    if (packet.size() < kHeaderSize + length) {
        report(prefix + "command packet cut short after " + std::to_string(packet.size()) + " bytes");
        return;
    }
    char line[128];
    if (command > 1 && length >= 3)
        std::snprintf(line, sizeof line, "command 0x%04x sub-code %u: %zu bytes, not answered", command,
                      static_cast<unsigned>(packet[10]), packet.size());
    else
        std::snprintf(line, sizeof line, "command 0x%04x: %zu bytes, not answered", command, packet.size());
    report(prefix + line);
}

}  // namespace zeltrak::sim
