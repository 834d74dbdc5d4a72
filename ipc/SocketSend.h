// Sending one text over the socket mechanism without waiting for an answer.
#pragma once

#include <cstddef>

namespace zeltrak {

// How long a report may take, connect and send together.
inline constexpr int kReportDeadlineMs = 1000;

// Connects to the socket at path, writes the text and closes: for reports
// whose answer nobody reads, so a server that never answers cannot hold the
// sender. Connect and send must both be done within timeoutMs, or the
// report is given up: a server that stops accepting or reading (or whose
// backlog a local user fills) delays the sender by that much at most.
// 0, -1 without a path or socket, -2 when no server accepts in time, -3
// when the text cannot be written in time.
int socket_send_only(const char* path, const char* text, size_t length, int timeoutMs = kReportDeadlineMs);

}  // namespace zeltrak
