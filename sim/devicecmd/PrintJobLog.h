// The print log entry of a job the simulated printer received, with the whitelists applied.
#pragma once

#include "SecurityState.h"

#include <cstdint>
#include <span>

namespace zeltrak::sim::devicecmd {

// Port codes of the print log.
inline constexpr uint8_t kPortUsb = 1;
inline constexpr uint8_t kPortRaw9100 = 4;

// User ("USR"), document ("DOC") and computer ("HST") from the job's PJL
// header, the paper of its first page, its complete pages. The job counts
// as completed when it is well formed and ended normally and, with a
// whitelist switched on, when its computer (by PC ID) or its user is listed;
// otherwise it is logged as cancelled.
PrintLogEntry print_log_entry(std::span<const uint8_t> job, uint8_t port, const SecurityState& state);

}  // namespace zeltrak::sim::devicecmd
