// The record of the libusb calls the emulation received, for tests to assert on.
#pragma once

#include <string>

namespace zeltrak::usbemu {

// Appends one line "<call> = <result>" to the log file named by the
// description (nothing when none is named). Each line is one write to a file
// opened for appending, so lines of several processes stay whole.
void log_call(const std::string& path, const std::string& line);

// Lowercase hex of the bytes, cut after 512 bytes with "...".
std::string hex_of(const unsigned char* data, size_t size);

}  // namespace zeltrak::usbemu
