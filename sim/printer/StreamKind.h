// Telling a raw-port connection's job stream from a command packet by its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zeltrak::sim {

inline constexpr size_t kStreamHeadSize = 4;

// Command packets open with the protocol's magic 0x1A2B3C4D, little-endian.
inline constexpr uint8_t kCommandMagic[kStreamHeadSize] = {0x4D, 0x3C, 0x2B, 0x1A};

enum class StreamKind { Job, Command };

// Command for a head that is the magic; Job for anything else: a PJL
// header, the 512 zero bytes of a USB-style job, or a connection that sent
// fewer than four bytes (kept as a job, which its check will reject).
StreamKind classify_stream(std::span<const uint8_t> head);

// read_stream_head: the first bytes did not come in time.
inline constexpr int kHeadTimedOut = -2;

// Reads until kStreamHeadSize bytes arrived, the client closed its side, or
// a stop is requested. A client that has not sent them deadlineMs after the
// call began is given up, as a printer drops a connection that says nothing.
// Returns the count read (0 to 4), kHeadTimedOut, or -1 with `error`.
int read_stream_head(int fd, uint8_t (&head)[kStreamHeadSize], int deadlineMs, std::string& error);

}  // namespace zeltrak::sim
