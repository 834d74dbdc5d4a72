// The result codes zeltrak-probe reports and their meanings.
#pragma once

#include <string>

namespace probe {

// The probe's own codes, chosen apart from the library's result codes.
inline constexpr int kUsageError = 64;         // bad arguments or unknown subcommand
inline constexpr int kCupsUnavailable = 69;    // the CUPS server could not be asked
inline constexpr int kUnknownQueue = 66;       // no such CUPS queue, or it has no device URI
inline constexpr int kNoStatusField = 65;      // the device ID carries no "STS:" field
inline constexpr int kUnsupportedQueue = 67;   // the queue is not one the status threads follow

// A short text for a result code; "unknown result code" for others.
const char* result_meaning(int code);

// What a failing subcommand was at, so that the error line main prints says
// it in one line: "zeltrak-probe: NAME: CONTEXT: error N: MEANING". Empty
// (the default) leaves the context out.
void set_failure_context(const std::string& text);
const std::string& failure_context();

}  // namespace probe
