// Answering the command packets of one raw-port connection.
#include "CommandConnection.h"

#include "CommandReport.h"
#include "Output.h"
#include "StopSignal.h"

#include "CommandStream.h"
#include "PrinterCommands.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

constexpr int kPollMs = 200;
// A host that opened the protocol and then says nothing is given up, so
// that the jobs behind it on the port are taken in.
constexpr int kQuietLimitMs = 30000;

bool send_all(int fd, const std::vector<uint8_t>& bytes)
{
    return io::send_full(fd, bytes.data(), bytes.size());
}

}  // namespace

void serve_command_connection(int fd, const uint8_t (&head)[kStreamHeadSize], const std::string& prefix,
                              devicecmd::PrinterCommands& printer)
{
    devicecmd::CommandStream stream(printer, [&](std::span<const uint8_t> request, std::span<const uint8_t> answer) {
        report(prefix + describe_command(request, answer));
    });
    if (!send_all(fd, stream.feed(head)))
        return;
    int quietMs = 0;
    while (!stop_requested() && !stream.broken() && quietMs < kQuietLimitMs) {
        pollfd pfd {fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, kPollMs);
        if (ready == 0) {
            quietMs += kPollMs;
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        uint8_t buffer[4096];
        const ssize_t n = io::read_retry(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        quietMs = 0;
        if (!send_all(fd, stream.feed({buffer, static_cast<size_t>(n)})))
            return;
    }
    if (stream.pending() > 0)
        report(prefix + "command packet cut short after " + std::to_string(stream.pending()) + " bytes");
}

}  // namespace zeltrak::sim
