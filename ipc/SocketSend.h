// Sending one text over the socket mechanism without waiting for an answer.
#pragma once

#include <cstddef>

namespace zeltrak {

// Connects to the socket at path, writes the text and closes: for reports
// whose answer nobody reads, so a server that never answers cannot hold the
// sender. 0, -1 without a path or socket, -2 when no server accepts, -3
// when the text cannot be written.
int socket_send_only(const char* path, const char* text, size_t length);

}  // namespace zeltrak
