// The printer's report line for one command packet it answered.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zeltrak::sim {

// "command 0x0700 sub-code 6: 30 bytes, status 0" (the sub-code from command
// 2 on; "no answer" when the printer kept silent, answer empty).
std::string describe_command(std::span<const uint8_t> request, std::span<const uint8_t> answer);

}  // namespace zeltrak::sim
