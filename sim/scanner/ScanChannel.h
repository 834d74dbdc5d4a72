// What the scanner's protocol runs over: a TCP connection or the USB bulk pipes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zeltrak::sim {

class ScanChannel {
public:
    virtual ~ScanChannel() = default;
    // Waits for exactly size bytes. False when the peer went away (or the
    // printer stops).
    virtual bool read_exact(uint8_t* data, size_t size) = 0;
    // Sends all bytes. False when the peer went away.
    virtual bool write_all(const uint8_t* data, size_t size) = 0;
    // Without waiting: true when a command has arrived (it is read with
    // read_exact); sets gone when the peer has closed.
    virtual bool command_waiting(bool& gone) = 0;
};

}  // namespace zeltrak::sim
