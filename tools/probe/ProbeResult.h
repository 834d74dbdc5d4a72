// The result codes zeltrak-probe reports and their meanings.
#pragma once

namespace probe {

// The probe's own codes, chosen apart from the library's result codes.
inline constexpr int kUsageError = 64;         // bad arguments or unknown subcommand
inline constexpr int kCupsUnavailable = 69;    // the CUPS server could not be asked
inline constexpr int kUnknownQueue = 66;       // no such CUPS queue, or it has no device URI

// A short text for a result code; "unknown result code" for others.
const char* result_meaning(int code);

}  // namespace probe
